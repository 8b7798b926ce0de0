// The global operator new of vorm-host-failing, a test build of vorm-host, replaced so that a
// test can make one allocation of a run fail, or all from one on, and count them. On Linux the
// module's allocations and the C++ library's come here too; on Windows only the program's own.
// Allocations count from main on: the statics built before it are not the program's work.
//
// VORM_FAIL_ALLOCATION=K refuses the K-th allocation (counted from 1) and grants the rest;
// K+ refuses the K-th and every one after it, as memory that stays exhausted.
// VORM_ALLOCATION_TALLY=FILE receives the number of allocations asked for, as the program
// exits.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

struct Plan {
  long failAt = 0;  // 0: none refused
  bool onward = false;
};

Plan ReadPlan() {
  Plan plan;
  if (const char* text = std::getenv("VORM_FAIL_ALLOCATION")) {
    char* end = nullptr;
    plan.failAt = std::strtol(text, &end, 10);
    plan.onward = *end == '+';
  }
  return plan;
}

std::atomic<bool> counting{false};
std::atomic<long> asked{0};

struct Tally {
  ~Tally() {
    const char* name = std::getenv("VORM_ALLOCATION_TALLY");
    if (name == nullptr) return;
    if (std::FILE* file = std::fopen(name, "w")) {
      std::fprintf(file, "%ld\n", asked.load());
      std::fclose(file);
    }
  }
} tally;

void* Obtain(size_t bytes) noexcept {
  static const Plan plan = ReadPlan();
  if (!counting) return std::malloc(bytes == 0 ? 1 : bytes);
  const long n = ++asked;
  if (plan.failAt != 0 && (n == plan.failAt || (plan.onward && n > plan.failAt))) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void* ObtainOrThrow(size_t bytes) {
  void* block = Obtain(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

// vorm-host's main, renamed for this build.
int VormHostMain(int argc, char** argv);

int main(int argc, char** argv) {
  counting = true;
  return VormHostMain(argc, argv);
}

void* operator new(size_t bytes) {
  return ObtainOrThrow(bytes);
}
void* operator new[](size_t bytes) {
  return ObtainOrThrow(bytes);
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
  return Obtain(bytes);
}
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
  return Obtain(bytes);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
  std::free(block);
}
