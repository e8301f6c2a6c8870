#include "platform/character_set.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <strings.h>

namespace {

bool names_utf8(const char* codeset) {
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

bool read_locale_is_utf8() {
    const char* locale = std::setlocale(LC_CTYPE, "");
    if (locale == nullptr)
        return false;  // a locale that is not installed: the C locale, as for every program
    const char* codeset = nl_langinfo(CODESET);
    bool utf8 = codeset != nullptr && names_utf8(codeset);
    // A C library that knows only UTF-8 (musl) calls every locale but C
    // UTF-8: a name that says its character set, such as de_DE.ISO-8859-1,
    // is taken at its word.
    if (const char* named = std::strchr(locale, '.')) {
        char name[32] = {};
        std::size_t size = std::strcspn(named + 1, "@;");
        if (size < sizeof name) {
            std::memcpy(name, named + 1, size);
            utf8 = utf8 && names_utf8(name);
        }
    }
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

// Read once, at the first question: -1 until then.
int LocaleIsUtf8 = -1;

}  // namespace

bool locale_is_utf8() {
    if (LocaleIsUtf8 < 0)
        LocaleIsUtf8 = read_locale_is_utf8() ? 1 : 0;
    return LocaleIsUtf8 == 1;
}
