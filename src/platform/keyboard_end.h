// Whether the keyboard has ended, asked without reading a key.
#pragma once

// Whether standard input is at its end, found without reading a key and
// without waiting: the end already read, a closed standard input, a file
// read to its end, /dev/null, or a pipe or terminal whose other end has
// hung up with nothing left to read. Keys waiting, or an open pipe or
// terminal, are no end.
bool keyboard_at_end();
