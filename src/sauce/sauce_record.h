// The fields of a SAUCE record, the 128 bytes at the end of a trailer
// (trailer.h), at their fixed offsets; numbers are stored low byte first.
#pragma once

#include <cstdint>

#include "sauce/trailer.h"

struct SauceRecord {
    // Texts as stored, padded with blanks or 0 bytes; each ends in a 0 here.
    char title[36];
    char author[21];
    char group[21];
    char date[9];  // "CCYYMMDD"
    std::uint32_t file_size;
    unsigned char data_type;
    unsigned char file_type;
    std::uint16_t width;  // TInfo1: the columns of character art
    std::uint16_t lines;  // TInfo2
    unsigned char comment_lines;
    unsigned char flags;
};

// Bit 0 of the flags: iCE colours, where the blink bit of an attribute
// gives a bright background instead.
constexpr unsigned char SauceIceColours = 0x01;

SauceRecord sauce_record_of(const unsigned char (&record)[RecordSize]);
