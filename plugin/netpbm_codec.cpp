/*
 * Ties the PBM, PGM and PPM flows into one codec table.
 */
#include "plugin/codec.h"
#include "plugin/netpbm_flows.h"
#include "plugin/new_info.h"

const Codec kNetpbmCodec = {NewInfo<pix::PPMInfo>, NetpbmFileInfo, NetpbmLoad, NetpbmThumbnail,
                            NetpbmSave};
