// The text lines the windows and screens show.
#include <gtest/gtest.h>

#include <string>

#include "carried/carried.h"

namespace quillex::carried {
namespace {

bool IsCredit(const std::string& line) {
  // The C++ literal is space, two backslashes, space, and a credit needs text on both sides of it.
  const size_t at = line.find(" \\\\ ");
  // For example, a six-character line of a letter, the separator and a letter finds it at 1, and 1
  // + 4 = 5 < 6, so it counts.
  return at != std::string::npos && at > 0 && at + 4 < line.size();
}

TEST(CreditsLines, AreTheFixedLinesAroundTheAuthor) {
  EXPECT_STREQ(CreditsLines[0], "100% of code by");
  EXPECT_TRUE(IsCredit(CreditsLines[1])) << CreditsLines[1];
  EXPECT_STREQ(CreditsLines[2], "");
  EXPECT_STREQ(CreditsLines[3], "Quillex is dedicated to ...");
  EXPECT_STREQ(CreditsLines[4], "... my PC's mouse (S/N 9292530)");
  EXPECT_STREQ(CreditsLines[5], "");
  EXPECT_STREQ(CreditsLines[6], "*** THE END ***");
}

TEST(GreetingsLines, SevenHandlesWithGroupsThenOneAlone) {
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(IsCredit(GreetingsLines[i])) << GreetingsLines[i];
  EXPECT_NE(std::string(GreetingsLines[7]), "");
  // The eighth greeting must be nonempty and hold no backslash, so it is not credit-shaped.
  EXPECT_EQ(std::string(GreetingsLines[7]).find('\\'), std::string::npos);
}

TEST(ScreenLines, NoticeAndBannerAreThere) {
  EXPECT_NE(std::string(TitleNotice), "");
  EXPECT_NE(std::string(BannerLine).find("Quillex"), std::string::npos);
}

}  // namespace
}  // namespace quillex::carried
