// A fresh information record for GetFileInfo; no memory ends the call with
// corelib_out_of_memory, as every other allocation failure of a container does.
#ifndef VORM_PLUGIN_NEW_INFO_H
#define VORM_PLUGIN_NEW_INFO_H

#include <new>

#include "boundary/format_records.h"
#include "core/exceptions.h"

template <typename Info>
pix::ImageInfo* NewInfo() {
  auto* info = new (std::nothrow) Info;
  if (info == nullptr) throw core::corelib_out_of_memory();
  return info;
}

#endif
