// The character set of the user's locale, as every program reads it: from
// LC_ALL, LC_CTYPE or LANG, by the C library.
#pragma once

// Whether the locale's character set is UTF-8: what the user's terminal
// expects of the bytes written to it and sends for the keys typed on it.
// Read once; the program's own character handling stays in the C locale.
bool locale_is_utf8();
