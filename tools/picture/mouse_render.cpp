// Renders the show's main picture: a two-button computer mouse seen from above at an angle,
// its cable curling away, on a transparent background. A small signed-distance ray marcher
// with a cool key light, a warm fill, soft shadows and plastic highlights; each pixel is
// supersampled, and a pixel becomes opaque when at least half of its samples hit the mouse.
// The colours are then matched to the picture entries of the show's palette, with a gentle
// error diffusion that never spills into the transparent surround.
//
// Usage: quillex-picture-gen <palette.txt> <out picture.png> [preview.png]
// The preview, if asked for, is the same picture in RGB at three times the size.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/indexed_png.h"
#include "picture/vec.h"

namespace {

using quillex::tools::Palette6;

constexpr int kWidth = 229, kHeight = 161;
constexpr int kSamples = 4;  // per axis
constexpr uint8_t kTransparent = 255;
constexpr int kFirstColour = 2, kLastColour = 203;

// ---- Scene, in mouse coordinates: x to the right, y forward (buttons), z up, ground z = 0.

enum class Material { Shell, Base, Button, Groove, Cable };

float SmoothMax(float a, float b, float k) {
  const float h = std::clamp(0.5f - 0.5f * (b - a) / k, 0.0f, 1.0f);
  return std::lerp(b, a, h) + k * h * (1.0f - h);
}

float SmoothMin(float a, float b, float k) {
  return -SmoothMax(-a, -b, k);
}

// The footprint: a rounded rectangle, narrower toward the buttons like a pear.
float Footprint(Vec3 p) {
  const float taper = 1.0f + 0.16f * std::clamp(p.Y + 0.1f, 0.0f, 1.0f);
  const float x = std::fabs(p.X) * taper, y = std::fabs(p.Y + 0.0f);
  const float r = 0.2f;
  const float qx = x - (0.29f - r), qy = y - (0.5f - r);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The domed top: a flattened ellipsoid whose crown sits behind the middle, under the palm.
float Dome(Vec3 p) {
  const Vec3 c{0.0f, -0.12f, -0.52f}, r{0.62f, 1.0f, 0.86f};
  const Vec3 q = (p - c) / r;
  return (Length(q) - 1.0f) * 0.62f;
}

float Shell(Vec3 p) {
  float d = SmoothMax(Footprint(p), Dome(p), 0.07f);
  d = SmoothMax(d, 0.012f - p.Z, 0.03f);
  return d;
}

constexpr float kButtonLine = 0.1f;
constexpr float kLip = 0.07f;  // where the top shell meets the darker base

// Grooves are cut only into a thin skin, so they read as seams, not as saws through the body.
float Seams(Vec3 p, float shell) {
  const float across = std::max(std::fabs(p.Y - kButtonLine) - 0.011f, 0.12f - p.Z);
  const float middle = std::max(std::fabs(p.X) - 0.01f, kButtonLine - p.Y);
  const float lip = std::fabs(p.Z - kLip) - 0.005f;
  const float cut = std::min({across, std::max(middle, 0.1f - p.Z), lip});
  return std::max(cut, -shell - 0.012f);
}

// The cable: a tube along a smooth path, from the nose of the mouse over the ground.
struct Cable {
  std::vector<Vec3> Points;
  float Radius = 0.019f;
  Vec3 Low, High;  // bounding box, grown by the radius
};

Vec3 CatmullRom(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (b * 2.0f + (c - a) * t + (a * 2.0f - b * 5.0f + c * 4.0f - d) * t2 +
          (b * 3.0f - a - c * 3.0f + d) * t3) *
         0.5f;
}

Cable MakeCable() {
  const std::vector<Vec3> keys = {
      {0.0f, 0.4f, 0.07f},   {0.0f, 0.5f, 0.065f},   {0.0f, 0.62f, 0.035f},  {0.04f, 0.78f, 0.024f},
      {0.16f, 0.9f, 0.024f}, {0.34f, 0.96f, 0.024f}, {0.42f, 1.08f, 0.024f}, {0.58f, 1.26f, 0.024f},
      {0.85f, 1.4f, 0.024f}, {1.15f, 1.5f, 0.024f},  {1.6f, 1.55f, 0.024f}};
  Cable cable;
  for (size_t i = 1; i + 2 < keys.size(); ++i)
    for (int s = 0; s < 12; ++s)
      cable.Points.push_back(
          CatmullRom(keys[i - 1], keys[i], keys[i + 1], keys[i + 2], static_cast<float>(s) / 12));
  cable.Points.push_back(keys[keys.size() - 2]);
  cable.Low = cable.High = cable.Points[0];
  for (const Vec3& q : cable.Points) {
    cable.Low = Min(cable.Low, q);
    cable.High = Max(cable.High, q);
  }
  const Vec3 grow{cable.Radius, cable.Radius, cable.Radius};
  cable.Low = cable.Low - grow;
  cable.High = cable.High + grow;
  return cable;
}

const Cable& TheCable() {
  static const Cable cable = MakeCable();
  return cable;
}

float CableDistance(Vec3 p) {
  const Cable& c = TheCable();
  const float box = Length(Max(Max(c.Low - p, p - c.High), Vec3{}));
  if (box > 0.05f) return box;
  float best = 1e9f;
  for (size_t i = 0; i + 1 < c.Points.size(); ++i) {
    const Vec3 a = c.Points[i], ab = c.Points[i + 1] - a;
    const float t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, Length(p - (a + ab * t)));
  }
  return best - c.Radius;
}

float Body(Vec3 p) {
  const float shell = Shell(p);
  return std::max(shell, -Seams(p, shell));
}

float Scene(Vec3 p) {
  return SmoothMin(Body(p), CableDistance(p), 0.012f);
}

Material MaterialAt(Vec3 p) {
  const float shell = Shell(p);
  if (CableDistance(p) < std::max(shell, -Seams(p, shell))) return Material::Cable;
  if (-Seams(p, shell) > shell + 0.001f) return Material::Groove;
  if (p.Y > kButtonLine && p.Z > 0.1f) return Material::Button;
  return p.Z < kLip ? Material::Base : Material::Shell;
}

Vec3 NormalAt(Vec3 p) {
  constexpr float e = 0.0015f;
  const Vec3 a{e, -e, -e}, b{-e, -e, e}, c{-e, e, -e}, d{e, e, e};
  return Normalize(a * Scene(p + a) + b * Scene(p + b) + c * Scene(p + c) + d * Scene(p + d));
}

// Sphere tracing; the smooth operators stretch distances a little, hence the shortened step.
bool March(Vec3 origin, Vec3 dir, Vec3& hit) {
  float t = 0.0f;
  for (int i = 0; i < 400 && t < 8.0f; ++i) {
    const Vec3 p = origin + dir * t;
    const float d = Scene(p);
    if (d < 0.0004f) {
      hit = p;
      return true;
    }
    t += d * 0.8f;
  }
  return false;
}

float SoftShadow(Vec3 p, Vec3 toLight) {
  float light = 1.0f, t = 0.02f;
  for (int i = 0; i < 64 && t < 2.0f; ++i) {
    const float d = Scene(p + toLight * t);
    if (d < 0.0005f) return 0.0f;
    light = std::min(light, 10.0f * d / t);
    t += std::clamp(d, 0.005f, 0.1f);
  }
  return std::clamp(light, 0.0f, 1.0f);
}

float Occlusion(Vec3 p, Vec3 n) {
  float blocked = 0.0f, weight = 1.0f;
  for (int i = 1; i <= 5; ++i) {
    const float h = 0.012f * static_cast<float>(i * i);
    blocked += (h - Scene(p + n * h)) * weight;
    weight *= 0.6f;
  }
  return std::clamp(1.0f - 4.0f * blocked, 0.0f, 1.0f);
}

// ---- Lights and surfaces. The key light is cool and comes from the upper left of the
// picture; a dim warm fill from the right keeps the shadow side from going flat.

// Set from the camera, so that "upper left" means upper left in the picture.
Vec3 KeyDir, FillDir;
const Vec3 kKeyColour{0.95f, 0.98f, 1.05f};
const Vec3 kFillColour{0.24f, 0.21f, 0.18f};
const Vec3 kSkyColour{0.2f, 0.21f, 0.24f};

struct Surface {
  Vec3 Albedo;
  float Gloss, Shine;  // specular strength and exponent
};

Surface SurfaceOf(Material m) {
  switch (m) {
    case Material::Button:
      return {{0.5f, 0.5f, 0.52f}, 0.35f, 40.0f};
    case Material::Base:
      return {{0.36f, 0.36f, 0.37f}, 0.2f, 20.0f};
    case Material::Groove:
      return {{0.22f, 0.22f, 0.23f}, 0.05f, 8.0f};
    case Material::Cable:
      return {{0.09f, 0.09f, 0.1f}, 0.5f, 60.0f};
    default:
      return {{0.56f, 0.55f, 0.53f}, 0.3f, 30.0f};
  }
}

Vec3 Shade(Vec3 p, Vec3 view) {
  const Vec3 n = NormalAt(p);
  const Surface s = SurfaceOf(MaterialAt(p));
  const float ao = Occlusion(p, n);
  const float key = std::max(Dot(n, KeyDir), 0.0f) * SoftShadow(p + n * 0.002f, KeyDir);
  const float fill = std::max(Dot(n, FillDir), 0.0f);
  const float sky = (0.55f + 0.45f * n.Z) * ao;
  Vec3 c = s.Albedo * (kKeyColour * key + kFillColour * fill + kSkyColour * sky);
  const Vec3 half = Normalize(KeyDir - view);
  const float specular =
      std::pow(std::max(Dot(n, half), 0.0f), s.Shine) * s.Gloss * (key > 0 ? 1 : 0);
  const float sheen = 0.06f * std::pow(std::max(Dot(n, half), 0.0f), 4.0f) * ao;
  c = c + kKeyColour * (specular + sheen);
  return c;
}

// ---- Camera: behind and to the right of the mouse, looking down at it.

struct Camera {
  Vec3 Eye, Forward, Right, Up;
  float Scale = 1, OriginX = 0, OriginY = 0;  // pixels per image-plane unit, plane origin

