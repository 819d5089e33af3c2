/*
 * Uploads sprite pixels as linearly filtered, alpha-blended SDL textures and caches them. Each
 * texture sits in a heap entry that both the sprite's slot and this cache's set point to, so
 * either side can free it. Get reuses an entry while its version matches and otherwise has Upload
 * replace the texture. Whichever of sprite and cache goes first must unhook the entry from the
 * other.
 */
#include "platform/sdl/SpriteTextures.h"

#include <SDL_image.h>

#include <cstdio>

#include "platform/Log.h"

namespace cascade {

struct SpriteTextures::Entry {
  SpriteTextures* owner;
  const Sprite* sprite;
  SDL_Texture* texture;
  int version;
};

namespace {
SpriteTextures* g_live = nullptr;  // textures belong to one renderer at a time
}

SpriteTextures::SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {
  g_live = this;
  Sprite::SetTextureReleaser(&SpriteTextures::Release);
}

SpriteTextures::~SpriteTextures() {
  for (Entry* e : entries_) {
    const_cast<Sprite*>(e->sprite)->textureCache = nullptr;
    if (e->texture) SDL_DestroyTexture(e->texture);
    delete e;
  }
  // Another cache may have been constructed since and registered itself; its releaser must then
  // stay in place.
  if (g_live == this) {
    g_live = nullptr;
    Sprite::SetTextureReleaser(nullptr);
  }
}

void SpriteTextures::Release(void* p) {
  auto* e = static_cast<Entry*>(p);
  // Leaving the set before the delete keeps the destructor from visiting a freed entry.
  e->owner->entries_.erase(e);
  if (e->texture) SDL_DestroyTexture(e->texture);
  delete e;
}

SDL_Texture* SpriteTextures::Get(const Sprite& sprite) {
  auto* e = static_cast<Entry*>(sprite.textureCache);
  if (e && e->owner != this) return nullptr;  // made by another renderer
  if (e && e->version == sprite.textureVersion) return e->texture;
  if (!e) {
    e = new Entry{this, &sprite, nullptr, 0};
    entries_.insert(e);
    // The slot is ours to write even through a const sprite: it is the drawing layer's.
    const_cast<Sprite&>(sprite).textureCache = e;
  }
  if (e->texture) SDL_DestroyTexture(e->texture);
  e->texture = Upload(sprite);
  // Recorded even when the upload gave null, so a failed sprite is not retried until its
  // textureVersion changes.
  e->version = sprite.textureVersion;
  return e->texture;
}

SDL_Texture* SpriteTextures::Upload(const Sprite& sprite) {
  SDL_Texture* tex = nullptr;
  if (!sprite.overrideFile.empty()) {
    if (SDL_Surface* s = IMG_Load(sprite.overrideFile.c_str())) {
      tex = SDL_CreateTextureFromSurface(renderer_, s);
      SDL_FreeSurface(s);
    } else if (warned_.insert(sprite.overrideFile).second) {
      Log::Warning("sprites", "\"" + sprite.name + "\": " + sprite.overrideFile + ": " +
                                  IMG_GetError() + "; using the drawn image");
    }
  }
  // Reached without an override file and also when the override failed to load or convert.
  if (!tex) {
    const Image& img = sprite.Pixels();
    if (img.Empty()) return nullptr;
    tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                            img.Width(), img.Height());
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, img.Data(), img.Pitch());
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return tex;
}

}  // namespace cascade
