// PLACEHOLDER until the RAW codec is built.
#include "raw/raw_flows.h"

ResultCode RawLoad(VStream&, LoadContext&, pix::BaseFormatDesc*) {
  return ResultCode::BADI;
}
ResultCode RawThumbnail(VStream&, LoadContext&) {
  return ResultCode::BADI;
}
ResultCode RawSave(VStream&, LoadContext&, pix::BaseFormatDesc*) {
  return ResultCode::BADA;
}