  Vec3 Ray(float px, float py) const {
    const float u = (px - OriginX) / Scale, v = (py - OriginY) / Scale;
    return Normalize(Forward + Right * u - Up * v);
  }
};

Camera MakeCamera() {
  constexpr float yaw = -0.85f, pitch = 1.0f, distance = 3.2f;
  const Vec3 target{0.0f, 0.2f, 0.1f};
  const Vec3 back{std::sin(yaw) * std::cos(pitch), -std::cos(yaw) * std::cos(pitch),
                  std::sin(pitch)};
  Camera cam;
  cam.Eye = target + back * distance;
  cam.Forward = -back;
  cam.Right = Normalize(Cross(cam.Forward, {0, 0, 1}));
  cam.Up = Cross(cam.Right, cam.Forward);
  return cam;
}

// Frames the body (cable aside) so that its right edge and its bottom sit at the given
// pixel column and row, and it fits in the given width and height.
void FitCamera(Camera& cam, float right, float bottom, float width, float height) {
  float lo = 1e9f, hi = -1e9f, top = 1e9f, low = -1e9f;
  Camera probe = cam;
  probe.Scale = 400.0f;
  for (int y = 0; y < 400; y += 2)
    for (int x = 0; x < 400; x += 2) {
      Vec3 hit;
      if (!March(probe.Eye, probe.Ray(static_cast<float>(x) - 200, static_cast<float>(y) - 200),
                 hit) ||
          MaterialAt(hit) == Material::Cable)
        continue;
      const float u = (static_cast<float>(x) - 200) / 400, v = (static_cast<float>(y) - 200) / 400;
      lo = std::min(lo, u), hi = std::max(hi, u);
      top = std::min(top, v), low = std::max(low, v);
    }
  cam.Scale = std::min(width / (hi - lo), height / (low - top));
  cam.OriginX = right - hi * cam.Scale;
  cam.OriginY = bottom - low * cam.Scale;
}

// ---- Rendering and colour matching.

struct Sampled {
  std::vector<Vec3> Colour;  // display values 0..1, gamma applied
  std::vector<float> Cover;  // fraction of samples on the mouse
};

Sampled Render(const Camera& cam) {
  Sampled out;
  out.Colour.resize(kWidth * kHeight);
  out.Cover.resize(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Vec3 sum;
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples;
          const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples;
          const Vec3 dir = cam.Ray(px, py);
          Vec3 hit;
          if (!March(cam.Eye, dir, hit)) continue;
          const Vec3 c = Shade(hit, dir);
          sum = sum + Vec3{std::pow(std::clamp(c.X, 0.0f, 1.0f), 1 / 2.2f),
                           std::pow(std::clamp(c.Y, 0.0f, 1.0f), 1 / 2.2f),
                           std::pow(std::clamp(c.Z, 0.0f, 1.0f), 1 / 2.2f)};
          ++hits;
        }
      const size_t i = static_cast<size_t>(y * kWidth + x);
      out.Cover[i] = static_cast<float>(hits) / (kSamples * kSamples);
      if (hits > 0) out.Colour[i] = sum * (1.0f / static_cast<float>(hits));
    }
  return out;
}

