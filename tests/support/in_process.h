// Running a converter in-process on memory streams.
#pragma once

#include <string>

#include "platform/stream.h"

// Points standard output at a string for as long as it lives.
class CapturedOutput {
public:
    CapturedOutput() { open_output_memory(StandardOutput, &bytes_); }
    ~CapturedOutput() { open_output_memory(StandardOutput, nullptr); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Everything written so far.
    const std::string& bytes() {
        flush_output(StandardOutput);
        return bytes_;
    }

private:
    std::string bytes_;
};

// Keys typed on standard input, for as long as it lives.
class TypedKeys {
public:
    explicit TypedKeys(std::string keys) : keys_(std::move(keys)) {
        open_input_memory(StandardInput, keys_.data(), keys_.size());
    }
    ~TypedKeys() { open_input_memory(StandardInput, nullptr, 0); }
    TypedKeys(const TypedKeys&) = delete;
    TypedKeys& operator=(const TypedKeys&) = delete;

    // How many typed bytes have not been read yet.
    std::size_t unread() const { return buffered(StandardInput); }

private:
    std::string keys_;
};

// Bytes from a literal that may hold NULs: bytes("a\0b").
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}
