/*
 * Stores the mixer levels, the current music and the recent one-shot names in one static, and
 * forwards each request to the backend if there is one. SetBackend replays the stored levels and
 * music to a new backend; one-shots are not replayed.
 */
#include "platform/Audio.h"

#include <deque>
#include <map>
#include <utility>

namespace cascade {
namespace {

struct AudioState {
  std::unique_ptr<AudioBackend> backend;
  std::map<std::string, float> levels;
  std::deque<std::string> played;
  std::string music;
  bool musicLoops = true;
};

AudioState& S() {
  static AudioState s;
  return s;
}

}  // namespace

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  AudioState& s = S();
  s.backend = std::move(backend);
  if (!s.backend) return;
  // Levels go first so the music does not start at the backend's own volume.
  for (const auto& [group, db] : s.levels) s.backend->SetVolume(group, db);
  if (!s.music.empty()) s.backend->PlayMusic(s.music, s.musicLoops);
}

AudioBackend* Audio::Backend() {
  return S().backend.get();
}

void Audio::PlayOneShot(const std::string& clip, float volume) {
  if (clip.empty()) return;
  AudioState& s = S();
  // Recorded with or without a backend; the 257th untaken name pushes out the oldest.
  s.played.push_back(clip);
  while (s.played.size() > kMaxPlayed) s.played.pop_front();
  if (s.backend) s.backend->PlayOneShot(clip, volume);
}

void Audio::PlayMusic(const std::string& clip, bool loop) {
  AudioState& s = S();
  // An empty clip is stored as "no music" and stops the backend, the same as StopMusic.
  s.music = clip;
  s.musicLoops = loop;
  if (s.backend) {
    if (clip.empty())
      s.backend->StopMusic();
    else
      s.backend->PlayMusic(clip, loop);
  }
}

void Audio::StopMusic() {
  AudioState& s = S();
  s.music.clear();
  if (s.backend) s.backend->StopMusic();
}

const std::string& Audio::CurrentMusic() {
  return S().music;
}

void Audio::SetFloat(const std::string& group, float decibels) {
  AudioState& s = S();
  s.levels[group] = decibels;
  if (s.backend) s.backend->SetVolume(group, decibels);
}

bool Audio::GetFloat(const std::string& group, float& decibels) {
  const AudioState& s = S();
  auto it = s.levels.find(group);
  if (it == s.levels.end()) return false;
  decibels = it->second;
  return true;
}

std::vector<std::string> Audio::TakePlayed() {
  AudioState& s = S();
  std::vector<std::string> out(s.played.begin(), s.played.end());
  s.played.clear();
  return out;
}

void Audio::Reset() {
  AudioState& s = S();
  // Dropped without a StopMusic call, so ending any sound is left to the backend's destructor.
  s.backend.reset();
  s.levels.clear();
  s.played.clear();
  s.music.clear();
  s.musicLoops = true;
}

}  // namespace cascade
