// Mode -o: oAnsi in, Ansi out.
#pragma once

#include "platform/stream.h"

void convert_oansi_to_ansi(InputStream& in);
