#pragma once
// The run-time's heap: blocks from the system's heap (GlobalAlloc in the Win32 flavour).
// Memory that cannot be obtained is run-time error 203, raised at the caller; operator new
// takes the same way (new_delete.cpp), so no allocation answers nullptr or throws.

#include <cstddef>

namespace karn {

// A block of at least `bytes` bytes; never nullptr.
void* GetMemory(std::size_t bytes);

// Gives a block from GetMemory back; a release the system refuses is run-time error 203.
void FreeMemory(void* block);

}  // namespace karn
