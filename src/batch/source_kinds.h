// What zorve-batch makes display files of: for each kind of source, the
// endings of its names (in any case) and the converter it takes. Another
// kind of source is one more entry here.
#pragma once

#include "batch/art_source.h"
#include "batch/oecc_source.h"
#include "batch/source_job.h"
#include "scan/art_files.h"

struct SourceKind {
    const char* const* endings;
    unsigned ending_count;
    Outcome (*convert)(InputStream& source, const SourceJob& job, const BatchCall& call, ResultText& result);
};

constexpr SourceKind SourceKinds[] = {
    {ArtEndings, ArtEndingCount, convert_art_source},
    {OeccEndings, OeccEndingCount, compile_oecc_source},
};
constexpr unsigned SourceKindCount = sizeof SourceKinds / sizeof SourceKinds[0];
