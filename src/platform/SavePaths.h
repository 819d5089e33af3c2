#pragma once
// Where the player's data lives (preferences, analytics): `--save DIR` when given, else
// $XDG_DATA_HOME/cascade, else $HOME/.local/share/cascade.
#include <filesystem>
#include <string>

namespace cascade {

class SavePaths {
 public:
  /// The folder given with `--save DIR`; an empty path goes back to the XDG rule.
  static void SetOverride(std::filesystem::path dir);
  static const std::filesystem::path& Override();

  /// The player's data folder. XDG_DATA_HOME counts only when it is an absolute path (as the XDG
  /// rules say); without HOME the password database's home folder is used, and without that the
  /// folder "cascade-data" in the working directory.
  static std::filesystem::path DataFolder();

  /// Creates the data folder (and its parents) if missing. Empty on success, else one line naming
  /// the folder and the reason.
  static std::string EnsureExists();
  static std::string EnsureExists(const std::filesystem::path& dir);
};

}  // namespace cascade
