// The byte path's hottest loops are also built for the x86-64 processors
// with AVX2 and BMI2 (bit scans with no check for 0, shifts by any
// register, wider vectors), and each call takes that copy where the
// processor has them. What it has is asked of the processor itself
// (cpuid), once, and only when the input of a call has passed
// AskProcessorAfter bytes: on a virtual machine every cpuid traps to the
// hypervisor (some 6 µs each here, where the whole run on a small screen
// takes 0.4 ms), and a small screen gains nothing from the wide copy. Until
// then, and where the processor lacks a feature, calls take the copy built
// for every x86-64. Elsewhere, and with ZORVE_NO_CLONES, that one copy is
// all there is.
#pragma once

#include <cstdint>

#include "platform/stream.h"

#if defined(__x86_64__) && !defined(ZORVE_NO_CLONES)
#define BYTE_PATH_WIDE_COPY __attribute__((target("arch=x86-64-v3")))
#endif

// Finds out now which copy the calls take, whatever the size of the input
// (the in-process tests, whose inputs are small, take the copy that a long
// input would take). Does nothing where there is one copy.
void decide_processor_copy();

#ifdef BYTE_PATH_WIDE_COPY

// Whether the processor has every feature of the wide copies, and the
// system saves the wide registers: asked of the processor, six cpuids.
bool processor_has_wide_features();

enum class ProcessorCopy : signed char { Undecided, Plain, Wide };
inline ProcessorCopy TakenCopy = ProcessorCopy::Undecided;

// 1 MiB: the question (six cpuids, some 36 µs here) costs about what the
// wide copy saves on a MiB (a few per cent of the MiB's 1 ms), so a shorter
// input would lose by it and a longer one gains.
constexpr std::uint64_t AskProcessorAfter = std::uint64_t{1} << 20;

inline bool take_wide_copy(const InputStream& in) {
    if (TakenCopy == ProcessorCopy::Undecided) [[unlikely]] {
        if (in.end_offset < AskProcessorAfter)
            return false;
        decide_processor_copy();
    }
    return TakenCopy == ProcessorCopy::Wide;
}

// The stream that a function built in copies reads: its first argument.
template <typename First, typename... Rest>
constexpr const First& first_argument(const First& first, const Rest&...) {
    return first;
}

// Defines the function `name` (Return name Params) as a call of the copy
// of `body` (an always-inline function taking Args, the first of them the
// input stream) built for this processor; Attributes are given to both
// copies.
#define BYTE_PATH_COPIES(Return, name, body, Attributes, Params, Args)     \
    namespace {                                                            \
    Attributes Return name##_plain Params { return body Args; }            \
    BYTE_PATH_WIDE_COPY Attributes Return name##_wide Params { return body Args; } \
    }                                                                      \
    Return name Params {                                                   \
        return take_wide_copy(first_argument Args) ? name##_wide Args : name##_plain Args; \
    }

#else

#define BYTE_PATH_COPIES(Return, name, body, Attributes, Params, Args) \
    Attributes Return name Params { return body Args; }

#endif

// The body of a function built in copies: inlined into each, so that each
// is built whole for its processor.
#define BYTE_PATH_BODY __attribute__((always_inline)) inline
