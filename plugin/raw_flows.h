// The RAW branch of the four file calls: headerless pixel files whose layout comes from the
// host or is guessed from the file length.
#ifndef VORM_PLUGIN_RAW_FLOWS_H
#define VORM_PLUGIN_RAW_FLOWS_H

#include "boundary/codes.h"
#include "boundary/format_records.h"
#include "boundary/load_context.h"
#include "core/vstream.h"

ResultCode RawFileInfo(VStream& stream, pix::ImageInfo& info);
ResultCode RawLoad(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options);
ResultCode RawThumbnail(VStream& stream, LoadContext& context);
ResultCode RawSave(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options);

#endif
