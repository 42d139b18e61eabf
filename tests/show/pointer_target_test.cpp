// Where the pointer goes after it arrives: the newest greeting, a credit line, or anywhere.
#include <gtest/gtest.h>

#include <string>

#include "show_fixture.h"

namespace quillex::testing {
namespace {

// Which formula the expected target is worked out with, once ChooseNewTarget has run.
enum class Rule { NextGreeting, CreditLine, Anywhere };

// The two windows' state before the choice, and the rule expected to win.
struct TargetCase {
  const char* name;
  bool greetingsOpen;
  int16_t greetingsShown;
  bool creditsOpen;
  int16_t creditsShown;
  Rule rule;
};

// Greetings at (158, 109), 158 wide, lines 0..7; Credits at (4, 3), 180 wide.
TEST(PointerTarget, TheFirstRuleThatAppliesWins) {
  const TargetCase cases[] = {
      {"first greeting to come", true, 0, false, 0, Rule::NextGreeting},
      {"last greeting to come", true, 7, false, 0, Rule::NextGreeting},
      {"greetings before credits", true, 3, true, 4, Rule::NextGreeting},
      {"every greeting shown", true, 8, false, 0, Rule::Anywhere},
      {"greetings closed", false, 2, false, 0, Rule::Anywhere},
      {"credit line 4 from the third reveal", false, 0, true, 3, Rule::CreditLine},
      {"credit line 4 up to the sixth", true, 8, true, 6, Rule::CreditLine},
      {"too early for the credits", false, 0, true, 2, Rule::Anywhere},
      {"every credit shown", false, 0, true, 7, Rule::Anywhere},
      {"credits closed", false, 0, false, 4, Rule::Anywhere},
  };
  for (const TargetCase& c : cases) {
    // Each case runs with and without a pending close, because a close already pending must
    // survive the other rules.
    for (const bool pendingBefore : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (pendingBefore ? ", close pending" : ""));
      ShowFixture rig;
      Show& show = *rig.show;
      show.GreetingsWindow.Alive = c.greetingsOpen;
      show.GreetingsWindow.X = 158;
      show.GreetingsWindow.Y = 109;
      show.GreetingsWindow.Width = 158;
      show.GreetingsWindow.LastIndex = 7;
      show.GreetingsWindow.Shown = c.greetingsShown;
      show.CreditsWindow.Alive = c.creditsOpen;
      show.CreditsWindow.X = 4;
      show.CreditsWindow.Y = 3;
      show.CreditsWindow.Width = 180;
      show.CreditsWindow.LastIndex = 6;
      show.CreditsWindow.Shown = c.creditsShown;
      show.pointer.ClosePending = pendingBefore;
      // Both generators get the same seed, so the replay makes the same draws in the same order.
      show.random.Seed(4242);
      RandomSource replay;
      replay.Seed(4242);

      show.ChooseNewTarget();

      int x = 0, y = 0;
      switch (c.rule) {
        case Rule::NextGreeting:
          x = 158 + replay.Random(150);
          // With 3 greetings shown, y is 109 + 20 + 24 = 153.
          y = 109 + 20 + 8 * c.greetingsShown;
          break;
        case Rule::CreditLine:
          x = 4 + replay.Random(180);
          y = 3 + 52;
          break;
        case Rule::Anywhere:
          x = replay.Random(300) + 8;
          y = replay.Random(180) + 4;
          break;
      }
      EXPECT_EQ(show.pointer.TargetX.load(), x);
      EXPECT_EQ(show.pointer.TargetY.load(), y);
      // Equal states show that the choice drew exactly as many numbers as the reference.
      EXPECT_EQ(show.random.State(), replay.State());
      // Only Anywhere sets a pending close; the other rules leave the flag as it was.
      EXPECT_EQ(show.pointer.ClosePending.load(), c.rule == Rule::Anywhere || pendingBefore);
    }
  }
}

}  // namespace
}  // namespace quillex::testing
