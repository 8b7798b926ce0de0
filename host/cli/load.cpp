/*
 * Decodes files through ReadImage and prints the size, depth and time of those that succeed; paths
 * and RAW layouts come from ReadEach, which gets each file's status back.
 */
#include <chrono>
#include <cstdio>

#include "host/cli/image_input.h"
#include "host/cli/progress_bar.h"
#include "host/cli/raw_layout_options.h"
#include "host/cli/read_each.h"
#include "host/cli/verbs.h"
#include "host/host_context.h"

namespace cli {

namespace {

int LoadOne(const host::Module& module, const std::string& path, const ParsedOptions& options,
            pix::RAWLoadDesc* layout) {
  host::HostContext host;
  // The clock runs over the whole ReadImage call, progress bars included, and a steady clock is
  // not skewed when the system time is set.
  auto start = std::chrono::steady_clock::now();
  int status =
      ReadImage(module, host, path, options, BarsWanted(options.has("--quiet")), false, layout);
  std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  if (status != 0) return status;
  // Read only after a status of 0. The host is new for each file, so image 0 belongs to this one.
  const Image& image = *host.image(0);
  std::printf("%s: %d x %d, %d bits, decoded in %.1f ms\n", path.c_str(), image.width, image.height,
              image.depth, elapsed.count());
  return 0;
}

int Run(const host::Module& module, const ParsedOptions& options) {
  return ReadEach(kLoad.spec, options, [&](const std::string& path, pix::RAWLoadDesc* layout) {
    return LoadOne(module, path, options, layout);
  });
}

}  // namespace

const Verb kLoad = {
    {"load", "FILE...", "Decode files and show their size and the time taken.", InputOptions()},
    Run};

}  // namespace cli
