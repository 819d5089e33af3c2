#pragma once
// Sprite pixels uploaded as SDL textures, made on first draw and kept in the sprite itself.
#include <SDL.h>

#include <set>
#include <string>

#include "platform/Sprite.h"

namespace cascade {

/// Uploads sprites to one SDL renderer. A sprite's texture lives in its `textureCache` slot and
/// is made again when the sprite's pixels change (`textureVersion`). A sprite destroyed first
/// frees its texture through the releaser; the cache destroyed first takes its textures back
/// from every sprite still holding one.
class SpriteTextures {
 public:
  explicit SpriteTextures(SDL_Renderer* renderer);
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  /// The texture of `sprite`, uploaded or refreshed as needed; null for an empty image.
  SDL_Texture* Get(const Sprite& sprite);
  size_t Count() const { return entries_.size(); }

 private:
  struct Entry;
  static void Release(void* entry);
  SDL_Texture* Upload(const Sprite& sprite);

  SDL_Renderer* renderer_;
  std::set<Entry*> entries_;
  std::set<std::string> warned_;  // override files that failed to load
};

}  // namespace cascade
