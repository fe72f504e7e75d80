#pragma once
// What the shared line input needs of a back end beyond the module interface. Private to
// lib/console.

namespace karn {

// Called at the start of every console read, before any character is handed out. The
// Windows back end refreshes its cursor copy here; the OS/2 back end has nothing to do.
void PrepareConsoleRead();

}  // namespace karn
