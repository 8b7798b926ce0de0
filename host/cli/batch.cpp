/*
 * Runs one job per file on several threads and gathers the outcome. Workers draw file indices from
 * a shared atomic counter, and each job runs inside a guard that turns an exception into a printed
 * line and status 1. One mutex serves both printing paths, so lines from different threads do not
 * mix.
 */
#include "host/cli/batch.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "core/exceptions.h"
#include "host/cli/stop.h"
#include "platform/host/usable_processors.h"

namespace cli {

namespace {

std::mutex printing;

}  // namespace

void PrintLine(std::FILE* stream, const std::string& line) {
  std::lock_guard<std::mutex> lock(printing);
  std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
}

namespace {

// A file's failure, printed without allocating: memory may still be short. Answers 1.
int PrintFailure(const std::string& file, const char* failure) {
  std::lock_guard<std::mutex> lock(printing);
  std::fprintf(stderr, "%s: %s\n", file.c_str(), failure);
  std::fflush(stderr);
  return 1;
}

}  // namespace

// An exception leaving a thread's function would end the process, so the last handler takes
// whatever the others do not. std::bad_alloc must stay ahead of its base std::exception.
int Guarded(const std::string& file, const std::function<int()>& work) {
  try {
    return work();
  } catch (const core::corelib_out_of_memory&) {
    return PrintFailure(file, "out of memory");
  } catch (const std::bad_alloc&) {
    return PrintFailure(file, "out of memory");
  } catch (const core::corelib_out_of_range&) {
    return PrintFailure(file, "internal failure: an index out of range");
  } catch (const std::exception& e) {
    return PrintFailure(file, e.what());
  } catch (...) {
    return PrintFailure(file, "internal failure: an unknown exception");
  }
}

BatchResult RunBatch(const std::vector<std::string>& files, unsigned jobs,
                     const std::function<int(const std::string&)>& job) {
  if (jobs == 0) jobs = platform::UsableProcessors();
  // 8 jobs for 3 files become 3; an empty list still gives 1, whose worker finds nothing to do.
  jobs = std::min<unsigned>(jobs, static_cast<unsigned>(std::max<size_t>(files.size(), 1)));
  std::atomic<size_t> next{0};
  std::atomic<int> status{0};
  std::atomic<size_t> succeeded{0}, failed{0};
  auto worker = [&] {
    // The stop is tested before an index is drawn, so every index drawn within the list is run.
    for (size_t i; !Interrupted() && (i = next++) < files.size();) {
      int result = Guarded(files[i], [&] { return job(files[i]); });
      ++(result == 0 ? succeeded : failed);
      int seen = status.load();
      // Keeps the highest status: results 1, 3, 2 leave 3. A failed exchange reloads seen, so the
      // comparison is made afresh.
      while (result > seen && !status.compare_exchange_weak(seen, result)) {
      }
    }
  };
  if (jobs == 1) {
    worker();
  } else {
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t)
      threads.emplace_back(worker);
    for (std::thread& thread : threads)
      thread.join();
  }
  BatchResult result;
  result.succeeded = succeeded;
  result.failed = failed;
  // The workers are done here, so the counts are final.
  result.notStarted = files.size() - result.succeeded - result.failed;
  result.status = Interrupted() ? StopStatus() : status.load();
  return result;
}

}  // namespace cli
