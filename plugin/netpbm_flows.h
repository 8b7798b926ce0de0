// The Netpbm branch of the four file calls (PBM, PGM, PPM), entered with the call's open stream.
#ifndef VORM_PLUGIN_NETPBM_FLOWS_H
#define VORM_PLUGIN_NETPBM_FLOWS_H

#include "boundary/codes.h"
#include "boundary/format_records.h"
#include "boundary/load_context.h"
#include "core/vstream.h"

ResultCode NetpbmFileInfo(VStream& stream, pix::ImageInfo& info);
ResultCode NetpbmLoad(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options);
ResultCode NetpbmThumbnail(VStream& stream, LoadContext& context);
ResultCode NetpbmSave(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options);

#endif
