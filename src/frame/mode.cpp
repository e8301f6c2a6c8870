/*
 * Defines one writable global, initialised to the same default as CommandLine::mode.
 */
#include "frame/mode.h"

OperatingMode Mode = OperatingMode::AnsiToOansi;
