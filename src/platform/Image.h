#pragma once
// A plain RGBA8 pixel buffer with straight (not premultiplied) alpha. Sprites are painted into it;
// the SDL layer uploads it as a texture or writes it to a file.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace cascade {

/// One pixel, bytes in memory order r, g, b, a (SDL's RGBA32 layout on any endianness).
struct Pixel {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Pixel&) const = default;
};

/// A width × height grid of pixels, row by row from the top left. Reads outside the grid give a
/// transparent pixel; writes outside it are ignored, so painters need not clip.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Color fill = Color::Clear());

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  /// Bytes per row.
  int Pitch() const { return width_ * 4; }
  /// The pixels as bytes r, g, b, a, row after row.
  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }
  const std::vector<Pixel>& Pixels() const { return pixels_; }
  /// Direct access for painters that fill the whole buffer; the size must stay width × height.
  Pixel* MutableData() { return pixels_.data(); }

  Pixel Get(int x, int y) const;
  Color GetColor(int x, int y) const;
  void Set(int x, int y, Pixel p);
  void Set(int x, int y, Color c);
  /// Composites `c` over the pixel (source over, straight alpha).
  void Blend(int x, int y, Color c);
  void Fill(Color c);

  static Pixel ToPixel(Color c);
  static Color ToColor(Pixel p);

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  int width_ = 0, height_ = 0;
  std::vector<Pixel> pixels_;
};

}  // namespace cascade
