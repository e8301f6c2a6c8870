/*
 * Hands the arguments to run_frame, which ends the process itself.
 */
#include "frame/frame.h"

int main(int argc, char** argv) { run_frame(argc, argv); }
