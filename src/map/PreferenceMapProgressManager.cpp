/*
 * Keeps the star count of a level in PlayerPrefs. Loading, saving and clearing all build the key
 * with StarsKey, so they meet at the same entry, and loading also checks the range.
 */
#include "map/PreferenceMapProgressManager.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace cascade {

std::string PreferenceMapProgressManager::StarsKey(int32_t level) {
  std::string n = std::to_string(level);
  // Level 7 gives 007; a longer number such as 1234 is left whole.
  if (n.size() < 3) n.insert(0, 3 - n.size(), '0');
  return "Level." + n + ".StarsCount";
}

int32_t PreferenceMapProgressManager::LoadLevelStarsCount(int32_t level) {
  const std::string key = StarsKey(level);
  const int32_t stars = PlayerPrefs::GetInt(key);
  if (stars >= 0 && stars <= 3) return stars;
  // A damaged value is read as the nearest count and left in the store as it is.
  const int32_t read = std::clamp(stars, 0, 3);
  Log::Warning("map", PlayerPrefs::StoreDescription() + ": " + key + " holds " +
                          std::to_string(stars) + ", not 0 to 3; read as " + std::to_string(read));
  return read;
}

// Stores the count as given; a 5 saved here reads back as 3.
void PreferenceMapProgressManager::SaveLevelStarsCount(int32_t level, int32_t starsCount) {
  PlayerPrefs::SetInt(StarsKey(level), starsCount);
  PlayerPrefs::Save();
}

void PreferenceMapProgressManager::ClearLevelProgress(int32_t level) {
  PlayerPrefs::DeleteKey(StarsKey(level));
  PlayerPrefs::Save();
}

}  // namespace cascade
