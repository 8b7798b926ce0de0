/*
 * Reads the fixture list from an index of names and sizes.
 */
#include "support/peer_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace test {

std::vector<PeerFixture> PeerFixtures() {
  std::vector<PeerFixture> fixtures;
  std::ifstream index(DataPath("peer/index.txt"));
  PeerFixture f;
  // Stops at the end or at the first incomplete entry.
  while (index >> f.name >> f.width >> f.height)
    fixtures.push_back(f);
  if (fixtures.empty()) ADD_FAILURE() << "no peer fixtures in " << DataPath("peer/index.txt");
  return fixtures;
}

}  // namespace test
