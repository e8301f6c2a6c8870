// Mode -e: oAnsi in, OECC text out.
#pragma once

#include "oecc/colour_token.h"
#include "platform/stream.h"

void convert_oansi_to_oecc(InputStream& in);
