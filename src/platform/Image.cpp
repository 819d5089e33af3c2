/*
 * Stores pixels as bytes but computes with float colours, converting through ToPixel and ToColor.
 * Single-pixel reads and writes share one bounds test, which also guards the index arithmetic.
 */
#include "platform/Image.h"

#include <algorithm>

namespace cascade {

namespace {
uint8_t ToByte(float v) {
  // Adding 0.5 rounds to nearest: 0.5 becomes 128. Clamping first keeps the cast within a byte.
  return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

Image::Image(int width, int height, Color fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), ToPixel(fill));
}

Pixel Image::ToPixel(Color c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color Image::ToColor(Pixel p) {
  return {p.r / 255.f, p.g / 255.f, p.b / 255.f, p.a / 255.f};
}

Pixel Image::Get(int x, int y) const {
  if (!Inside(x, y)) return {};
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

Color Image::GetColor(int x, int y) const {
  return ToColor(Get(x, y));
}

void Image::Set(int x, int y, Pixel p) {
  if (Inside(x, y)) pixels_[static_cast<size_t>(y) * width_ + x] = p;
}

void Image::Set(int x, int y, Color c) {
  Set(x, y, ToPixel(c));
}

void Image::Blend(int x, int y, Color c) {
  if (!Inside(x, y)) return;
  float sa = std::clamp(c.a, 0.f, 1.f);
  if (sa <= 0) return;
  Color d = GetColor(x, y);
  float da = d.a * (1 - sa);
  // At least sa, which is above 0 here, so the divisions below are defined. Half-transparent white
  // over opaque black gives sa 0.5, da 0.5, oa 1 and a mid grey.
  float oa = sa + da;
  Color out{(c.r * sa + d.r * da) / oa, (c.g * sa + d.g * da) / oa, (c.b * sa + d.b * da) / oa, oa};
  Set(x, y, out);
}

void Image::Fill(Color c) {
  std::fill(pixels_.begin(), pixels_.end(), ToPixel(c));
}

}  // namespace cascade
