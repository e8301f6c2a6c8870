// Mode -d: preview of oAnsi on an ANSI screen, pausing for keys.
#pragma once

#include "platform/stream.h"

void convert_oansi_to_display(InputStream& in);
