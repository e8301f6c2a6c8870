// A worker process of zorve-batch: it reads sources from the batch one
// after another, converts each in-process (source_kinds.h), and sends back
// what became of it, until the batch has no more for it. And the records
// that go between the two, over a pipe each way: to the worker a source
// (its number in the tree's order, its kind, its path and its display
// file's, each ending in a 0 byte); back from it the number, what became
// of it and its lines.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "batch/batch_call.h"
#include "batch/byte_queue.h"
#include "batch/source_job.h"

// Sources handed to a worker that it has not yet reported; it reports them
// in groups of half as many, and more are handed to it when half are done.
constexpr unsigned MostOutstanding = 64;

struct ResultRecord {
    std::uint64_t index;
    Outcome outcome;
    const char* text;  // its lines, `size` bytes
    std::uint32_t size;
};

bool queue_source(ByteQueue& to_worker, std::uint64_t index, unsigned kind, const char* source, const char* display);

// The first record of the bytes, where they hold it whole; its length, 0
// where they do not yet.
std::size_t read_result(const char* bytes, std::size_t size, ResultRecord& record);

// The signals that stop the batch and its workers.
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// In the new process: the stop signals (those not in `ignored`, which stay
// ignored) end it after its temporaries are removed; standard input,
// output and error go nowhere, the converters' messages with them; then
// the sources on `commands` are converted, what became of each sent on
// `results`, and the process ends at their end.
[[noreturn]] void run_worker(int commands, int results, const BatchCall& call, const bool (&ignored)[3]);
