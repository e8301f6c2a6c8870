// The names of Ansi art in a pack: what zorve-scan and zorve-batch take
// from a tree, in any case.
#pragma once

constexpr const char* ArtEndings[] = {".ans", ".asc", ".ice"};
constexpr unsigned ArtEndingCount = sizeof ArtEndings / sizeof ArtEndings[0];
