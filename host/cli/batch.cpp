#include "host/cli/batch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace cli {

namespace {

std::mutex printing;

}  // namespace

void PrintLine(std::FILE* stream, const std::string& line) {
  std::lock_guard<std::mutex> lock(printing);
  std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
}

int RunBatch(const std::vector<std::string>& files, unsigned jobs,
             const std::function<int(const std::string&)>& job) {
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  jobs = std::min<unsigned>(jobs, static_cast<unsigned>(std::max<size_t>(files.size(), 1)));
  std::atomic<size_t> next{0};
  std::atomic<int> status{0};
  auto worker = [&] {
    for (size_t i; (i = next++) < files.size();) {
      int result = job(files[i]);
      int seen = status.load();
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
  return status;
}

}  // namespace cli
