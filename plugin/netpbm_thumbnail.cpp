// PLACEHOLDER until this flow is built.
#include "plugin/netpbm_flows.h"

ResultCode NetpbmThumbnail(VStream&, LoadContext&) {
  return ResultCode::BADI;
}
