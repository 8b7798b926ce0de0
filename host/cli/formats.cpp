/*
 * Has the module fill a descriptor list through the host's allocation callback and prints one row
 * for each entry.
 */
#include <cstdio>

#include "host/cli/verbs.h"
#include "host/code_names.h"
#include "host/descriptor_list.h"

namespace cli {

namespace {

int Run(const host::Module& module, const ParsedOptions& options) {
  if (!options.operands().empty()) return UsageError(kFormats.spec, "takes no files");
  host::DescriptorList descriptors;
  module.GetFilterInfo(host::NewFormatDescriptor, &descriptors.list);
  for (uint32_t i = 0; i < descriptors.count(); ++i) {
    const FormatDescriptor& d = *descriptors.at(i);
    // The widths pad but never cut, so a longer field shifts its row. An empty pattern prints as a
    // dash, which keeps the column visible.
    std::printf("%-4s  %-7s  .%-4s  %s%s\n", host::CodeLetters(d.format).c_str(),
                d.pattern[0] != 0 ? d.pattern : "-", d.extension, d.filter,
                d.rawMark != 0 ? "  (raw mark)" : "");
  }
  return 0;
}

}  // namespace

const Verb kFormats = {{"formats", "", "List the formats the module registers.", {}}, Run};

}  // namespace cli
