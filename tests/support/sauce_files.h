// SAUCE trailers for the tests, as art editors write them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SauceFields {
    std::string title = "Title";
    std::string author = "Artist";
    std::string group = "Group";
    std::string date = "20240131";
    // 268 bytes of art: the bytes 0x0C 0x01, which a reader that took them
    // as codes would make [cls] and [enter] of.
    std::uint32_t file_size = 268;
    std::uint16_t width = 80;
    std::uint16_t lines = 25;  // the byte 0x19, ^Y
    int comment_lines = -1;    // the count in the record; -1: as many as the trailer holds
    unsigned char flags = 0;
};

// The record of 128 bytes, "SAUCE00" first.
std::string sauce_record(const SauceFields& fields = {});

// ^Z, then "COMNT" and the comment lines (each padded to 64 bytes) when
// there are any, then the record.
std::string sauce_trailer(const SauceFields& fields = {}, const std::vector<std::string>& comments = {});
