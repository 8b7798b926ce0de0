// Many threads calling all five exports at once, each with its own context, input and output,
// get what the same calls get one after another. The native-tsan build runs this program under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/descriptor_list.h"
#include "support/save_helpers.h"
#include "support/stream_fixture.h"
#include "support/test_images.h"

namespace {

using test::Bytes;
using test::Input;
using test::TheModule;

// FNV-1a over bytes: a short stand-in for a buffer in the digests.
uint64_t Hash(const void* data, size_t size, uint64_t hash = 1469598103934665603ull) {
  // The hash parameter takes an earlier result, so one digest can run over several buffers. With
  // size 0 the loop does nothing and the starting value comes back unchanged.
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i)
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// What a call gave the host, as text: the result, the reports, the appended image or the
// written bytes.
std::string Digest(const host::HostContext& host, ResultCode result, const Bytes& written = {}) {
  // The parts are appended in a fixed order as plain text, so two calls can be compared with one
  // string comparison and a mismatch can be read in the failure message.
  std::string digest = host::CodeLetters(result);
  for (const host::ProgressReport& r : host.reports())
    digest += " " + r.message + std::to_string(r.current) + "/" + std::to_string(r.total);
  for (uint32_t i = 0; i < host.imageCount(); ++i) {
    const Image& image = *host.image(i);
    // Of each image only the size, the depth and the pixel bytes enter the digest, never the pixel
    // address, which differs from call to call. The size_t cast makes the byte count a size_t
    // product.
    digest += " image " + std::to_string(image.width) + "x" + std::to_string(image.height) + "x" +
              std::to_string(image.depth) + " " +
              std::to_string(Hash(image.pixels, *image.Stride() * size_t(image.height)));
  }
  // An empty buffer adds no "wrote" part, so a save that produced nothing cannot match one that
  // produced bytes.
  if (!written.empty()) digest += " wrote " + std::to_string(Hash(written.data(), written.size()));
  return digest;
}

// One call: run makes it with a context of its own, writing (when it saves) to a path that
// begins with the given prefix, and answers its digest.
struct Job {
  // The test appends the name to the prefix and the jobs build file names from that, so it must
  // hold only characters that a file name may have.
  std::string name;
  // Several threads call the same function object at once. Whatever it captures must therefore
  // only be read, and everything that changes belongs in locals of the call.
  std::function<std::string(const std::string& outputPrefix)> run;
};

// Builds 59 jobs: one for the descriptors, 42 for reading (seven sources, two kinds of input,
// three calls) and 16 for saving (four formats, two pictures, two kinds of output).
std::vector<Job> Jobs() {
  std::vector<Job> jobs;
  // This job touches no files, so it ignores the prefix. Its descriptor list is local, which
  // leaves the module as the one thing it shares with other threads.
  jobs.push_back({"FilterInfo", [](const std::string&) {
                    host::DescriptorList descriptors;
                    TheModule().GetFilterInfo(host::NewFormatDescriptor, &descriptors.list);
                    std::string digest;
                    for (uint32_t i = 0; i < descriptors.count(); ++i) {
                      digest += std::string(descriptors.at(i)->filter) +
                                std::to_string(descriptors.at(i)->rawMark);
                    }
                    return digest;
                  }});
  struct Source {
    std::string name;
    Bytes bytes;
    FormatCode format;
  };
  std::vector<Source> sources;
  for (char magic : {'1', '2', '3', '4', '5', '6'})
    sources.push_back(
        {std::string("P") + magic, test::NetpbmFile(magic, 400, 300), FormatCode::PPM});
  Bytes raw(640 * 480 * 3);  // a length the guess knows
  // The i / 999 term shifts the pattern by one more every 999 bytes, so it does not simply repeat
  // every 256. Byte 998 is 178 and byte 999 is 182, a step of 4 where the others are 3.
  for (size_t i = 0; i < raw.size(); ++i)
    raw[i] = static_cast<uint8_t>(i * 3 + i / 999);
  sources.push_back({"Raw", raw, FormatCode::RAW});
  for (const Source& source : sources) {
    const FormatCode format = source.format;
    for (Input input : {Input::kFile, Input::kMemory}) {
      // The three jobs below hold copies of this pointer through read, so the bytes outlive this
      // function and stay valid for as long as a job can run.
      auto file = std::make_shared<Bytes>(source.bytes);
      // Each call reads a file of its own or the shared block, which nobody writes.
      auto read = [file, input](host::HostContext& host, const std::string& prefix) {
        // Progress is switched on here, before the export is called, so that the reports of the
        // reading calls reach the digest.
        host.EnableProgress();
        if (input == Input::kMemory) {
          host.UseMemoryInput(file->data(), static_cast<uint32_t>(file->size()));
          return std::string("(memory)");
        }
        // The prefix holds both the thread and the job name, so no two threads write the same
        // file, and the jobs of one thread do not share one either.
        test::WriteFile(prefix + ".pnm", *file);
        return prefix + ".pnm";
      };
      std::string name = source.name + test::InputName(input);
      jobs.push_back({"FileInfo" + name, [read, format](const std::string& prefix) {
                        host::HostContext host;
                        std::unique_ptr<pix::ImageInfo> info;
                        ResultCode result =
                            host.FileInfo(TheModule(), read(host, prefix), format, &info);
                        // The modification time is left out on purpose: with file input each call
                        // writes its file anew, so the time may differ between the sequential run
                        // and the threads.
                        return Digest(host, result) + " " + std::to_string(info->width) + "x" +
                               std::to_string(info->height) + "x" + std::to_string(info->depth) +
                               " " + info->description + " " + std::to_string(info->fileSize);
                      }});
      jobs.push_back({"Load" + name, [read, format](const std::string& prefix) {
                        host::HostContext host;
                        // Digest takes the host by reference and its arguments are evaluated
                        // before its body runs, so it sees the host as the load left it.
                        return Digest(host, host.Load(TheModule(), read(host, prefix), format));
                      }});
      jobs.push_back({"Thumbnail" + name, [read, format](const std::string& prefix) {
                        host::HostContext host;
                        host.WantThumbnail(90, 70);
                        return Digest(
                            host, host.Thumbnail(TheModule(), read(host, prefix), FormatCode::PPM));
                      }});
    }
  }
  for (FormatCode format : {FormatCode::PBM, FormatCode::PGM, FormatCode::PPM, FormatCode::RAW}) {
    for (bool indexed : {false, true}) {
      for (test::Output output : {test::Output::kFile, test::Output::kMemory}) {
        std::string name = "Save" + host::CodeLetters(format) + (indexed ? "Indexed" : "Colour") +
                           (output == test::Output::kFile ? "File" : "Memory");
        // The loop variables are captured by value because the job runs long after the loops have
        // ended.
        jobs.push_back({name, [format, indexed, output](const std::string& prefix) {
                          host::HostContext host;
                          host.EnableProgress();
                          host.AddImage(indexed ? test::IndexedPicture(400, 300)
                                                : test::ColourPicture(400, 300));
                          pix::PPMSave options = test::SaveOptions(format, true);
                          ResultCode result;
                          Bytes written;
                          if (output == test::Output::kMemory) {
                            host.UseMemoryOutput(true);
                            result = host.Save(TheModule(), "", &options);
                            // The bytes are copied out so that memory and file output go through
                            // the same digest.
                            written.assign(host.output(), host.output() + host.outputSize());
                          } else {
                            result = host.Save(TheModule(), prefix + ".out", &options);
                            written = test::ReadFile(prefix + ".out");
                          }
                          return Digest(host, result, written);
                        }});
      }
    }
  }
  return jobs;
}

// The sequential pass must finish first: its digests are the expected values, and the threads read
// them without a lock.
TEST(Concurrency, ThreadsGetWhatSequentialCallsGet) {
  const std::vector<Job> jobs = Jobs();
  std::vector<std::string> expected;
  const std::string alone = test::ScratchPath("alone");
  for (const Job& job : jobs)
    expected.push_back(job.run(alone + job.name));

  constexpr int kThreads = 8;
  std::vector<std::string> prefixes;
  for (int t = 0; t < kThreads; ++t)
    prefixes.push_back(test::ScratchPath("thread" + std::to_string(t)));
  // Each thread walks the jobs from its own starting point, so that different exports overlap,
  // and notes every digest that differs from the sequential one.
  std::vector<std::vector<std::string>> differences(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the thread
    // runs. The rest is captured by reference and outlives the joins below.
    threads.emplace_back([&, t] {
      for (size_t i = 0; i < jobs.size(); ++i) {
        // With 59 jobs and 8 threads, thread 3 starts at 3 * 59 / 8 = 22 and wraps to job 0 at i =
        // 37. Multiplying before dividing keeps the starting points spread out.
        size_t j = (i + size_t(t) * jobs.size() / kThreads) % jobs.size();
        std::string digest = jobs[j].run(prefixes[t] + jobs[j].name);
        // Only thread t touches differences[t], and the outer vector already has its full size, so
        // no lock is needed.
        if (digest != expected[j]) differences[t].push_back(jobs[j].name + ": " + digest);
      }
    });
  }
  // All threads are joined before the differences are read, which also makes their writes visible
  // here.
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(differences[t], std::vector<std::string>()) << "on thread " << t;
  }
}

}  // namespace
