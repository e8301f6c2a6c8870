// The board's [time] under time zones that the two C libraries read
// differently: the shipped program (linked against musl where it is
// installed) shows the hour that the GNU C library's reading of TZ gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "support/process.h"

namespace {

// hh:mm now, as this test (linked against the GNU C library) reads TZ.
std::string hours_and_minutes(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
    std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", fields.tm_hour, fields.tm_min);
    return text;
}

TEST(LocalTime, TheBoardShowsTheHourOfTheZone) {
    TempDir dir;
    write_file(dir.file("time.bbs"), "\x06\x14");  // [time]
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    for (const char* zone : {"EST5EDT", "PST8PDT", "CET-1CEST", "GMT0BST", "America/New_York", "Asia/Kolkata",
                             "UTC"}) {
        // Again if the minute turned meanwhile.
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string expected = hours_and_minutes(zone);
            ProcessResult r = run_zorve({"-r", dir.file("time.bbs")}, {.cwd = dir.path()});
            if (hours_and_minutes(zone) != expected)
                continue;
            EXPECT_EQ(r.status, 0) << zone;
            EXPECT_EQ(r.out.substr(0, 5), expected) << "TZ=" << zone;
            break;
        }
    }
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
}

}  // namespace
