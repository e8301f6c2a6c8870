/*
 * Turns bytes into the UTF-8 text of a PC screen through a table of 256 strings. The first lookup
 * splits the drawn rows into characters and fills the table; later lookups share it, and a whole
 * text is converted byte by byte.
 */
#include "support/pc_screen.h"

#include <array>
#include <vector>

namespace {

// The control bytes, one text a byte.
const char* const ControlRow[32] = {
    "\0", "☺", "☻", "♥", "♦", "♣", "♠", "\a", "\b", "\t", "\n", "♂", "♀", "\r", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "\x1b", "∟", "↔", "▲", "▼",
};

// Bytes 128 to 255, sixteen characters a row.
const char* const UpperRows[8] = {
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "áíóúñÑªº¿⌐¬½¼¡«»", "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", "αßΓπΣσµτΦΘΩδ∞φε∩", "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0",
};

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> characters_of(const std::string& text) {
    std::vector<std::string> characters;
    for (unsigned char c : text) {
        // A byte of the form 10xxxxxx continues the character before it, so the text must start
        // with a lead byte: back() needs an element.
        if ((c & 0xC0) == 0x80)
            characters.back() += static_cast<char>(c);
        else
            characters.emplace_back(1, static_cast<char>(c));
    }
    return characters;
}

std::array<std::string, 256> make_table() {
    std::array<std::string, 256> table;
    // Byte 0 needs an explicit length, since a C string "\0" would convert to an empty string.
    for (int b = 0; b < 32; ++b)
        table[b] = b == 0 ? std::string(1, '\0') : ControlRow[b];
    for (int b = 32; b < 127; ++b)
        table[b] = std::string(1, static_cast<char>(b));
    table[127] = "⌂";
    for (int row = 0; row < 8; ++row) {
        std::vector<std::string> characters = characters_of(UpperRows[row]);
        // at() throws if a row holds fewer than 16 characters.
        for (int i = 0; i < 16; ++i)
            table[128 + 16 * row + i] = characters.at(static_cast<std::size_t>(i));
    }
    return table;
}

}  // namespace

const std::string& pc_character(unsigned char b) {
    static const std::array<std::string, 256> table = make_table();
    return table[b];
}

std::string as_pc_screen(const std::string& bytes) {
    std::string shown;
    for (unsigned char b : bytes)
        shown += pc_character(b);
    return shown;
}
