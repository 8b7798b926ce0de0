// PLACEHOLDER until this flow is built.
#include "plugin/netpbm_flows.h"

ResultCode NetpbmSave(VStream&, LoadContext&, pix::BaseFormatDesc*) {
  return ResultCode::BADA;
}
