/* The memory floors of bench/peers --floors: what fresh pages of a picture's size cost this
 * machine in each mode, and one pass over a picture whose pages are already in place.
 *
 * For a block of BYTES bytes, REPEATS times for each mode: after PAUSE seconds of rest, map the
 * block and write one byte of every 4 KB page (NAME-pause), unmap it, then at once map and write
 * it again (NAME-again). Modes: huge (a 2 MiB-aligned block advised MADV_HUGEPAGE, as large
 * pixel buffers are), small (advised MADV_NOHUGEPAGE: 4 KB pages) and populate (MAP_POPULATE,
 * the pages faulted in by the mapping itself). Then REPEATS times over blocks in place: a read
 * pass (the sum of the block's 64-bit words) and a copy pass (memcpy into a second block).
 *
 * Prints one line per measurement: NAME CPU-SECONDS WALL-SECONDS.
 * usage: page_floor BYTES PAUSE REPEATS */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>

#define HUGE_PAGE ((size_t)2 << 20)
#define PAGE ((size_t)4096)

enum mode { HUGE, SMALL, POPULATE };
static const char* const mode_names[] = {"huge", "small", "populate"};

struct clocks {
  double cpu, wall;
};

static struct clocks now(void) {
  struct rusage usage;
  struct timespec wall;
  getrusage(RUSAGE_SELF, &usage);
  clock_gettime(CLOCK_MONOTONIC, &wall);
  struct clocks c = {
      usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
      wall.tv_sec + wall.tv_nsec / 1e9};
  return c;
}

static void report(const char* name, const char* when, struct clocks start) {
  struct clocks end = now();
  printf("%s%s%s %.6f %.6f\n", name, when[0] ? "-" : "", when, end.cpu - start.cpu,
         end.wall - start.wall);
  fflush(stdout);
}

struct block {
  void* base;
  size_t length;
  unsigned char* start;
};

/* Maps the block in the mode and writes a byte of every page. */
static struct block map_and_touch(enum mode mode, size_t bytes) {
  struct block b;
  b.length = mode == HUGE ? bytes + HUGE_PAGE : bytes;
  b.base = mmap(NULL, b.length, PROT_READ | PROT_WRITE,
                MAP_PRIVATE | MAP_ANONYMOUS | (mode == POPULATE ? MAP_POPULATE : 0), -1, 0);
  if (b.base == MAP_FAILED) {
    perror("mmap");
    exit(1);
  }
  uintptr_t start = (uintptr_t)b.base;
  if (mode == HUGE) start = (start + HUGE_PAGE - 1) & ~(uintptr_t)(HUGE_PAGE - 1);
  b.start = (unsigned char*)start;
  if (mode != POPULATE) madvise(b.start, bytes, mode == HUGE ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  for (size_t at = 0; at < bytes; at += PAGE)
    b.start[at] = 1;
  return b;
}

static void unmap(struct block b) {
  munmap(b.base, b.length);
}

static void sleep_for(double seconds) {
  struct timespec rest = {(time_t)seconds, (long)((seconds - (time_t)seconds) * 1e9)};
  nanosleep(&rest, NULL);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: page_floor BYTES PAUSE REPEATS\n");
    return 2;
  }
  const size_t bytes = (size_t)strtoull(argv[1], NULL, 10) / 8 * 8;
  const double pause = atof(argv[2]);
  const int repeats = atoi(argv[3]);
  for (int r = 0; r < repeats; ++r) {
    for (int mode = HUGE; mode <= POPULATE; ++mode) {
      sleep_for(pause);
      struct clocks start = now();
      struct block b = map_and_touch(mode, bytes);
      report(mode_names[mode], "pause", start);
      unmap(b);
      start = now();
      b = map_and_touch(mode, bytes);
      report(mode_names[mode], "again", start);
      unmap(b);
    }
  }
  struct block from = map_and_touch(SMALL, bytes), to = map_and_touch(SMALL, bytes);
  memset(from.start, 7, bytes);
  memset(to.start, 0, bytes);
  volatile uint64_t sink = 0;
  for (int r = 0; r < repeats; ++r) {
    struct clocks start = now();
    const uint64_t* words = (const uint64_t*)from.start;
    uint64_t sum = 0;
    for (size_t i = 0; i < bytes / 8; ++i)
      sum += words[i];
    sink += sum;
    report("read-pass", "", start);
    start = now();
    memcpy(to.start, from.start, bytes);
    sink += to.start[bytes / 2];
    report("copy-pass", "", start);
  }
  unmap(from);
  unmap(to);
  (void)sink;
  return 0;
}
