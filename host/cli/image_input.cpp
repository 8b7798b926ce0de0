/*
 * Sets the host up for the input, runs the module's load or thumbnail call under a progress bar,
 * and turns the outcome into a printed line and an exit status.
 */
#include "host/cli/image_input.h"

#include <cerrno>

#include "host/cli/batch.h"
#include "host/cli/call_input.h"
#include "host/cli/progress_bar.h"
#include "host/cli/stop.h"
#include "host/code_names.h"

namespace cli {

int ReadImage(const host::Module& module, host::HostContext& host, const std::string& in,
              const ParsedOptions& options, bool bars, bool thumbnail, pix::RAWLoadDesc* layout) {
  // Holds the bytes whose address Prepare gives the host for memory input, so it must outlive the
  // module call.
  CallInput input;
  std::string error;
  if (!input.Prepare(host, in, options.has("--memory"), options.has("--raw"), &error)) {
    PrintLine(stderr, in + ": " + error);
    return FailureStatus();
  }
  ResultCode result;
  int reason;
  {
    ProgressBar bar(host, bars, in);
    // The module tells no reason; a file it could not open leaves the system's in errno.
    errno = 0;
    result = thumbnail ? host.Thumbnail(module, input.path(), input.format())
                       : host.Load(module, input.path(), input.format(), layout);
    // Read before the bar goes out of scope, since its destructor could change errno.
    reason = errno;
  }
  if (result == ResultCode::RCOK && !Interrupted()) return 0;
  PrintLine(stderr, in + ": " + (Interrupted() ? "interrupted" : host::Describe(result, reason)));
  return FailureStatus();
}

}  // namespace cli
