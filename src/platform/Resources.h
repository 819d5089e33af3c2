#pragma once
// Resource loading by path ("Levels/Level_7") through an ordered list of data roots.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace cascade {

/// The result of loading a JSON resource: the document, or an error that names the file.
struct JsonResource {
  bool ok = false;
  nlohmann::json json;
  std::string file;   ///< the resolved file (or the resource path when nothing was found)
  std::string error;  ///< one line, naming the file; empty when ok
};

/// Resolves resource paths against data roots. The first root that holds a file wins, so a designer
/// or a test can lay a folder over the shipped data (`--data DIR` first, the built-in root last).
/// Paths are relative and may not climb out of a root.
class Resources {
 public:
  static void SetRoots(std::vector<std::filesystem::path> roots);
  static const std::vector<std::filesystem::path>& Roots();

  /// The file for `resourcePath` + `extension` in the first root that has it. A file found is
  /// remembered until ClearCache (or SetRoots); one not found is looked for again each time.
  static std::optional<std::filesystem::path> Find(std::string_view resourcePath,
                                                   std::string_view extension = ".json");
  static bool Exists(std::string_view resourcePath, std::string_view extension = ".json");
  /// The whole text of a resource, or nothing when no root has it.
  static std::optional<std::string> LoadText(std::string_view resourcePath,
                                             std::string_view extension = ".txt");
  /// A parsed JSON resource (cached per resolved file until ClearCache).
  static JsonResource LoadJson(std::string_view resourcePath);
  /// The same, shared with the cache instead of copied: for what is loaded again and again.
  static std::shared_ptr<const JsonResource> LoadJsonShared(std::string_view resourcePath);
  /// Names (without extension) of the resources directly in `folder`, from every root.
  static std::vector<std::string> List(std::string_view folder,
                                       std::string_view extension = ".json");
  static void ClearCache();

  /// Documents may nest arrays and objects this deep; deeper ones are refused while parsing.
  static constexpr size_t kMaxJsonDepth = 128;
  /// Parses `text` into `out`; on failure answers one line saying what and where (the field,
  /// when there is one), without the file's name.
  static std::string ParseJson(const std::string& text, nlohmann::json& out);

  /// Whether a resource path is a safe relative path (no root, no "..").
  static bool IsSafePath(std::string_view resourcePath);
};

}  // namespace cascade
