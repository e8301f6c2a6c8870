// Mode -e: oAnsi in, OECC text out.
#pragma once

#include "oansi/codes.h"
#include "platform/stream.h"

void convert_oansi_to_oecc(InputStream& in);
void write_colour_token(ScreenAttribute attribute);
