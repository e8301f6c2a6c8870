#include "compile/compile_oecc.h"

#include <cstdint>
#include <cstring>

#include "compile/source_text.h"
#include "compile/token_lookup.h"
#include "compile/token_mistakes.h"
#include "compile/token_run.h"
#include "oansi/codes.h"
#include "oecc/token_spellings.h"
#include "sauce/substitute.h"
#include "sauce/trailer.h"

namespace {

constexpr unsigned char LineFeed = '\n';
constexpr unsigned char CarriageReturn = '\r';

// The bracket that may open a token, the line ends, the codes that take
// argument bytes (copied whole, so that no token is read among their
// arguments and no line end converted), and ^Z, which may begin a SAUCE
// trailer, copied untouched.
constexpr unsigned char ActedOn[] = {TokenOpening, LineFeed, CarriageReturn, CodeInformation, CodeScript,
                                     CodeFile,     CodeVideo, CodeRepeat,    ByteSubstitute};
constexpr SourceText Text = all_bytes_but(ActedOn);
static_assert(acts_only_below_32_and_on_brackets(Text));

// The same, while a source read as PC bytes is watched for UTF-8 text: the
// leads of its characters are looked at too.
constexpr SourceText WatchedText = [] {
    SourceText text = Text;
    for (unsigned char lead : Utf8Leads)
        text[lead] = false;
    return text;
}();
static_assert(acts_only_below_32_and_on_brackets(WatchedText, Utf8Leads));

// The longest word read between brackets: a longer one is text.
constexpr unsigned MaxWord = 32;
static_assert(MaxWord >= MaxTokenWord + 2, "room for a token's word misspelt");
static_assert(MaxWord >= TokenWordReach, "what find_token reads of a word");
static_assert(MaxWord + 2 <= Utf8Source::RecentPlaces, "the places kept out behind a word's message");

struct Compilation {
    InputStream& in;
    const CompileOptions& options;
    CompileResult result;
    unsigned long long line = 1;
    std::uint64_t line_start = 0;  // where the line's first byte stands in the input
    // A source read as UTF-8: its text, and the columns of the line that
    // it kept out of the input before the line's first byte.
    const Utf8Source* utf8 = nullptr;
    std::uint64_t kept_before_line = 0;
    bool watching = false;  // for UTF-8 text in a source of PC bytes, until it is found
};

// After a line feed has been read.
void start_line(Compilation& c) {
    ++c.line;
    c.line_start = input_offset(c.in);
    if (c.utf8 != nullptr)
        c.kept_before_line = kept_out_up_to(*c.utf8, c.line_start - 1);
}

// The column of the byte at `offset` of the line, counted from 1 in the
// characters of the source.
unsigned long long column_of(const Compilation& c, std::uint64_t offset) {
    std::uint64_t column = offset - c.line_start + 1;
    if (c.utf8 != nullptr)
        column += kept_out_up_to(*c.utf8, offset) - c.kept_before_line;
    return column;
}

// Copies the next byte, an argument of a code already in the text, and
// returns it; EndOfInput, and nothing copied, at the end of the input.
int copy_argument(Compilation& c) {
    int b = get(c.in);
    if (b == EndOfInput)
        return b;
    put(static_cast<unsigned char>(b));
    if (b == LineFeed)
        start_line(c);
    return b;
}

// A code already in the text, right after its first byte: the code and its
// argument bytes, as the readers of display files take them, copied. Once
// the input has ended, every read finds the end again.
void copy_code(Compilation& c, unsigned char code) {
    put(code);
    switch (code) {
    case CodeInformation:
    case CodeScript: copy_argument(c); break;
    case CodeRepeat:
        copy_argument(c);
        copy_argument(c);
        break;
    case CodeFile:
        if (copy_argument(c) == FileLineLetter)
            copy_argument(c);
        break;
    case CodeVideo:
        if (int video = copy_argument(c); video != EndOfInput)
            for (unsigned i = video_argument_count(static_cast<unsigned char>(video)); i > 0; --i)
                copy_argument(c);
        break;
    }
}

// Whether the token of ^V ^B follows at once; it is read if so.
bool blink_follows(InputStream& in) {
    if (buffered(in) < BlinkTokenSize && look_ahead(in, BlinkTokenSize) < BlinkTokenSize)
        return false;
    if (!is_blink_token(input_at(in)))
        return false;
    consume_input(in, BlinkTokenSize);
    return true;
}

void write_code(Compilation& c, const TokenWord& token) {
    const bool blinks = token.is_colour && blink_follows(c.in);
    unsigned char* q = reserve_output(StandardOutput, sizeof token.code);
    commit_output(StandardOutput, store_token_code(q, token, blinks));
}

void put_brackets(std::uint64_t n) {
    for (; n > 0; --n)
        put(TokenOpening);
}

// The brackets and the word after them that are no token: text, but for
// the doubled bracket before a token or a misspelt one, which stands for
// the bracket itself; a misspelt token after a single bracket is reported.
void report_or_write_text(Compilation& c, std::uint64_t brackets, std::uint64_t last_bracket,
                          const unsigned char* word, unsigned size, bool closed, bool is_token) {
    TokenMistake mistake;
    if (closed && !is_token)
        mistake = find_token_mistake(word, size);
    put_brackets(brackets - 1);
    if (brackets == 1 || (!is_token && !mistake.found))
        put(TokenOpening);
    put_bytes(StandardOutput, word, size);
    if (closed)
        put(TokenClosing);
    if (mistake.found && brackets == 1) {
        ++c.result.mistakes;
        say(c.options.messages, "%s:%llu:%llu: %s\n", c.options.source_name, c.line, column_of(c, last_bracket),
            mistake.message);
    }
}

// Right after an opening bracket: the run of brackets that it begins, and
// the word after the last of them with its closing bracket, if they are
// there. A token's word becomes its code. A doubled bracket before a word
// that is a token, or that is reported as one misspelt, stands for the
// bracket itself: [[cls] is the text [cls]. Every other bracket and word
// is text, a misspelt token reported where its bracket stands.
void compile_bracket(Compilation& c) {
    std::uint64_t brackets = 1;
    std::uint64_t last_bracket = input_offset(c.in) - 1;
    int b = get(c.in);
    for (; b == TokenOpening; b = get(c.in)) {
        ++brackets;
        last_bracket = input_offset(c.in) - 1;
    }
    unsigned char word[MaxWord] = {};
    unsigned size = 0;
    for (; is_token_word_byte(b) && size < MaxWord; b = get(c.in))
        word[size++] = static_cast<unsigned char>(b);
    const bool closed = b == TokenClosing && size > 0;
    if (!closed && b != EndOfInput)
        unget(c.in);  // read on by the loop, a bracket, a line end or a code among them

    const TokenWord* token = closed ? find_token(word, size) : nullptr;
    if (token != nullptr && brackets == 1) {
        write_code(c, *token);
        return;
    }
    report_or_write_text(c, brackets, last_bracket, word, size, closed, token != nullptr);
}

// At a lead of UTF-8 just read, in a source read as PC bytes: where the
// bytes from it are plainly a character in UTF-8, a warning that names the
// switch, once for the source. The bytes are copied all the same.
void look_for_utf8(Compilation& c, unsigned char lead) {
    unsigned char bytes[4] = {lead};
    const unsigned length = utf8_length_of(lead);
    std::size_t after = buffered(c.in) >= length - 1 ? length - 1 : look_ahead(c.in, length - 1);
    if (after > length - 1)
        after = length - 1;
    std::memcpy(bytes + 1, input_at(c.in), after);
    if (!plainly_utf8(bytes, 1 + after))
        return;
    c.watching = false;
    ++c.result.warnings;
    char shown[3][5];
    for (unsigned i = 0; i < 3; ++i)
        hex_byte(shown[i], bytes[i]);
    say(c.options.messages,
        "%s:%llu:%llu: warning: %s%s%s is %.*s in UTF-8, copied as %u PC bytes; with %s the source is read as "
        "UTF-8 text\n",
        c.options.source_name, c.line, column_of(c, input_offset(c.in) - 1), shown[0], shown[1],
        length == 3 ? shown[2] : "", static_cast<int>(length), reinterpret_cast<const char*>(bytes), length,
        Utf8Switch);
}

Utf8Source Utf8Reader;
InputStream PcBytesOfUtf8;

}  // namespace

