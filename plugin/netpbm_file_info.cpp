/*
 * Fills the information record from the Netpbm header and the stream's size and time, without
 * decoding a row.
 */
#include "core/basic_string.h"
#include "core/byte_counts.h"
#include "plugin/codec.h"
#include "pnm/pnm_header.h"
#include "pnm/pnm_kind.h"

ResultCode NetpbmFileInfo(VStream& stream, pix::ImageInfo& info) {
  PnmHeader header;
  if (!ReadPnmHeader(stream, &header)) return ResultCode::BADI;
  // Dereferenced unchecked: each magic ReadPnmHeader accepts must have an entry in FindPnmKind.
  const PnmKind& kind = *FindPnmKind(header.magic);
  info.width = header.width;
  info.height = header.height;
  info.fileSize = core::RecordedLength(stream.Size());
  info.modTime = stream.ModTime();
  info.format = kind.format;
  // The depth of the file's samples: two bytes each above a maximum of 255.
  info.depth = header.maximum > 255 ? kind.deepDepth : kind.depth;
  core::basic_string description(kind.description);
  // The text passes to the record, which outlives this local string.
  info.description = description.detach();
  return ResultCode::RCOK;
}
