// quillex-assetc: compiles assets/ into the carried data, or refuses with one line naming the
// asset and the rule it breaks.
//
//   quillex-assetc ASSETS_DIR OUTPUT.cpp   compile
//   quillex-assetc --sync-palette ASSETS_DIR   rewrite every PNG's PLTE from palette.txt
#include <cstdio>
#include <filesystem>
#include <string>

#include "assetc/assetc.h"

namespace quillex::assetc {

void Refuse(const std::string& asset, const std::string& rule) {
  throw RuleBroken("assets/" + asset + ": rule broken: " + rule);
}

void RequirePresent(const std::string& dir, const std::string& asset) {
  if (!std::filesystem::is_regular_file(dir + "/" + asset)) {
    throw RuleBroken("assets/" + asset + ": missing");
  }
}

namespace {

AssetSet LoadAll(const std::string& dir) {
  AssetSet assets;
  assets.Palette = LoadPalette(dir);
  LoadSprites(dir, assets);
  assets.Tile = LoadTile(dir, assets.Palette);
  assets.Font = LoadFont(dir);
  assets.Lines = LoadLines(dir, assets.Font);
  assets.Sine = MakeSineTable();
  assets.EdgeLevels = MakeEdgeLevels();
  assets.DigitGlyphs = MakeDigitGlyphs();
  return assets;
}

// Writes only when the text changed, so an unchanged asset set rebuilds nothing downstream.
void WriteIfChanged(const std::string& path, const std::string& text) {
  if (std::filesystem::exists(path) && tools::ReadTextFile(path) == text) return;
  const std::string temporary = path + ".tmp";
  tools::WriteTextFile(temporary, text);
  std::filesystem::rename(temporary, path);
}

void SyncPalette(const std::string& dir) {
  const tools::Palette6 palette = LoadPalette(dir);
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".png") continue;
    const tools::IndexedImage image = tools::ReadIndexedPng(entry.path().string());
    tools::WriteIndexedPng(entry.path().string(), image.Width, image.Height, image.Pixels, palette);
    std::printf("rewrote %s\n", entry.path().string().c_str());
  }
}

}  // namespace
}  // namespace quillex::assetc

int main(int argc, char** argv) {
  using namespace quillex;
  try {
    if (argc == 3 && std::string(argv[1]) == "--sync-palette") {
      assetc::SyncPalette(argv[2]);
      return 0;
    }
    if (argc != 3) {
      std::fprintf(stderr,
                   "usage: quillex-assetc ASSETS_DIR OUTPUT.cpp\n"
                   "       quillex-assetc --sync-palette ASSETS_DIR\n");
      return 2;
    }
    const assetc::AssetSet assets = assetc::LoadAll(argv[1]);
    assetc::WriteIfChanged(argv[2], assetc::EmitCarriedSource(assets));
    return 0;
  } catch (const assetc::RuleBroken& error) {
    std::fprintf(stderr, "%s\n", error.what());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quillex-assetc: %s\n", error.what());
  }
  return 1;
}