CompileResult compile_oecc(InputStream& source, const CompileOptions& options) {
    InputStream* input = &source;
    if (options.utf8) {
        open_utf8_source(PcBytesOfUtf8, Utf8Reader, source, options.source_name, options.messages);
        input = &PcBytesOfUtf8;
    }
    InputStream& in = *input;
    Compilation c{in, options, {}, 1, input_offset(in)};
    if (options.utf8)
        c.utf8 = &Utf8Reader;
    c.watching = !options.utf8;
    for (;;) {
        if (c.watching) {
            copy_text_and_tokens<true>(in, WatchedText);
        } else {
            copy_text_and_tokens(in, Text);
            copy_source_text(in, StandardOutput, Text);
        }
        int b = get(in);
        if (b == EndOfInput) {
            if (options.utf8) {
                c.result.mistakes += Utf8Reader.mistakes;
                close_input(PcBytesOfUtf8);
            }
            return c.result;
        }
        switch (b) {
        case TokenOpening: compile_bracket(c); break;
        case LineFeed:
            if (!options.keep_line_ends)
                put(CarriageReturn);
            put(LineFeed);
            start_line(c);
            break;
        case CarriageReturn:
            put(CarriageReturn);
            b = get(in);
            if (b == LineFeed) {
                put(LineFeed);
                start_line(c);
            } else if (b != EndOfInput) {
                unget(in);
            }
            break;
        case CodeInformation:
        case CodeScript:
        case CodeFile:
        case CodeVideo:
        case CodeRepeat: copy_code(c, static_cast<unsigned char>(b)); break;
        case ByteSubstitute:
            put(ByteSubstitute);
            copy_trailer(in, trailer_after_substitute(in));
            break;
        default:
            if (c.watching && !WatchedText[b])
                look_for_utf8(c, static_cast<unsigned char>(b));
            put(static_cast<unsigned char>(b));
            break;
        }
    }
}
