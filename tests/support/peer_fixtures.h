// The Netpbm files of tests/data/peer, written by the general tools (Pillow, netpbm,
// ImageMagick), each with the 32-bit pixels it decodes to (NAME.bgra).
#ifndef VORM_TESTS_SUPPORT_PEER_FIXTURES_H
#define VORM_TESTS_SUPPORT_PEER_FIXTURES_H

#include <ostream>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace test {

struct PeerFixture {
  std::string name;
  int32_t width;
  int32_t height;

  std::string path() const { return DataPath("peer/" + name); }
  Bytes bytes() const { return ReadFile(path()); }
  // width x height pixels, bytes blue, green, red, alpha.
  Bytes pixels() const { return ReadFile(path() + ".bgra"); }
};

std::vector<PeerFixture> PeerFixtures();

inline void PrintTo(const PeerFixture& f, std::ostream* os) {
  *os << f.name;
}

}  // namespace test

#endif
