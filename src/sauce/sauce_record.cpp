/*
 * Cuts the bytes of a record into a SauceRecord at fixed offsets, with copy_text for the padded
 * texts and number_at for the numbers.
 */
#include "sauce/sauce_record.h"

#include <cstring>

namespace {

template <std::size_t N>
void copy_text(char (&to)[N], const unsigned char* from) {
    // N counts the ending 0 too: title[36] takes 35 bytes, from 7 up to 42, where the author
    // begins.
    std::memcpy(to, from, N - 1);
    to[N - 1] = '\0';
}

unsigned number_at(const unsigned char* p, unsigned size) {
    unsigned value = 0;
    // From the highest byte down: 0x50 0x00 gives 0, then 0 << 8 | 0x50 = 80.
    for (unsigned i = size; i > 0; --i)
        value = value << 8 | p[i - 1];
    return value;
}

}  // namespace

SauceRecord sauce_record_of(const unsigned char (&record)[RecordSize]) {
    SauceRecord sauce{};
    copy_text(sauce.title, record + 7);
    copy_text(sauce.author, record + 42);
    copy_text(sauce.group, record + 62);
    copy_text(sauce.date, record + 82);
    sauce.file_size = number_at(record + 90, 4);
    sauce.data_type = record[94];
    sauce.file_type = record[95];
    sauce.width = static_cast<std::uint16_t>(number_at(record + 96, 2));
    sauce.lines = static_cast<std::uint16_t>(number_at(record + 98, 2));
    sauce.comment_lines = record[RecordCommentCountAt];
    sauce.flags = record[105];
    return sauce;
}