// Squared distance in DAC units, weighted roughly as the eye weighs the components.
float Distance(Vec3 a, const Palette6& pal, int index) {
  const float dr = a.X - pal[static_cast<size_t>(3 * index)];
  const float dg = a.Y - pal[static_cast<size_t>(3 * index + 1)];
  const float db = a.Z - pal[static_cast<size_t>(3 * index + 2)];
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

int Nearest(Vec3 target, const Palette6& pal) {
  int best = kFirstColour;
  for (int i = kFirstColour; i <= kLastColour; ++i)
    if (Distance(target, pal, i) < Distance(target, pal, best)) best = i;
  return best;
}

// Display 0..1 onto the picture's brightness range, from near black to the palest entry.
Vec3 ToDac(Vec3 display) {
  auto dac = [](float v) { return 3.0f + 56.0f * v; };
  return {dac(display.X), dac(display.Y), dac(display.Z)};
}

std::vector<uint8_t> Quantise(const Sampled& s, const Palette6& pal, float diffusion) {
  std::vector<uint8_t> out(kWidth * kHeight, kTransparent);
  std::vector<Vec3> target(kWidth * kHeight);
  auto opaque = [&](int x, int y) {
    return x >= 0 && x < kWidth && y < kHeight &&
           s.Cover[static_cast<size_t>(y * kWidth + x)] >= 0.5f;
  };
  for (size_t i = 0; i < target.size(); ++i) target[i] = ToDac(s.Colour[i]);
  for (int y = 0; y < kHeight; ++y) {
    const bool leftward = (y & 1) != 0;  // serpentine, so the error does not drift one way
    for (int k = 0; k < kWidth; ++k) {
      const int x = leftward ? kWidth - 1 - k : k;
      if (!opaque(x, y)) continue;
      const size_t i = static_cast<size_t>(y * kWidth + x);
      const int index = Nearest(target[i], pal);
      out[i] = static_cast<uint8_t>(index);
      const Vec3 err =
          (target[i] - Vec3{static_cast<float>(pal[static_cast<size_t>(3 * index)]),
                            static_cast<float>(pal[static_cast<size_t>(3 * index + 1)]),
                            static_cast<float>(pal[static_cast<size_t>(3 * index + 2)])}) *
          diffusion;
      const int ahead = leftward ? -1 : 1;
      const struct {
        int Dx, Dy;
        float W;
      } spread[] = {{ahead, 0, 7}, {-ahead, 1, 3}, {0, 1, 5}, {ahead, 1, 1}};
      for (const auto& to : spread)
        if (opaque(x + to.Dx, y + to.Dy))
          target[static_cast<size_t>((y + to.Dy) * kWidth + x + to.Dx)] =
              target[static_cast<size_t>((y + to.Dy) * kWidth + x + to.Dx)] + err * (to.W / 16);
    }
  }
  return out;
}

void WritePreview(const char* path, const std::vector<uint8_t>& pixels, const Palette6& pal) {
  constexpr int zoom = 3;
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth * kHeight * zoom * zoom * 3));
  for (int y = 0; y < kHeight * zoom; ++y)
    for (int x = 0; x < kWidth * zoom; ++x) {
      const int index = pixels[static_cast<size_t>((y / zoom) * kWidth + x / zoom)];
      const bool checker = ((x / 12) + (y / 12)) % 2 != 0;
      for (int c = 0; c < 3; ++c)
        rgb[static_cast<size_t>((y * kWidth * zoom + x) * 3 + c)] =
            index == kTransparent
                ? static_cast<uint8_t>(checker ? 90 : 110)
                : quillex::tools::Widen6To8(pal[static_cast<size_t>(3 * index + c)]);
    }
  quillex::tools::WriteRgbPng(path, kWidth * zoom, kHeight * zoom, rgb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <palette.txt> <out picture.png> [preview.png]\n", argv[0]);
    return 2;
  }
  try {
    const Palette6 pal = quillex::tools::ReadPaletteText(argv[1]);
    Camera cam = MakeCamera();
    KeyDir = Normalize(cam.Right * -0.7f + cam.Up * 0.8f - cam.Forward * 0.6f);
    FillDir = Normalize(cam.Right * 0.9f - cam.Up * 0.1f - cam.Forward * 0.3f);
    FitCamera(cam, 206.0f, 156.0f, 186.0f, 150.0f);
    const std::vector<uint8_t> pixels = Quantise(Render(cam), pal, 0.6f);
    int opaque = 0, minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (pixels[static_cast<size_t>(y * kWidth + x)] != kTransparent) {
          ++opaque;
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    std::printf("opaque %d of %d (transparent %d); columns %d..%d, rows %d..%d\n", opaque,
                kWidth * kHeight, kWidth * kHeight - opaque, minX, maxX, minY, maxY);
    // The show relies on the mouse staying inside this box; a camera change must not move it.
    if (minX < 12 || maxX > 206 || minY < 0 || maxY > 157) {
      std::fprintf(stderr, "the mouse leaves columns 12..206, rows 0..157\n");
      return 1;
    }
    quillex::tools::WriteIndexedPng(argv[2], kWidth, kHeight, pixels, pal);
    if (argc > 3) WritePreview(argv[3], pixels, pal);
  } catch (const quillex::tools::AssetError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
