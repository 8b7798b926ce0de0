/*
 * Counts the live HostCode objects of each thread, so that nested ones work.
 */
#include "host/host_code.h"

namespace host {

namespace {

thread_local int depth = 0;

}  // namespace

HostCode::HostCode() {
  ++depth;
}

HostCode::~HostCode() {
  --depth;
}

bool HostCode::Running() {
  return depth != 0;
}

}  // namespace host
