// Tests on fixtures of guarded blocks: every block must keep its writes inside itself.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "support/guarded_block.h"

namespace quillex::testing {

inline void ExpectGuardIntact(const NamedBlock& named) {
  EXPECT_TRUE(named.second->GuardsIntact()) << "a write left the " << named.first << " block";
}

inline void ExpectGuardsIntact(std::initializer_list<NamedBlock> blocks) {
  for (const NamedBlock& named : blocks) ExpectGuardIntact(named);
}

// A test on a fixture that names its blocks in Blocks(); checked after every test.
template <typename Fixture>
class GuardedTest : public ::testing::Test, public Fixture {
 protected:
  void TearDown() override {
    for (const NamedBlock& named : this->Blocks()) ExpectGuardIntact(named);
  }
};

}  // namespace quillex::testing
