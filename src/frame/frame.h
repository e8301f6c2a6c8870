// The run from start to end: start-up line, command line, input, one
// converter, close, exit status.
#pragma once

[[noreturn]] void run_frame(int argc, const char* const* argv);
