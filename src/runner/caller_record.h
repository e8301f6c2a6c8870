// The caller record from lastuser.bbs, and the ^F information codes that
// show the caller's data, the date and the time.
#pragma once

#include <cstdint>

#include "platform/system.h"
#include "runner/runner_state.h"

// Fills the record from the first 180 bytes of lastuser.bbs in the current
// directory. A missing or unreadable file leaves it not loaded; a short one
// counts as loaded, its missing bytes 0.
void load_caller_record(RunnerState& state);

// Called right after ^F: reads the selector and writes its value, its
// token, or ^F and the selector; [hangup] ends the program.
void run_information_code(RunnerState& state);

// Fields of the record: little-endian signed 16-bit numbers by offset, and
// texts ended by NUL or by the end of the record.
std::int16_t caller_number(const CallerRecord& record, std::size_t offset);
constexpr std::size_t CallerNameOffset = 0;
constexpr std::size_t CallerNameWidth = 36;
constexpr std::size_t CallerCityOffset = 36;
constexpr std::size_t CallerCallsOffset = 128;
constexpr std::size_t CallerMinutesOffset = 162;
constexpr std::size_t CallerUploadsOffset = 166;
constexpr std::size_t CallerDownloadsOffset = 168;

// The text at the offset: its length up to its NUL or the record's end.
std::size_t caller_text_length(const CallerRecord& record, std::size_t offset);

// The date as "05 Mar 89" (9 characters) and the time as "14:03:09" (8),
// each with its NUL.
constexpr std::size_t DateTextSize = 10;
constexpr std::size_t TimeTextSize = 9;
void format_date(const LocalTime& time, char (&text)[DateTextSize]);
void format_time(const LocalTime& time, char (&text)[TimeTextSize]);
