#pragma once
// Text drawn with SDL_ttf: fonts by size and rendered lines kept in a bounded cache.
#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Rendering.h"

namespace cascade {

/// A rendered text: white glyphs (the caller tints them) and, when outlined, the outline
/// beneath, `outline` pixels larger on every side.
struct TextTexture {
  SDL_Texture* fill = nullptr;
  SDL_Texture* outline = nullptr;
  int width = 0, height = 0;  ///< of the fill
  int outlinePx = 0;
};

/// Fonts and text textures for one renderer. Fonts come from "Fonts/<file>" in the data roots,
/// then from the system's DejaVu folder. Both caches are bounded and drop the least recently
/// used entry; the glyphs are white so one texture serves every colour and fade.
class TextTextures {
 public:
  explicit TextTextures(SDL_Renderer* renderer, size_t maxTexts = 256, size_t maxFonts = 24);
  ~TextTextures();
  TextTextures(const TextTextures&) = delete;
  TextTextures& operator=(const TextTextures&) = delete;

  /// The texture of `text` at `pixelSize`, wrapped at `wrapWidth` pixels when that is positive
  /// and the text is wider (or holds line breaks). Null when the text is empty or no font loads.
  const TextTexture* Get(const std::string& text, int pixelSize, bool bold, int outlinePx,
                         int wrapWidth, TextAlignment alignment);
  size_t Count() const { return texts_.size(); }

 private:
  using FontKey = std::tuple<bool, int, int>;  // bold, size, outline
  using TextKey = std::tuple<std::string, int, bool, int, int, int>;
  struct TextKeyHash {
    size_t operator()(const TextKey& k) const;
  };
  struct TextEntry {
    TextKey key;
    TextTexture tex;
  };
  TTF_Font* Font(bool bold, int size, int outline);
  const std::vector<char>* FontFile(bool bold);
  SDL_Texture* Render(TTF_Font* font, const std::string& text, int wrap, TextAlignment a);
  static void Free(TextTexture& t);

  SDL_Renderer* renderer_;
  size_t maxTexts_, maxFonts_;
  std::list<TextEntry> texts_;  // most recently used first
  std::unordered_map<TextKey, std::list<TextEntry>::iterator, TextKeyHash> textIndex_;
  std::list<std::pair<FontKey, TTF_Font*>> fonts_;  // most recently used first
  std::map<bool, std::vector<char>> fontFiles_;     // bytes of the regular and bold files
  std::map<bool, bool> fontMissing_;
};

}  // namespace cascade
