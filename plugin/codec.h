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

// The Netpbm branch of the four file calls (PBM, PGM, PPM).
ResultCode NetpbmFileInfo(VStream& stream, pix::ImageInfo& info);
ResultCode NetpbmLoad(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options);
ResultCode NetpbmThumbnail(VStream& stream, LoadContext& context);
ResultCode NetpbmSave(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options);

// The RAW branch: headerless pixel files whose layout comes from the host or is guessed from
// the file length.
ResultCode RawFileInfo(VStream& stream, pix::ImageInfo& info);
ResultCode RawLoad(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options);
ResultCode RawThumbnail(VStream& stream, LoadContext& context);
ResultCode RawSave(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options);

// 'RAW ' selects the RAW codec; every other code is treated as Netpbm.
inline const Codec& CodecFor(FormatCode format) {
  return format == FormatCode::RAW ? kRawCodec : kNetpbmCodec;
}

#endif
