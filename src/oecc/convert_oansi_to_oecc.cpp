#include "oecc/convert_oansi_to_oecc.h"

void convert_oansi_to_oecc(InputStream&) {}
void write_colour_token(ScreenAttribute) {}
