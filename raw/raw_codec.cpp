/*
 * Gathers the RAW format's functions, by position, into one codec record.
 */
#include "plugin/codec.h"
#include "plugin/new_info.h"
#include "raw/raw_flows.h"

const Codec kRawCodec = {NewInfo<pix::RAWInfo>, RawFileInfo, RawLoad, RawThumbnail, RawSave};
