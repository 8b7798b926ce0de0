// Whether a standard stream of the host program is a terminal (progress bars go only there),
// and the terminal's character set.
#ifndef VORM_PLATFORM_TERMINAL_H
#define VORM_PLATFORM_TERMINAL_H

#include <cstdio>

namespace platform {

bool IsTerminal(std::FILE* stream);

// Text printed to a Windows console is read as UTF-8, as the program's strings are (its
// manifest asks for that code page); elsewhere terminals take the bytes as they stand.
void PrintUtf8();

}  // namespace platform

#endif
