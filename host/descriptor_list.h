// The host's format descriptor list, filled by GetFilterInfo and owning what it holds.
#ifndef VORM_HOST_DESCRIPTOR_LIST_H
#define VORM_HOST_DESCRIPTOR_LIST_H

#include "core/ptr_array.h"
#include "host/format_descriptor.h"

namespace host {

class DescriptorList {
 public:
  explicit DescriptorList(uint32_t initialCapacity = 4, uint32_t growBy = 4)
      : list(initialCapacity, growBy) {}
  DescriptorList(const DescriptorList&) = delete;
  DescriptorList& operator=(const DescriptorList&) = delete;
  ~DescriptorList() {
    for (uint32_t i = 0; i < list.count; ++i)
      delete at(i);
  }

  uint32_t count() const { return list.count; }
  FormatDescriptor* at(uint32_t i) const { return static_cast<FormatDescriptor*>(list.items[i]); }

  core::ptr_array list;
};

}  // namespace host

#endif
