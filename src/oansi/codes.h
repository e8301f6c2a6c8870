// The byte values of the oAnsi format: top-level codes, video codes, the
// screen attribute byte and the one colour table shared by every converter.
#pragma once

#include <cstdint>

// Top-level codes, read where a new character or code is expected.
constexpr unsigned char CodeEnter = 1;        // ^A
constexpr unsigned char CodeCheckOff = 2;     // ^B
constexpr unsigned char CodeCheckOn = 3;      // ^C
constexpr unsigned char CodeMore = 4;         // ^D
constexpr unsigned char CodeMoreOn = 5;       // ^E
constexpr unsigned char CodeInformation = 6;  // ^F selector
constexpr unsigned char CodeBell = 7;         // ^G
constexpr unsigned char CodeBackspace = 8;    // ^H
constexpr unsigned char CodeTab = 9;          // ^I
constexpr unsigned char CodeMoreOff = 11;     // ^K
constexpr unsigned char CodeClearScreen = 12; // ^L
constexpr unsigned char CodeScript = 15;      // ^O letter [argument]
constexpr unsigned char CodeFile = 16;        // ^P letter, or ^P L letter
constexpr unsigned char CodeVideo = 22;       // ^V video code, its arguments
constexpr unsigned char CodeRepeat = 25;      // ^Y character count

constexpr unsigned char ByteEscape = 27;

// ^Z: no code, but where a new character or code is expected it may begin
// a SAUCE trailer, which every reader looks for (sauce/trailer.h).
constexpr unsigned char ByteSubstitute = 26;

// Video codes: the byte after ^V.
constexpr unsigned char VideoAttribute = 1;       // ^V ^A attribute
constexpr unsigned char VideoBlink = 2;           // ^V ^B
constexpr unsigned char VideoUp = 3;              // ^V ^C
constexpr unsigned char VideoDown = 4;            // ^V ^D
constexpr unsigned char VideoLeft = 5;            // ^V ^E
constexpr unsigned char VideoRight = 6;           // ^V ^F
constexpr unsigned char VideoClearToEnd = 7;      // ^V ^G
constexpr unsigned char VideoCursorPosition = 8;  // ^V ^H row column

// The number of argument bytes that follow a video code: the attribute of
// ^V ^A, the row and column of ^V ^H; none for the others.
constexpr unsigned video_argument_count(unsigned char video_code) {
    return video_code == VideoAttribute ? 1 : video_code == VideoCursorPosition ? 2 : 0;
}

// The letter after ^O of the menu, at which the preview pauses.
constexpr unsigned char ScriptMenuLetter = 'R';

// The letter after ^P that takes a second letter.
constexpr unsigned char FileLineLetter = 'L';

// The bytes that the readers of screens (the preview and the runner) act on
// where a new character or code is expected: 0, which ends the stream,
// every top-level code but ^G, ^H and ^I, which a screen shows as bell,
// backspace and tab, and ^Z, which may begin a trailer.
constexpr unsigned char ScreenActedOn[] = {
    0,           CodeEnter,       CodeCheckOff, CodeCheckOn, CodeMore,  CodeMoreOn,     CodeInformation,
    CodeMoreOff, CodeClearScreen, CodeScript,   CodeFile,    CodeVideo, CodeRepeat,     ByteSubstitute,
};

// One byte of PC text-mode colour.
using ScreenAttribute = std::uint8_t;

constexpr ScreenAttribute AttributeForeground = 0x07;
constexpr ScreenAttribute AttributeBright = 0x08;
constexpr ScreenAttribute AttributeBackground = 0x70;
constexpr int AttributeBackgroundShift = 4;
constexpr ScreenAttribute AttributeBlink = 0x80;

constexpr int foreground_of(ScreenAttribute a) { return a & AttributeForeground; }
constexpr bool is_bright(ScreenAttribute a) { return (a & AttributeBright) != 0; }
constexpr int background_of(ScreenAttribute a) {
    return (a & AttributeBackground) >> AttributeBackgroundShift;
}
constexpr bool is_blinking(ScreenAttribute a) { return (a & AttributeBlink) != 0; }

// PC and ANSI colour numbers differ by exchanging bits 0 and 2, so the one
// table converts in both directions.
constexpr unsigned char ColourTable[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int pc_to_ansi_colour(int pc) { return ColourTable[pc & 7]; }
constexpr int ansi_to_pc_colour(int ansi) { return ColourTable[ansi & 7]; }
