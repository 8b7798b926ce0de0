// A module whose calls never return and never report, as a module that hangs: the fixture of
// vorm-host's stop that cannot wait for the work to end.
#if defined(_WIN32)
#include <windows.h>
#define VORM_TEST_EXPORT extern "C" __declspec(dllexport)
#else
#include <unistd.h>
#define VORM_TEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

[[noreturn]] void Hang() {
  for (;;) {
#if defined(_WIN32)
    Sleep(INFINITE);
#else
    pause();
#endif
  }
}

}  // namespace

VORM_TEST_EXPORT void GetFilterInfo(void*, void*) {}
VORM_TEST_EXPORT int GetFileInfo(const char*, void*, void*) {
  Hang();
}
VORM_TEST_EXPORT int LoadImageData(const char*, void*, void*) {
  Hang();
}
VORM_TEST_EXPORT int LoadImageThumbnail(const char*, void*) {
  Hang();
}
VORM_TEST_EXPORT int SaveImageData(const char*, void*, void*) {
  Hang();
}
