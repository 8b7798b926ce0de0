// What each file format does in the four file calls, entered with the call's open stream.
// The exports pick the codec by the context's format code (or the save options').
#ifndef VORM_PLUGIN_CODEC_H
#define VORM_PLUGIN_CODEC_H

#include "boundary/codes.h"
#include "boundary/format_records.h"
#include "boundary/load_context.h"
#include "core/vstream.h"

struct Codec {
  // A fresh information record of the format's kind.
  pix::ImageInfo* (*NewInfo)();
  ResultCode (*FileInfo)(VStream& stream, pix::ImageInfo& info);
  ResultCode (*Load)(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options);
  ResultCode (*Thumbnail)(VStream& stream, LoadContext& context);
  ResultCode (*Save)(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options);
};

extern const Codec kNetpbmCodec;
extern const Codec kRawCodec;

// 'RAW ' selects the RAW codec; every other code is treated as Netpbm.
inline const Codec& CodecFor(FormatCode format) {
  return format == FormatCode::RAW ? kRawCodec : kNetpbmCodec;
}

#endif
