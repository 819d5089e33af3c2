#pragma once
// The burst of coloured shards a simple piece leaves when it is matched.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/IColorChangable.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "services/IPoolable.h"

namespace cascade {

class Sprite;
class SpriteRenderer;

/// A short particle burst: shards thrown out under gravity that fade and shrink, and a few
/// sparkles that twinkle in place. The shards take the sprite of the colour the piece's colour
/// component hands on. The burst makes its particles once and replays them on every
/// activation; when it is over it goes back to the pool (or is destroyed when not pooled).
class FireworkSplash : public Component, public IColorChangable, public IPoolable {
 public:
  /// Most shards or sparkles a burst may have.
  static constexpr int32_t kMaxParticles = 200;
  int32_t count = 10;           ///< shards per burst
  int32_t sparkleCount = 2;     ///< sparkles per burst
  float lifetime = 0.6f;        ///< seconds until the burst is over
  Vec2 speed{2.5f, 4.5f};       ///< shard launch speed range, units per second
  float upwardBias = 1.5f;      ///< added to every shard's upward speed
  float gravity = 10.f;         ///< units per second squared
  Vec2 shardSize{0.22f, 0.4f};  ///< shard start size range, world units
  float sparkleSize = 0.6f;     ///< sparkle peak size, world units
  float endScale = 0.25f;       ///< share of the start size left at the end
  float spin = 540.f;           ///< largest shard spin, degrees per second
  std::string sortingLayerName = "Effects";
  /// Shard sprites by colour index; a burst with `multicolor` set mixes them all.
  std::vector<std::shared_ptr<Sprite>> particleSprites;
  std::shared_ptr<Sprite> sparkleSprite;
  bool multicolor = false;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnColorChanged(int32_t color) override;
  void OnTakenFromPool() override;

  /// Starts the burst again from its first moment, at random.
  void Restart();
  /// Seconds since the burst started.
  float Elapsed() const { return elapsed_; }
  /// Whether the burst has run its course (and has left the scene or the pool has it back).
  bool Finished() const { return finished_; }

 private:
  struct Particle {
    Ref<SpriteRenderer> renderer;
    Vec2 position, velocity;
    float size = 0, angle = 0, angularSpeed = 0, delay = 0;
    bool sparkle = false;
  };

  void MakeParticles();
  void Place(Particle& p, float t) const;
  /// Every particle where it stands now: only a picture shows them, so a drawn frame asks.
  void PlaceAll();
  void Finish();

  std::vector<Particle> particles_;
  float elapsed_ = 0;
  bool finished_ = false;
  unsigned long placeHook_ = 0;  ///< the world's BeforeDraw hook while enabled, else 0
  int32_t color_ = -1;
};

}  // namespace cascade
