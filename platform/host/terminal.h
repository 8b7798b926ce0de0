// Whether a standard stream of the host program is a terminal (progress bars go only there).
#ifndef VORM_PLATFORM_TERMINAL_H
#define VORM_PLATFORM_TERMINAL_H

#include <cstdio>

namespace platform {

bool IsTerminal(std::FILE* stream);

}  // namespace platform

#endif
