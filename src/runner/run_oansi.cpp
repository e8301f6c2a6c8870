#include "runner/run_oansi.h"

InputStream& run_script_file(InputStream& script) { return script; }
