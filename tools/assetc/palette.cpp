// The palette: 256 six-bit colours, of which the show fixes the interface colours and a few
// picture colours that its tables depend on (carried/colours.h holds their values).
#include "assetc/assetc.h"
#include "carried/colours.h"

namespace quillex::assetc {

tools::Palette6 LoadPalette(const std::string& dir) {
  const std::string name = "palette.txt";
  RequirePresent(dir, name);
  tools::Palette6 palette{};
  try {
    palette = tools::ReadPaletteText(dir + "/" + name);
  } catch (const tools::AssetError& error) {
    Refuse(name, error.what());
  }
  for (const colours::PinnedColour& p : colours::Pinned) {
    const size_t at = static_cast<size_t>(p.Index) * 3;
    if (palette[at] != p.R || palette[at + 1] != p.G || palette[at + 2] != p.B) {
      Refuse(name, "entry " + std::to_string(p.Index) + " must be " + std::to_string(p.R) + " " +
                       std::to_string(p.G) + " " + std::to_string(p.B));
    }
  }
  return palette;
}

}  // namespace quillex::assetc
