#pragma once
// The sound and music players of the game scene: they apply the stored "Sound" and "Music"
// levels to the mixer at start, and the music plays the tune on the map and in levels.
#include <string>

#include "platform/Component.h"

namespace cascade {

/// The stored mixer level of `key` ("Sound", "Music"): decibels, 1 on and −80 off, on when
/// nothing is stored. A value outside −80 … 1 is reported (naming the key) and counts as on.
float StoredMixerLevel(const std::string& key);

/// Applies "Sound" to the mixer's "SoundVolume".
class SoundBase : public Component {
 public:
  void Awake() override;
};

/// Applies "Music" to "MusicVolume" and plays `clip` looping whenever the map or a level is
/// entered; the level decides whether it is heard.
class MusicBase : public Component {
 public:
  std::string clip = "music";

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

 private:
  void Play();
};

}  // namespace cascade
