#include "display/convert_oansi_to_display.h"

void convert_oansi_to_display(InputStream&) {}
