// PLACEHOLDER while the decoders are being written: answers every call with 'BADI'.
#include <new>

#include "core/exceptions.h"
#include "plugin/codec.h"

namespace {
template <typename Info>
pix::ImageInfo* NewInfo() {
  auto* info = new (std::nothrow) Info;
  if (info == nullptr) throw core::corelib_out_of_memory();
  return info;
}
// The record stays as NewInfo made it.
ResultCode Info(VStream&, pix::ImageInfo&) {
  return ResultCode::BADI;
}
ResultCode Load(VStream&, LoadContext&, pix::BaseFormatDesc*) {
  return ResultCode::BADI;
}
ResultCode Thumb(VStream&, LoadContext&) {
  return ResultCode::BADI;
}
// Unlike the others this answers 'BADA', and nothing is written to the stream.
ResultCode Save(VStream&, LoadContext&, pix::BaseFormatDesc*) {
  return ResultCode::BADA;
}
}  // namespace

// NewInfo is a working one here, so GetFileInfo still hands the host a record before Info refuses.
const Codec kNetpbmCodec = {NewInfo<pix::PPMInfo>, Info, Load, Thumb, Save};
const Codec kRawCodec = {NewInfo<pix::RAWInfo>, Info, Load, Thumb, Save};
