/*
 * Fills the caller record in the runner state and answers each ^F code from that record, from the
 * clock or by setting a flag. run_information_code takes one selector byte from the script and
 * writes its answer to standard output. Numbers are decoded from the raw record bytes at the
 * moment they are needed, so the record is the only copy of the caller's data. load_caller_record
 * has to run first: until it sets caller_loaded, the caller's facts come out as their tokens,
 * while date and time work without a record.
 */
#include "runner/caller_record.h"

#include "oansi/codes.h"
#include "oecc/token_spellings.h"
#include "platform/messages.h"

namespace {

// The selectors after ^F that the runner answers itself.
enum Selector : unsigned char {
    SelectUser = 2,             // [user]
    SelectCity = 3,             // [city]
    SelectDate = 4,             // [date]
    SelectCalls = 5,            // [usercall]
    SelectFirstName = 6,        // [fname]
    SelectPause = 7,            // [pause]
    SelectMinutes = 11,         // [minutes]
    SelectHangUp = 14,          // [hangup]
    SelectNetDownloads = 18,    // [netdl]
    SelectTime = 20,            // [time]
    SelectAnswersRequired = 21, // [ansreq]
    SelectAnswersOptional = 22, // [ansopt]
    SelectUploads = 23,         // [ul]
    SelectDownloads = 24,       // [dl]
    SelectRatio = 25,           // [ratio]
};

// Selectors whose value is taken from the record. One left out here would show 0 or an empty text,
// not its token, when no record is loaded.
constexpr bool is_caller_fact(unsigned char selector) {
    switch (selector) {
    case SelectUser:
    case SelectCity:
    case SelectCalls:
    case SelectFirstName:
    case SelectMinutes:
    case SelectNetDownloads:
    case SelectUploads:
    case SelectDownloads:
    case SelectRatio: return true;
    default: return false;
    }
}

constexpr char MonthNames[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Keeps the last two digits of the value, so the year 1989 gives 89 and hour 7 gives 07.
void put_two_digits(char* text, int value) {
    value %= 100;
    // A C++ remainder keeps the sign of the value: -5 stays -5 and becomes 95 here, so that both
    // characters come out as digits.
    if (value < 0)
        value += 100;
    text[0] = static_cast<char>('0' + value / 10);
    text[1] = static_cast<char>('0' + value % 10);
}

// The ^F selector as the OECC text names it, or ^F and the selector when
// it has no token.
void write_selector_token(unsigned char selector) {
    const char* token = f_code_token(selector);
    if (token != nullptr) {
        put_text(token);
    } else {
        put(CodeInformation);
        put(selector);
    }
}

void write_caller_text(const CallerRecord& record, std::size_t offset) {
    put_bytes(StandardOutput, record.bytes + offset, caller_text_length(record, offset));
}

void write_first_name(const CallerRecord& record) {
    std::size_t n = 0;
    // Stops at the first blank, so "JOHN SMITH" gives "JOHN", and a name that starts with a blank
    // gives nothing. The width keeps a name without NUL or blank from running on into the city.
    while (n < CallerNameWidth && record.bytes[n] != '\0' && record.bytes[n] != ' ')
        ++n;
    put_bytes(StandardOutput, record.bytes, n);
}

// The downloads to uploads ratio, the smaller side reduced to 1.
void write_ratio(std::int16_t uploads, std::int16_t downloads) {
    // The division drops its remainder: 2 uploads and 7 downloads give 3:1, 7 uploads and 2
    // downloads give 1:3. Equal counts other than 0 take the last branch and give 1:1. Each branch
    // tests its own divisor for 0 before dividing.
    if (uploads < downloads) {
        if (uploads == 0) {
            put_text("0:0");
        } else {
            put_decimal(StandardOutput, downloads / uploads);
            put_text(":1");
        }
    } else if (downloads == 0) {
        put_text("0:0");
    } else {
        put_text("1:");
        put_decimal(StandardOutput, uploads / downloads);
    }
}

}  // namespace

// The offset is not checked here; it must leave room for two bytes inside the record.
std::int16_t caller_number(const CallerRecord& record, std::size_t offset) {
    auto low = record.bytes[offset];
    auto high = record.bytes[offset + 1];
    // The bytes FE FF combine to 0xFFFE, which the signed cast turns into -2.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

std::size_t caller_text_length(const CallerRecord& record, std::size_t offset) {
    std::size_t n = 0;
    // The bound is the end of the record, not of the field: a name that fills all its 36 bytes is
    // read on into the city.
    while (offset + n < CallerRecordSize && record.bytes[offset + n] != 0)
        ++n;
    return n;
}

void format_date(const LocalTime& time, char (&text)[DateTextSize]) {
    // A month outside 1 to 12 is shown as Jan, which keeps the index inside the table; month 3
    // becomes index 2, Mar.
    int month = time.month >= 1 && time.month <= 12 ? time.month - 1 : 0;
    put_two_digits(text, time.day);
    text[2] = ' ';
    text[3] = MonthNames[month][0];
    text[4] = MonthNames[month][1];
    text[5] = MonthNames[month][2];
    text[6] = ' ';
    put_two_digits(text + 7, time.year);
    text[9] = '\0';
}

void format_time(const LocalTime& time, char (&text)[TimeTextSize]) {
    put_two_digits(text, time.hour);
    text[2] = ':';
    put_two_digits(text + 3, time.minute);
    text[5] = ':';
    put_two_digits(text + 6, time.second);
    text[8] = '\0';
}

void load_caller_record(RunnerState& state) {
    // Cleared before reading, so that the bytes a short file does not reach are 0.
    state.caller = CallerRecord{};
    state.caller_loaded = System.read_caller_file(state.caller.bytes, CallerRecordSize) >= 0;
    // Wipes whatever a failed read left behind, so a record that is not loaded is blank.
    if (!state.caller_loaded)
        state.caller = CallerRecord{};
}

void run_information_code(RunnerState& state) {
    int b = get(*state.script);
    // The script ended right after ^F, so the code is written out alone.
    if (b == EndOfInput) {
        put(CodeInformation);
        return;
    }
    auto selector = static_cast<unsigned char>(b);
    const CallerRecord& record = state.caller;

    // The facts of the caller record; without a record, their tokens.
    if (is_caller_fact(selector) && !state.caller_loaded) {
        write_selector_token(selector);
        return;
    }
    std::int16_t uploads = caller_number(record, CallerUploadsOffset);
    std::int16_t downloads = caller_number(record, CallerDownloadsOffset);
    switch (selector) {
    case SelectUser: write_caller_text(record, CallerNameOffset); break;
    case SelectCity: write_caller_text(record, CallerCityOffset); break;
    case SelectCalls:
        put_decimal(StandardOutput, caller_number(record, CallerCallsOffset));
        put_text("..");
        break;
    case SelectFirstName: write_first_name(record); break;
    case SelectMinutes: put_decimal(StandardOutput, caller_number(record, CallerMinutesOffset)); break;
    case SelectNetDownloads:
        // The difference is formed as an int and then cut to 16 bits: 30000 downloads less -10000
        // uploads is 40000, shown as -25536.
        put_decimal(StandardOutput, static_cast<std::int16_t>(downloads - uploads));
        break;
    case SelectUploads: put_decimal(StandardOutput, uploads); break;
    case SelectDownloads: put_decimal(StandardOutput, downloads); break;
    case SelectRatio: write_ratio(uploads, downloads); break;

    case SelectDate: {
        char date[DateTextSize];
        format_date(System.read_clock(), date);
        put_text(date);
        break;
    }
    case SelectTime: {
        char time[TimeTextSize];
        format_time(System.read_clock(), time);
        put_text(time);
        break;
    }
    // The selector is consumed and nothing is written.
    case SelectPause: break;
    case SelectAnswersRequired: state.answers_required = true; break;
    case SelectAnswersOptional: state.answers_required = false; break;
    case SelectHangUp:
        put_text("Goodbye for now...\n");
        // The script is closed first because end_run ends the program; control does not go on into
        // the default case.
        close_input(*state.script);
        end_run(run_exit_status(state));
    default:
        // [quote], [length], [remain], [timeoff], [syscall]: facts only the
        // board knows; any other byte is no selector.
        write_selector_token(selector);
        break;
    }
}
