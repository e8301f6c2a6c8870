// The local time is read from TZ as the GNU C library reads it, whatever C
// library the program is linked against: these tests, linked against the
// GNU C library, hold local_time to its own localtime_r, in winter and in
// summer, and check that TZ is left as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/local_zone.h"

namespace {

std::tm read_by_the_library(const char* zone, std::time_t moment) {
    setenv("TZ", zone, 1);
    tzset();
    std::tm fields{};
    localtime_r(&moment, &fields);
    return fields;
}

TEST(LocalZone, ReadAsTheGnuCLibraryReadsIt) {
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    // 2026-01-15 and 2026-07-15, 12:00 UTC
    const std::time_t moments[] = {1768478400, 1784116800};
    const char* zones[] = {"EST5EDT", "PST8PDT", "CET-1CEST", "GMT0BST", "<+03>-3", "XYZ-3ABC", "EST", "CET",
                           "UTC", "America/New_York", "Europe/Berlin", ":Europe/Berlin", "EST5EDT,M3.2.0,M11.1.0",
                           "NoSuchZone"};
    for (const char* zone : zones) {
        for (std::time_t moment : moments) {
            std::tm expected = read_by_the_library(zone, moment);
            std::tm got{};
            ASSERT_TRUE(local_time(moment, got)) << zone;
            EXPECT_EQ(got.tm_hour, expected.tm_hour) << zone << " at " << moment;
            EXPECT_EQ(got.tm_mday, expected.tm_mday) << zone << " at " << moment;
            EXPECT_EQ(std::string(std::getenv("TZ")), zone) << "TZ is left as it was";
        }
    }
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
