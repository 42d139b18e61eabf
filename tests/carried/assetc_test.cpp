// The asset compiler refuses a broken asset with one line naming the file and the rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/indexed_png.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace quillex {
namespace {

namespace fs = std::filesystem;

struct CompilerRun {
  int Status;
  std::string Output;  // standard output and error
};

// Each instance copies the source tree's assets into its own temporary directory, so every case
// breaks a fresh copy rather than the committed files.
class AssetCopy {
 public:
  AssetCopy() {
    fs::copy(fs::path(QUILLEX_SOURCE_DIR) / "assets", dir_.Path("assets"),
             fs::copy_options::recursive);
  }

  std::string Path(const std::string& name) const { return dir_.Path("assets/" + name); }

  // Runs the compiler on the copy, asking it to write out.cpp beside the assets directory.
  CompilerRun Compile() const {
    const testing::ChildRun run =
        testing::Run({QUILLEX_ASSETC, dir_.Path("assets"), dir_.Path("out.cpp")});
    return {run.code, run.out + run.err};
  }

 private:
  testing::TempDir dir_;
};

void ReplaceText(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = tools::ReadTextFile(path);
  const size_t at = text.find(from);
  // ASSERT_NE leaves only this helper, so a missing text records a failure and the file stays as
  // it was.
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  tools::WriteTextFile(path, text);
}

// Rewrites a PNG asset after `change` has had its pixels and palette.
void EditPng(const AssetCopy& copy, const std::string& name,
             const std::function<void(tools::IndexedImage&, tools::Palette6&)>& change) {
  tools::IndexedImage image = tools::ReadIndexedPng(copy.Path(name));
  tools::Palette6 palette = tools::ReadPaletteText(copy.Path("palette.txt"));
  change(image, palette);
  tools::WriteIndexedPng(copy.Path(name), image.Width, image.Height, image.Pixels, palette);
}

TEST(AssetCompiler, AcceptsTheCommittedAssets) {
  const AssetCopy copy;
  const CompilerRun run = copy.Compile();
  EXPECT_EQ(run.Status, 0) << run.Output;
  // A clean run must exit 0 and print no rule-broken line.
  EXPECT_EQ(run.Output.find("rule broken"), std::string::npos) << run.Output;
}

struct Breakage {
  const char* Name;
  std::function<void(const AssetCopy&)> Break;
  const char* Message;
};

TEST(AssetCompiler, RefusesABrokenAssetNamingFileAndRule) {
  const std::vector<Breakage> cases = {
      {"font.txt",
       [](const AssetCopy& c) {
         // Widens the first row of 'A' from five columns to six.
         ReplaceText(c.Path("font.txt"), "char A\n..#..\n", "char A\n..#...\n");
       },
       "'A' is 6 columns wide, must be 5"},
      {"font.txt",
       [](const AssetCopy& c) {
         // Lights the last of the six rows of 'x', which is not among the descenders.
         ReplaceText(c.Path("font.txt"), "char x\n....\n#..#\n.##.\n.##.\n#..#\n....",
                     "char x\n....\n#..#\n.##.\n.##.\n#..#\n#...");
       },
       "'x' lights row 5"},
      {"font.txt", [](const AssetCopy& c) { ReplaceText(c.Path("font.txt"), "char ~", "char }"); },
       "'}' is given twice"},
      {"lines.txt",
       [](const AssetCopy& c) { ReplaceText(c.Path("lines.txt"), "*** THE END ***", "THE END"); },
       "credits line 7 must be \"*** THE END ***\""},
      {"lines.txt",
       [](const AssetCopy& c) {
         // Adds 25 wide letters to the greetings line, pushing it past the limit the message
         // names.
         ReplaceText(c.Path("lines.txt"), "greetings: ", "greetings: Wwwwwwwwwwwwwwwwwwwwwwwww");
       },
       "more than 150"},
      {"palette.txt",
       [](const AssetCopy& c) {
         tools::Palette6 palette = tools::ReadPaletteText(c.Path("palette.txt"));
         // This is the red component of entry 253.
         palette[3 * 253] = 62;
         tools::WriteTextFile(c.Path("palette.txt"), tools::FormatPaletteText(palette));
       },
       "entry 253 must be 63 63 63"},
      {"tile.png",
       [](const AssetCopy& c) {
         const tools::Palette6 palette = tools::ReadPaletteText(c.Path("palette.txt"));
         // 620 = 31 * 20 pixels, all index 130, one column short.
         tools::WriteIndexedPng(c.Path("tile.png"), 31, 20, std::vector<uint8_t>(620, 130),
                                palette);
       },
       "size 31 x 20, must be 32 x 20"},
      {"tile.png",
       [](const AssetCopy& c) {
         EditPng(c, "tile.png", [](tools::IndexedImage& image, tools::Palette6&) {
           // Flips one pixel between 130 and 131, so it changes whatever its value was.
           image.Pixels[100] = image.Pixels[100] == 130 ? 131 : 130;
         });
       },
       "appears"},
      {"pointer.png",
       [](const AssetCopy& c) {
         // pointer.png is 9 wide, so index 4 * 9 + 3 is column 3 of row 4, the (3, 4) in the
         // message.
         EditPng(c, "pointer.png",
                 [](tools::IndexedImage& image, tools::Palette6&) { image.Pixels[4 * 9 + 3] = 1; });
       },
       "colour 1 at (3, 4)"},
      {"pole.png",
       [](const AssetCopy& c) {
         EditPng(c, "pole.png", [](tools::IndexedImage&, tools::Palette6& palette) {
           // XOR 8 always changes the red of entry 97 in the PNG's own palette, while palette.txt
           // keeps the old value.
           palette[3 * 97] = static_cast<uint8_t>(palette[3 * 97] ^ 8);
         });
       },
       "PLTE entry 97 differs"},
  };
  // Each case gets its own copy, and the trace names the case in any failure.
  for (const Breakage& breakage : cases) {
    SCOPED_TRACE(std::string(breakage.Name) + ": " + breakage.Message);
    const AssetCopy copy;
    breakage.Break(copy);
    const CompilerRun run = copy.Compile();
    EXPECT_NE(run.Status, 0);
    const std::string prefix = "assets/" + std::string(breakage.Name) + ": rule broken: ";
    EXPECT_NE(run.Output.find(prefix), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find(breakage.Message), std::string::npos) << run.Output;
    // A refused run must leave no out.cpp behind, since this path is the output the compiler was
    // given.
    EXPECT_FALSE(fs::exists(copy.Path("../out.cpp")));
  }
}

TEST(AssetCompiler, StopsOnAMissingOrUnreadableAsset) {
  for (const char* name : {"palette.txt", "picture.png", "pointer.png", "flag.png", "pole.png",
                           "plate.png", "overlay.png", "tile.png", "font.txt", "lines.txt"}) {
    SCOPED_TRACE(name);
    const AssetCopy copy;
    fs::remove(copy.Path(name));
    const CompilerRun run = copy.Compile();
    EXPECT_NE(run.Status, 0);
    // A missing file must produce exactly this one line and nothing else.
    EXPECT_EQ(run.Output, "assets/" + std::string(name) + ": missing\n");
    EXPECT_FALSE(fs::exists(copy.Path("../out.cpp")));
  }
  const AssetCopy copy;
  std::string bytes = tools::ReadTextFile(copy.Path("plate.png"));
  // Cutting plate.png to half its bytes makes it unreadable rather than missing. The rfind at 0
  // checks that the output starts with the prefix.
  tools::WriteTextFile(copy.Path("plate.png"), bytes.substr(0, bytes.size() / 2));
  const CompilerRun run = copy.Compile();
  EXPECT_NE(run.Status, 0);
  EXPECT_EQ(run.Output.rfind("assets/plate.png: rule broken: ", 0), 0u) << run.Output;
  EXPECT_FALSE(fs::exists(copy.Path("../out.cpp")));
}

}  // namespace
}  // namespace quillex
