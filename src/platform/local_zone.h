// The local time as the GNU C library reads the TZ variable, with either C
// library the programs are linked against: a zone given by a name without
// ':' is first looked for among the zone files (TZ=EST5EDT is the file of
// that name, with its rules of summer time), and a zone that names a
// summer time but no rules for it takes those of the United States, as the
// GNU C library's "posixrules" does for today's dates. musl reads both as
// summer time all year, an hour off in winter.
#pragma once

#include <ctime>

// localtime_r of the moment, with TZ read that way; false when it fails.
bool local_time(std::time_t moment, std::tm& fields);
