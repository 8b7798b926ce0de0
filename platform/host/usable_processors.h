// How many processors this process may run on, as nproc counts them: those of its affinity
// mask, not all that the machine has.
#ifndef VORM_PLATFORM_USABLE_PROCESSORS_H
#define VORM_PLATFORM_USABLE_PROCESSORS_H

namespace platform {

// At least 1.
unsigned UsableProcessors();

}  // namespace platform

#endif
