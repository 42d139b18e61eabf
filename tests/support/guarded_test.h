// Tests on fixtures of guarded blocks: every block must keep its writes inside itself.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "support/guarded_block.h"

namespace quillex::testing {

using NamedBlock = std::pair<const char*, const GuardedBlock*>;

inline void ExpectGuardsIntact(std::initializer_list<NamedBlock> blocks) {
  for (const auto& [name, block] : blocks) {
    EXPECT_TRUE(block->GuardsIntact()) << "a write left the " << name << " block";
  }
}

// A test on a fixture that names its blocks in Blocks(); checked after every test.
template <typename Fixture>
class GuardedTest : public ::testing::Test, public Fixture {
 protected:
  void TearDown() override {
    for (const auto& [name, block] : this->Blocks()) {
      EXPECT_TRUE(block->GuardsIntact()) << "a write left the " << name << " block";
    }
  }
};

}  // namespace quillex::testing
