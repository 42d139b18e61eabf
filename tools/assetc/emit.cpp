// Writes the carried data as C++ definitions.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "assetc/assetc.h"

namespace quillex::assetc {
namespace {

// Writes each value as a decimal followed by a comma, starting a fresh indented line before every
// 20th value, so 45 values give lines of 20, 20 and 5, then a closing newline.
template <typename T>
void EmitNumbers(std::ostringstream& out, const std::vector<T>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    // The int cast makes uint8_t and int8_t values print as numbers rather than as characters.
    out << (i % 20 == 0 ? "\n    " : " ") << static_cast<int>(values[i]) << ",";
  }
  out << "\n";
}

// The size is pasted in as text, so it may be an expression such as "12 * 168"; the generated
// definition only compiles if the values do not outnumber it.
template <typename T>
void EmitArray(std::ostringstream& out, const char* type, const char* name, const char* size,
               const std::vector<T>& values) {
  out << "const " << type << " " << name << "[" << size << "] = {";
  EmitNumbers(out, values);
  out << "};\n\n";
}

// The record is width then height as little-endian 16-bit pairs, then the pixels: a 229 x 161
// picture starts 229, 0, 161, 0 and is declared with size "4 + 229 * 161".
void EmitSprite(std::ostringstream& out, const char* name, const SpriteData& sprite) {
  // Sized once, then filled: growing a 4-byte vector trips a false GCC 12 bounds warning.
  std::vector<uint8_t> record(4 + sprite.Pixels.size());
  record[0] = static_cast<uint8_t>(sprite.Width & 0xFF);
  record[1] = static_cast<uint8_t>(sprite.Width >> 8);
  record[2] = static_cast<uint8_t>(sprite.Height & 0xFF);
  record[3] = static_cast<uint8_t>(sprite.Height >> 8);
  std::copy(sprite.Pixels.begin(), sprite.Pixels.end(), record.begin() + 4);
  const std::string size =
      "4 + " + std::to_string(sprite.Width) + " * " + std::to_string(sprite.Height);
  EmitArray(out, "uint8_t", name, size.c_str(), record);
}

// Builds a C++ string literal: a backslash or double quote gets a backslash before it, and each
// '?' is written as "\?".
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    if (c == '?') {
      quoted += "\\?";  // no trigraphs, however unlikely
      continue;
    }
    quoted += c;
  }
  return quoted + "\"";
}

void EmitLines(std::ostringstream& out, const char* name, const std::vector<std::string>& lines) {
  out << "const char* const " << name << "[" << lines.size() << "] = {\n";
  for (const std::string& line : lines) out << "    " << Quoted(line) << ",\n";
  out << "};\n\n";
}

}  // namespace

// Emits everything in a fixed order inside namespace quillex::carried; the declared sizes are
// literal text, so they must agree with what the loaders accepted, such as 768 palette bytes for
// 256 colours of three values.
std::string EmitCarriedSource(const AssetSet& assets) {
  std::ostringstream out;
  out << "// Made by quillex-assetc from assets/. Edit the assets, not this file.\n";
  out << "#include \"carried/carried.h\"\n\nnamespace quillex::carried {\n\n";
  EmitArray(out, "uint8_t", "WorkPalette", "768",
            std::vector<uint8_t>(assets.Palette.begin(), assets.Palette.end()));
  EmitSprite(out, "Picture", assets.Picture);
  EmitSprite(out, "PointerSprite", assets.Pointer);
  EmitSprite(out, "FlagSprite", assets.Flag);
  EmitSprite(out, "PoleSprite", assets.Pole);
  EmitSprite(out, "PlateSprite", assets.Plate);
  EmitSprite(out, "ResultOverlay", assets.Overlay);
  EmitArray(out, "uint8_t", "BackgroundTile", "640", assets.Tile);
  EmitArray(out, "uint8_t", "FontGlyphs", "472", assets.Font.Glyphs);
  EmitArray(out, "uint16_t", "FontIndex", "95", assets.Font.Index);
  EmitArray(out, "uint8_t", "DigitGlyphs", "12 * 168", assets.DigitGlyphs);
  EmitArray(out, "int8_t", "SineTable", "91", assets.Sine);
  EmitArray(out, "uint8_t", "EdgeLevels", "155", assets.EdgeLevels);
  EmitLines(out, "GreetingsLines", assets.Lines.Greetings);
  EmitLines(out, "CreditsLines", assets.Lines.Credits);
  out << "const char* const TitleNotice = " << Quoted(assets.Lines.Notice) << ";\n";
  out << "const char* const BannerLine = " << Quoted(assets.Lines.Banner) << ";\n\n";
  out << "}  // namespace quillex::carried\n";
  return out.str();
}

}  // namespace quillex::assetc
