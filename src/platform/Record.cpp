/*
 * Supplies field paths, range checks and colour parsing for the record reader; a bad colour comes
 * back empty, and Convert turns that into an error naming the field.
 */
#include "platform/Record.h"

#include <cstdio>

namespace cascade {

std::string JoinFieldPath(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

void RequireRange(RecordReader& r, const char* key, double v, double lo, double hi) {
  // Written as a test for being inside, so NaN, which fails both comparisons, is rejected too.
  if (v >= lo && v <= hi) return;
  auto number = [](double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return std::string(text);
  };
  r.FailAt(key, "must be between " + number(lo) + " and " + number(hi));
}

std::optional<Color> ParseColor(const nlohmann::json& v) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    // Alpha starts at 255, so "#ff8000" gives 1, about 0.502, 0 and full opacity.
    unsigned int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
      std::string hex = s.substr(1 + i * 2, 2);
      // Checked first because stoul would accept a sign or leading space, and throws when it finds
      // no digits.
      if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
      bytes[i] = static_cast<unsigned int>(std::stoul(hex, nullptr, 16));
    }
    return Color{bytes[0] / 255.f, bytes[1] / 255.f, bytes[2] / 255.f, bytes[3] / 255.f};
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return std::nullopt;
      c[i] = v[i].get<float>();
    }
    return Color{c[0], c[1], c[2], c[3]};
  }
  return std::nullopt;
}

void RecordReader::Convert(const nlohmann::json& v, Color& out, const std::string& at) const {
  auto c = ParseColor(v);
  // Bad throws, so the colour is present below.
  if (!c) Bad(at, "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])");
  out = *c;
}

}  // namespace cascade
