#include "platform/character_set.h"

#include <clocale>
#include <langinfo.h>
#include <strings.h>

namespace {

bool read_locale_is_utf8() {
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return false;  // a locale that is not installed: the C locale, as for every program
    const char* name = nl_langinfo(CODESET);
    bool utf8 = name != nullptr && (strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0);
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

}  // namespace

bool locale_is_utf8() {
    static const bool utf8 = read_locale_is_utf8();
    return utf8;
}
