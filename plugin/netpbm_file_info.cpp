// PLACEHOLDER until this flow is built.
#include "plugin/netpbm_flows.h"

ResultCode NetpbmFileInfo(VStream&, pix::ImageInfo&) {
  return ResultCode::BADI;
}
