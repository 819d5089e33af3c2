/*
 * Renders UTF-8 text into white textures, with an optional second texture for the outline, and
 * keeps recent results. Get picks a font, decides whether the text has to wrap, then looks up a
 * key built from the settled values and renders only on a miss. Fonts and texts are two separate
 * lists with the latest used in front, trimmed from the back. Font files are read into memory once
 * per weight and shared by all sizes.
 */
#include "platform/sdl/TextTextures.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace cascade {

namespace {
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";
constexpr int kMaxPixelSize = 512;

bool ReadFile(const std::string& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as a failure, so FontFile goes on to its next location.
  return !out.empty();
}

int WrapAlign(TextAlignment a) {
  switch (a) {
    case TextAlignment::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlignment::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlignment::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}
}  // namespace

size_t TextTextures::TextKeyHash::operator()(const TextKey& k) const {
  size_t h = std::hash<std::string>()(std::get<0>(k));
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::get<1>(k));
  mix(std::get<2>(k));
  mix(std::get<3>(k));
  mix(std::get<4>(k));
  mix(std::get<5>(k));
  return h;
}

TextTextures::TextTextures(SDL_Renderer* renderer, size_t maxTexts, size_t maxFonts)
    : renderer_(renderer), maxTexts_(maxTexts), maxFonts_(maxFonts) {}

// The fonts are closed in the body because the file bytes they read are members, which are
// destroyed only after it.
TextTextures::~TextTextures() {
  for (auto& e : texts_) Free(e.tex);
  for (auto& f : fonts_) TTF_CloseFont(f.second);
}

void TextTextures::Free(TextTexture& t) {
  if (t.fill) SDL_DestroyTexture(t.fill);
  if (t.outline) SDL_DestroyTexture(t.outline);
  t = {};
}

const std::vector<char>* TextTextures::FontFile(bool bold) {
  if (auto it = fontFiles_.find(bold); it != fontFiles_.end()) return &it->second;
  // A failed search is remembered per weight, so the disk is searched and the warning logged once.
  if (fontMissing_[bold]) return nullptr;
  const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<char> bytes;
  bool ok = false;
  if (auto found = Resources::Find("Fonts/" + file, "")) ok = ReadFile(found->string(), bytes);
  if (!ok) ok = ReadFile(kSystemFonts + file, bytes);
  if (!ok) {
    Log::Warning("fonts", "\"" + file + "\": not found in \"Fonts\" of any data root nor in " +
                              kSystemFonts + " (install fonts-dejavu-core); text is not drawn");
    fontMissing_[bold] = true;
    return nullptr;
  }
  return &(fontFiles_[bold] = std::move(bytes));
}

TTF_Font* TextTextures::Font(bool bold, int size, int outline) {
  FontKey key{bold, size, outline};
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
    if (it->first != key) continue;
    // Moving a hit to the front leaves the least recently used font at the back, where eviction
    // takes it.
    fonts_.splice(fonts_.begin(), fonts_, it);
    return it->second;
  }
  const std::vector<char>* bytes = FontFile(bold);
  if (!bytes) return nullptr;
  // The bytes stay alive in fontFiles_ for as long as any font reads them.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  TTF_Font* font = TTF_OpenFontRW(rw, 1, size);
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  // The outline is part of the key, so a font's outline is set once here and never switched on a
  // cached font.
  if (outline > 0) TTF_SetFontOutline(font, outline);
  fonts_.emplace_front(key, font);
  // This can close a font handed out by an earlier call, so a caller must finish with one font
  // before asking for another.
  if (fonts_.size() > maxFonts_) {
    TTF_CloseFont(fonts_.back().second);
    fonts_.pop_back();
  }
  return font;
}

SDL_Texture* TextTextures::Render(TTF_Font* font, const std::string& text, int wrap,
                                  TextAlignment a) {
  // The key holds no colour: white glyphs take on whatever colour is multiplied in when drawn.
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = nullptr;
  if (wrap > 0) {
    TTF_SetFontWrappedAlign(font, WrapAlign(a));
    s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrap));
  } else {
    s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
  }
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// The result belongs to the cache and lasts until a later call evicts its entry, so it should not
// be kept across calls.
const TextTexture* TextTextures::Get(const std::string& text, int pixelSize, bool bold,
                                     int outlinePx, int wrapWidth, TextAlignment alignment) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  // Clamped before the key is built, so sizes 600 and 900 share the entry for 512.
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  outlinePx = std::max(0, outlinePx);
  TTF_Font* font = Font(bold, pixelSize, 0);
  if (!font) return nullptr;

  // Wrap only when needed, so single lines keep one cache key whatever the rect's width.
  int wrap = 0;
  if (wrapWidth > 0) {
    int w = 0, h = 0;
    bool breaks = text.find('\n') != std::string::npos;
    // With a wrapWidth of 300, a line measuring 180 keeps wrap at 0 and one measuring 420 gets
    // 300. A line break forces wrapping, since the plain render call draws a single line.
    if (breaks || (TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w > wrapWidth))
      wrap = wrapWidth;
  }
  // Alignment has no effect on an unwrapped line, so it is stored as 0 and all alignments share
  // one texture.
  TextKey key{text, pixelSize, bold, outlinePx, wrap, wrap > 0 ? static_cast<int>(alignment) : 0};
  if (auto it = textIndex_.find(key); it != textIndex_.end()) {
    // Splicing relinks the node without moving it, so the iterator held in textIndex_ stays valid.
    texts_.splice(texts_.begin(), texts_, it->second);
    return &it->second->tex;
  }

  TextTexture tex;
  tex.fill = Render(font, text, wrap, alignment);
  if (!tex.fill) return nullptr;
  SDL_QueryTexture(tex.fill, nullptr, nullptr, &tex.width, &tex.height);
  if (outlinePx > 0) {
    // The fill is already rendered, so it does no harm if opening this font evicts the first one.
    if (TTF_Font* of = Font(bold, pixelSize, outlinePx)) {
      // An outline adds outlinePx on both sides of a line, so the wrap width grows to match: 300
      // with an outline of 3 becomes 306. If this render fails, the text is still cached with its
      // fill alone.
      tex.outline = Render(of, text, wrap > 0 ? wrap + 2 * outlinePx : 0, alignment);
      tex.outlinePx = outlinePx;
    }
  }
  texts_.push_front({key, tex});
  textIndex_[key] = texts_.begin();
  while (texts_.size() > maxTexts_) {
    // The index entry goes first because its key is read from the node about to be popped.
    textIndex_.erase(texts_.back().key);
    Free(texts_.back().tex);
    texts_.pop_back();
  }
  return &texts_.front().tex;
}

}  // namespace cascade
