// Marks the host's own code on a thread: callbacks the module calls and the descriptor factory
// run inside one. Tests that fail the module's allocations count only those made outside.
#ifndef VORM_HOST_HOST_CODE_H
#define VORM_HOST_HOST_CODE_H

namespace host {

class HostCode {
 public:
  HostCode();
  HostCode(const HostCode&) = delete;
  HostCode& operator=(const HostCode&) = delete;
  ~HostCode();

  // True while a HostCode lives on the calling thread.
  static bool Running();
};

}  // namespace host

#endif
