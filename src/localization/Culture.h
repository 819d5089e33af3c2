#pragma once
// The languages the game knows by code and name, standing in for a platform culture list.
#include <string>
#include <string_view>
#include <vector>

namespace cascade {

/// One language: its short code ("de"), its English name ("German", which also names its text
/// file) and its own name ("Deutsch").
struct Culture {
  std::string code;
  std::string englishName;
  std::string nativeName;
};

/// Every language the game can name, in a fixed order (English first).
const std::vector<Culture>& KnownCultures();

/// The culture of a code or locale ("de", "DE", "de_DE.UTF-8", "de-AT", "de_DE@euro"), or null.
const Culture* CultureByCode(std::string_view code);
/// The culture of an English name ("German", case-insensitive), or null.
const Culture* CultureByName(std::string_view englishName);

}  // namespace cascade
