/*
 * Checks the operands and the layout once, before any file is read, then runs the caller's
 * function on one file after another.
 */
#include "host/cli/read_each.h"

#include <algorithm>
#include <optional>

#include "host/cli/batch.h"
#include "host/cli/raw_layout_options.h"
#include "host/cli/stop.h"
#include "host/cli/verbs.h"

namespace cli {

int ReadEach(const VerbSpec& spec, const ParsedOptions& options,
             const std::function<int(const std::string& path, pix::RAWLoadDesc* layout)>& read) {
  if (options.operands().empty()) return UsageError(spec, "no files given");
  std::optional<pix::RAWLoadDesc> layout;
  std::string error;
  if (!ParseRawLayout(options, &layout, &error)) return UsageError(spec, error);
  int status = 0;
  for (const std::string& path : options.operands()) {
    // A later success cannot hide an earlier failure: statuses 0, 1, 0 give 1. Each call gets a
    // pointer to the same layout object.
    status =
        std::max(status, Guarded(path, [&] { return read(path, layout ? &*layout : nullptr); }));
    if (Interrupted()) return StopStatus();
  }
  return status;
}

}  // namespace cli
