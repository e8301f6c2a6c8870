/*
 * Builds SAUCE trailers in memory, field by field at fixed widths, so a record comes out at 128
 * bytes whatever the fields hold. The trailer settles the comment count on its own copy of the
 * fields, then appends the record.
 */
#include "support/sauce_files.h"

namespace {

std::string padded(std::string text, std::size_t size) {
    // Cuts longer text as well as filling shorter, which keeps the later fields at their offsets.
    text.resize(size, ' ');
    return text;
}

// Low byte first: 80 in two bytes is 0x50 0x00.
void put_number(std::string& to, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i, value >>= 8)
        to += static_cast<char>(value & 0xff);
}

}  // namespace

std::string sauce_record(const SauceFields& fields) {
    std::string r = "SAUCE00" + padded(fields.title, 35) + padded(fields.author, 20) + padded(fields.group, 20);
    r += padded(fields.date, 8);
    put_number(r, fields.file_size, 4);
    r += '\x01';  // character art
    r += '\x01';  // ANSi
    put_number(r, fields.width, 2);
    put_number(r, fields.lines, 2);
    put_number(r, 0, 4);
    r += static_cast<char>(fields.comment_lines < 0 ? 0 : fields.comment_lines);
    r += static_cast<char>(fields.flags);
    // The fields end at byte 106; zeros fill the other 22.
    r.resize(128, '\0');
    return r;
}

std::string sauce_trailer(const SauceFields& fields, const std::vector<std::string>& comments) {
    std::string t = "\x1a";
    SauceFields counted = fields;
    if (!comments.empty()) {
        t += "COMNT";
        for (const std::string& line : comments)
            t += padded(line, 64);
    }
    // A count given by the caller stays, even if it differs from the comments written.
    if (counted.comment_lines < 0)
        counted.comment_lines = static_cast<int>(comments.size());
    return t + sauce_record(counted);
}
