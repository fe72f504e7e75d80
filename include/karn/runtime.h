#pragma once
/// @file
/// The run-time library: start-up, the exit chain and Halt, run-time errors, text input and
/// output, number formatting, the heap. Every program calls StartRuntime first and defines
/// karn::IsConsoleProgram (true for a console program, false for a windowed one).

// Every other header of the library includes this one first.
#if __cplusplus < 202002L
#error "Karn's headers are C++20: compile with -std=c++20 (CMake: CMAKE_CXX_STANDARD 20)"
#else
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/heap.h"
#include "lib/runtime/io_check.h"
#include "lib/runtime/number_format.h"
#include "lib/runtime/real48.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/startup.h"
#include "lib/runtime/text_channel.h"
#include "lib/runtime/text_input.h"
#include "lib/runtime/text_output.h"
#endif
