#include "oansi_to_ansi/convert_oansi_to_ansi.h"

void convert_oansi_to_ansi(InputStream&) {}
