#include "platform/local_zone.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr std::size_t LongestZone = 255;
// The TZ a zone is read by: ':', a folder and '/' before a zone, each name
// at most LongestZone long, and the final 0.
constexpr std::size_t ReadAsRoom = 2 * LongestZone + 3;
constexpr const char UnitedStatesRules[] = ",M3.2.0,M11.1.0";

// Past a zone's name: letters, or any text in angle brackets.
const char* past_name(const char* p) {
    if (*p == '<') {
        const char* end = std::strchr(p, '>');
        return end ? end + 1 : p;
    }
    while (std::isalpha(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// Past an offset: a sign, then hours and perhaps minutes and seconds.
const char* past_offset(const char* p) {
    if (*p == '+' || *p == '-')
        ++p;
    while (std::isdigit(static_cast<unsigned char>(*p)) || *p == ':')
        ++p;
    return p;
}

// The TZ to read the zone by, in `read_as`; false when the zone is read as
// it stands (unset, a file named with ':' or a path, or rules given).
bool zone_as_read(const char* zone, char (&read_as)[ReadAsRoom]) {
    if (zone[0] == '\0' || zone[0] == ':' || std::strlen(zone) > LongestZone || std::strchr(zone, '/') ||
        std::strchr(zone, ','))
        return false;
    const char* folder = std::getenv("TZDIR");
    if (folder == nullptr || folder[0] == '\0' || std::strlen(folder) > LongestZone)
        folder = "/usr/share/zoneinfo";
    std::snprintf(read_as, sizeof read_as, ":%s/%s", folder, zone);
    struct stat file {};
    if (stat(read_as + 1, &file) == 0 && S_ISREG(file.st_mode))
        return true;
    const char* summer = past_offset(past_name(zone));
    if (*summer == '\0')
        return false;
    std::snprintf(read_as, sizeof read_as, "%s%s", zone, UnitedStatesRules);
    return true;
}

}  // namespace

bool local_time(std::time_t moment, std::tm& fields) {
    const char* zone = std::getenv("TZ");
    char read_as[ReadAsRoom];
    if (zone == nullptr || !zone_as_read(zone, read_as))
        return localtime_r(&moment, &fields) != nullptr;
    // Only for this call: commands that the run starts get TZ as it was.
    char given[LongestZone + 1];
    std::snprintf(given, sizeof given, "%s", zone);
    setenv("TZ", read_as, 1);
    bool read = localtime_r(&moment, &fields) != nullptr;
    setenv("TZ", given, 1);
    return read;
}
