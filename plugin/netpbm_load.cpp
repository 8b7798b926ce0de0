// PLACEHOLDER until this flow is built.
#include "plugin/netpbm_flows.h"

ResultCode NetpbmLoad(VStream&, LoadContext&, pix::BaseFormatDesc*) {
  return ResultCode::BADI;
}
