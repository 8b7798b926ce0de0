// The two codecs' entries for the exports.
#include <new>

#include "core/exceptions.h"
#include "plugin/codec.h"

namespace {

// A fresh information record for GetFileInfo; no memory ends the call with
// corelib_out_of_memory, as every other allocation failure of a container does.
template <typename Info>
pix::ImageInfo* NewInfo() {
  auto* info = new (std::nothrow) Info;
  if (info == nullptr) throw core::corelib_out_of_memory();
  return info;
}

}  // namespace

const Codec kNetpbmCodec = {NewInfo<pix::PPMInfo>, NetpbmFileInfo, NetpbmLoad, NetpbmThumbnail,
                            NetpbmSave};
const Codec kRawCodec = {NewInfo<pix::RAWInfo>, RawFileInfo, RawLoad, RawThumbnail, RawSave};
