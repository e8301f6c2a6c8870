#include "oansi_to_ansi/ansi_translation.h"

const char ClearScreenSequence[] = "\x1b[H\x1b[0;37;40m\x1b[2J\x1b[1;1H";

void write_ansi_attribute(ScreenAttribute) {}
void write_ansi_video_code(InputStream&) {}
void expand_repeat_code(InputStream&) {}
