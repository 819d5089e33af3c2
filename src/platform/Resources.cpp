#include "platform/Resources.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace cascade {
namespace fs = std::filesystem;

namespace {
std::vector<fs::path>& RootList() {
  static std::vector<fs::path> roots;
  return roots;
}
std::map<std::string, JsonResource>& Cache() {
  static std::map<std::string, JsonResource> cache;
  return cache;
}
}  // namespace

void Resources::SetRoots(std::vector<fs::path> roots) {
  RootList() = std::move(roots);
  ClearCache();
}

const std::vector<fs::path>& Resources::Roots() {
  return RootList();
}

bool Resources::IsSafePath(std::string_view resourcePath) {
  if (resourcePath.empty()) return false;
  fs::path p{std::string(resourcePath)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::optional<fs::path> Resources::Find(std::string_view resourcePath, std::string_view extension) {
  if (!IsSafePath(resourcePath)) return std::nullopt;
  std::string rel = std::string(resourcePath) + std::string(extension);
  for (const auto& root : RootList()) {
    std::error_code ec;
    fs::path candidate = root / rel;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath,
                                               std::string_view extension) {
  auto file = Find(resourcePath, extension);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

JsonResource Resources::LoadJson(std::string_view resourcePath) {
  JsonResource res;
  auto file = Find(resourcePath, ".json");
  if (!file) {
    res.file = std::string(resourcePath) + ".json";
    res.error = res.file + ": not found in any data root";
    return res;
  }
  std::string key = file->string();
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  res.file = key;
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    res.error = key + ": cannot be read";
    return res;
  }
  try {
    res.json = nlohmann::json::parse(in);
    res.ok = true;
  } catch (const nlohmann::json::parse_error& e) {
    res.error = key + ": malformed JSON (byte " + std::to_string(e.byte) + ")";
    return res;
  }
  Cache()[key] = res;
  return res;
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view extension) {
  std::set<std::string> names;
  if (!folder.empty() && !IsSafePath(folder)) return {};
  for (const auto& root : RootList()) {
    std::error_code ec;
    fs::path dir = folder.empty() ? root : root / std::string(folder);
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (entry.is_regular_file() && entry.path().extension() == extension)
        names.insert(entry.path().stem().string());
    }
  }
  return {names.begin(), names.end()};
}

void Resources::ClearCache() {
  Cache().clear();
}

}  // namespace cascade
