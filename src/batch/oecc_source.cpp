/*
 * Compiles one source into its display file, then makes the lines the batch shows of it. Both go
 * through standard output, which has one destination at a time, so the display file must be
 * finished or abandoned before the result is written. Messages that come up during compilation are
 * therefore gathered in a static buffer and copied to the result afterwards.
 */
#include "batch/oecc_source.h"

#include <cerrno>
#include <cstring>

#include "batch/display_files.h"
#include "scan/findings.h"
#include "scan/tree_walk.h"

namespace {

// The compiler's messages of the source, as far as they fit beside the
// line that says it was compiled and the one that says some were left out.
ResultText Messages;

void take_message(void* to, const char* text, std::size_t size) {
    ResultText& messages = *static_cast<ResultText*>(to);
    // A message is kept whole or not at all; append_result alone would cut it in the middle.
    if (messages.size + size > ResultRoom - 2 * TreePathRoom)
        messages.cut = true;
    else
        append_result(messages, text, size);
}

}  // namespace

Outcome compile_oecc_source(InputStream& source, const SourceJob& job, const BatchCall& call, ResultText& result) {
    DisplayOutput out;
    if (!start_display_output(out, job.display))
        return fail_source(result, job.source, "cannot create %s: %s", job.display, std::strerror(errno));
    // Named in the messages as in the batch's other lines.
    char name[TreePathRoom];
    std::size_t length = 0;
    // Control bytes become '?', since a newline in a file name would split a message over two
    // lines.
    for (const char* p = job.source; *p != '\0' && length + 1 < sizeof name; ++p)
        name[length++] = static_cast<unsigned char>(*p) < 32 ? '?' : *p;
    name[length] = '\0';
    Messages.size = 0;
    Messages.cut = false;
    CompileOptions options;
    options.source_name = name;
    options.utf8 = call.utf8;
    options.messages = {&Messages, take_message};
    const CompileResult compiled = compile_oecc(source, options);
    // Checked before the rename, so that a source read only in part does not replace an earlier
    // display file.
    if (source.read_error != 0) {
        abandon_display_output(out);
        return fail_source(result, job.source, "%s", std::strerror(source.read_error));
    }
    char reason[2 * TreePathRoom];
    if (!finish_display_output(out, reason, sizeof reason))
        return fail_source(result, job.source, "%s", reason);

    write_to_result(result);
    put_file_name(job.source);
    put_text(": compiled");
    if (call.utf8) {
        put_text(" with ");
        put_text(Utf8Switch);
    }
    put('\n');
    put_bytes(StandardOutput, Messages.text, Messages.size);
    if (Messages.cut) {
        put_file_name(job.source);
        put_text(": more: messages left out for want of room; zorve-compile shows them all\n");
    }
    stop_writing_output();
    return compiled.mistakes != 0 || compiled.warnings != 0 || Messages.cut ? Outcome::Warned : Outcome::Converted;
}
