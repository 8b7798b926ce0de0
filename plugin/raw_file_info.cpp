#include "core/basic_string.h"
#include "core/byte_counts.h"
#include "plugin/codec.h"
#include "raw/layout_guess.h"

ResultCode RawFileInfo(VStream& stream, pix::ImageInfo& info) {
  // The RAW codec's records are always RAWInfo (its NewInfo).
  auto& raw = static_cast<pix::RAWInfo&>(info);
  const uint32_t length = core::RecordedLength(stream.Size());
  GuessRawLayout(length, &raw.width, &raw.height, &raw);
  raw.format = FormatCode::RAW;
  raw.fileSize = length;
  raw.modTime = stream.ModTime();
  // The depth stays 0: the layout tells the depth of a RAW file.
  core::basic_string description("RAW pixel format");
  raw.description = description.detach();
  return ResultCode::RCOK;
}
