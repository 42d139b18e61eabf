#include "monitor/sharp_scaling.h"

#include <algorithm>

namespace quillex::host {

std::vector<Tap> ScaleTaps(int sourceSize, int outputSize, Filter filter) {
  std::vector<Tap> taps(static_cast<size_t>(std::max(outputSize, 0)), Tap{0, 0});
  if (sourceSize <= 0 || outputSize <= 0) return taps;
  if (filter == Filter::Nearest || outputSize < sourceSize) {
    for (int o = 0; o < outputSize; ++o) {
      taps[o].first = static_cast<int>(int64_t{o} * sourceSize / outputSize);
    }
    return taps;
  }
  // Whole-block magnification to `prescaled` pixels, then a linear step to the output. The
  // centre of output pixel o lies at c = (o + 1/2) * prescaled / outputSize - 1/2 in prescaled
  // pixels; kept as the fraction numerator / (2 * outputSize) to stay exact.
  const int64_t block = outputSize / sourceSize;
  const int64_t prescaled = block * sourceSize;
  const int64_t denominator = 2 * int64_t{outputSize};
  for (int o = 0; o < outputSize; ++o) {
    const int64_t numerator = (2 * int64_t{o} + 1) * prescaled - outputSize;
    if (numerator <= 0) continue;  // left of the first centre: the first pixel alone
    const int64_t at = numerator / denominator;
    const int64_t fraction = numerator % denominator;
    const int first = static_cast<int>(at / block);
    const bool sameSource = (at + 1) / block == first || first + 1 >= sourceSize;
    taps[o].first = first;
    taps[o].weight = sameSource ? 0 : static_cast<int>(fraction * 256 / denominator);
  }
  return taps;
}

}  // namespace quillex::host
