// What the first bytes of a file tell before it is scanned: that it holds
// none, or that it holds no text art at all (an audio file, a program or an
// archive under the name of a screen), which the scan would otherwise take
// for art cut by its first 0 byte.
#pragma once

#include <cstddef>

#include "platform/stream.h"
#include "scan/scan_report.h"

// The most of the first bytes looked at.
constexpr std::size_t ArtHeadSize = 1024;

// Looks at the first bytes that the first read of the input brings, up to
// ArtHeadSize, and reads none of them; notes in the report that the input is
// empty, or that they are no text art: no ESC "[" among at least 32 of them,
// and one in 16 of them or more a byte that text holds nowhere: 0, or a
// control byte other than a tab, a line end, a form feed, ESC or ^Z, four
// of them 0 at least (art that draws control bytes as glyphs holds none).
// A SAUCE record and what follows it, and 0 bytes that run to the end of
// what is looked at, are not counted: they describe or pad the file.
void look_at_art_head(InputStream& in, ScanReport& report);
