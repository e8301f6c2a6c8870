// The fast loops are built twice, for every x86-64 and for processors with
// AVX2 and BMI2. Both copies must write the same bytes; the processor is
// asked what it has only once the input is long, never for a small screen;
// and what it is found to have is what the system says it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "byte_path/processor_copies.h"
#include "frame/frame.h"
#include "support/process.h"
#include "support/reader_run.h"

#ifdef BYTE_PATH_WIDE_COPY

namespace {

ReaderRun run_with_copy(ProcessorCopy copy, OperatingMode mode, const std::string& input) {
    static InputStream in;
    open_input_memory(in, input.data(), input.size());
    return run_in_process("", [&] {
        TakenCopy = copy;  // after the run's own decision
        run_converter(mode, in, TestAnsiReader);
    });
}

TEST(ProcessorCopies, BothCopiesWriteTheSameBytes) {
    if (!processor_has_wide_features())
        GTEST_SKIP() << "the processor has no AVX2 and BMI2: only the plain copy runs here";
    const std::string ansi = corpus_art();
    const std::string oansi = run_with_copy(ProcessorCopy::Plain, OperatingMode::AnsiToOansi, ansi).out;
    struct Case {
        const char* name;
        OperatingMode mode;
        const std::string& input;
    };
    const Case cases[] = {
        {"-t", OperatingMode::AnsiToOansi, ansi},
        {"-a", OperatingMode::AnsiToOansiGuarded, ansi},
        {"-o", OperatingMode::OansiToAnsi, oansi},
        {"-e", OperatingMode::OansiToOecc, oansi},
        {"-d", OperatingMode::OansiToDisplay, oansi},
    };
    for (const Case& c : cases) {
        ReaderRun plain = run_with_copy(ProcessorCopy::Plain, c.mode, c.input);
        ReaderRun wide = run_with_copy(ProcessorCopy::Wide, c.mode, c.input);
        EXPECT_GT(plain.out.size(), c.input.size() / 2) << c.name;
        EXPECT_TRUE(plain.out == wide.out) << c.name << ": the copies write different bytes";
        EXPECT_EQ(plain.err, wide.err) << c.name;
    }
    decide_processor_copy();
}

TEST(ProcessorCopies, TheProcessorIsAskedOnlyOnceTheInputIsLong) {
    static InputStream in;
    open_input_memory(in, nullptr, 0);
    TakenCopy = ProcessorCopy::Undecided;
    in.end_offset = AskProcessorAfter - 1;
    EXPECT_FALSE(take_wide_copy(in));
    EXPECT_EQ(TakenCopy, ProcessorCopy::Undecided) << "a small input made the processor be asked";
    in.end_offset = AskProcessorAfter;
    EXPECT_EQ(take_wide_copy(in), processor_has_wide_features());
    EXPECT_NE(TakenCopy, ProcessorCopy::Undecided);
    decide_processor_copy();
}

// Linux lists what the processor has, and what the system lets programs
// use, in /proc/cpuinfo: every flag of the wide copies' level must be there
// exactly when the processor is found to have them.
TEST(ProcessorCopies, WhatTheProcessorHasIsWhatTheSystemLists) {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line) && line.rfind("flags", 0) != 0) {
    }
    if (line.empty())
        GTEST_SKIP() << "no /proc/cpuinfo with the processor's flags";
    std::istringstream words(line.substr(line.find(':') + 1));
    std::vector<std::string> flags;
    for (std::string word; words >> word;)
        flags.push_back(word);
    bool listed = true;
    for (const char* flag : {"pni", "ssse3", "fma", "cx16", "sse4_1", "sse4_2", "movbe", "popcnt", "avx", "f16c",
                             "bmi1", "avx2", "bmi2", "lahf_lm", "abm", "xsave"}) {
        if (std::find(flags.begin(), flags.end(), flag) == flags.end())
            listed = false;
    }
    EXPECT_EQ(processor_has_wide_features(), listed);
}

}  // namespace

#endif
