/*
 * Works out where the player's data goes and creates that folder on demand. The choice is made
 * afresh on each call from one process-wide override and the environment, so a change to either
 * shows in the next call. Creation reports failure as text, not by throwing a filesystem error.
 */
#include "platform/SavePaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace cascade {

namespace {

std::filesystem::path& OverrideDir() {
  static std::filesystem::path dir;
  return dir;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit, hence the 16384 fallback. getpwuid_r puts the
  // strings pw points to in this buffer, so pw_dir has to be copied into the returned string
  // before the buffer dies.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir && *result->pw_dir) {
    return result->pw_dir;
  }
  return {};
}

}  // namespace

void SavePaths::SetOverride(std::filesystem::path dir) {
  OverrideDir() = std::move(dir);
}

const std::filesystem::path& SavePaths::Override() {
  return OverrideDir();
}

std::filesystem::path SavePaths::DataFolder() {
  if (!OverrideDir().empty()) return OverrideDir();
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "cascade";
  }
  std::string home = HomeFolder();
  if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / "cascade";
  return std::filesystem::path("cascade-data");
}

std::string SavePaths::EnsureExists() {
  return EnsureExists(DataFolder());
}

std::string SavePaths::EnsureExists(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return {};
  // Resets ec, so the check below speaks of the creation alone.
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create the save folder " + dir.string() + ": " + ec.message();
  if (!std::filesystem::is_directory(dir, ec)) {
    return "the save folder " + dir.string() + " is not a folder";
  }
  return {};
}

}  // namespace cascade
