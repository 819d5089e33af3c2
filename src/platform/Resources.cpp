#include "platform/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace cascade {
namespace fs = std::filesystem;

namespace {

// Parses a document through nlohmann's tree builder, counting how deep it nests and where it
// is, so a file that nests too deep stops before the stack does, and a value that cannot be
// read (a number too large for a double) names its field instead of escaping as an exception.
class DepthLimitedBuilder {
 public:
  using json = nlohmann::json;
  explicit DepthLimitedBuilder(json& out) : dom_(out, false) {}

  bool null() { return Value() && dom_.null(); }
  bool boolean(bool v) { return Value() && dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return Value() && dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) {
    return Value() && dom_.number_float(v, s);
  }
  bool string(json::string_t& v) { return Value() && dom_.string(v); }
  bool binary(json::binary_t& v) { return Value() && dom_.binary(v); }
  bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
  bool key(json::string_t& k) {
    frames_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() {
    frames_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
  bool end_array() {
    frames_.pop_back();
    return dom_.end_array();
  }
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
    if (!error_.empty()) return false;
    if (e.id == 406) {  // a number out of the range of a double
      const std::string what = e.what();
      const size_t quote = what.find('\'');
      error_ = Where(true) + "number out of range (" +
               (quote == std::string::npos ? what : what.substr(quote)) + ")";
    } else {
      error_ = "malformed JSON (byte " + std::to_string(byte) + ")";
    }
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  struct Frame {
    bool array;
    size_t next = 0;  // elements of an array seen so far
    std::string key;
  };

  bool Value() {
    if (!frames_.empty() && frames_.back().array) frames_.back().next++;
    return true;
  }
  bool Open(bool array) {
    Value();
    if (frames_.size() >= Resources::kMaxJsonDepth) {
      error_ =
          Where() + "nested deeper than " + std::to_string(Resources::kMaxJsonDepth) + " levels";
      return false;
    }
    frames_.push_back({array, 0, {}});
    return true;
  }
  // The field being read, as records name fields ("cells[3].x: "); empty at the top. `pending`:
  // the value that failed is not counted in its array yet. A very deep place is shortened.
  std::string Where(bool pending = false) const {
    std::vector<std::string> parts;  // "[3]" or a key
    for (const Frame& f : frames_) {
      if (f.array) {
        size_t i = pending && &f == &frames_.back() ? f.next : (f.next ? f.next - 1 : 0);
        parts.push_back("[" + std::to_string(i) + "]");
      } else if (!f.key.empty()) {
        parts.push_back(f.key);
      }
    }
    constexpr size_t kHead = 4, kTail = 2;
    std::string path;
    bool cut = false;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts.size() > kHead + kTail + 1 && i == kHead) {
        path += "...";
        cut = true;
        i = parts.size() - kTail - 1;
        continue;
      }
      const bool key = parts[i][0] != '[';
      if (key && !path.empty() && !cut) path += ".";
      path += parts[i];
      cut = false;
    }
    return path.empty() ? "" : path + ": ";
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Frame> frames_;
  std::string error_;
};

std::vector<fs::path>& RootList() {
  static std::vector<fs::path> roots;
  return roots;
}
// A relative path in two parts (resource path and extension), compared with the whole paths
// kept as keys without joining them first.
struct SplitPath {
  std::string_view path, extension;
};
struct SplitPathLess {
  using is_transparent = void;
  static int Compare(std::string_view whole, const SplitPath& p) {
    const size_t n = std::min(whole.size(), p.path.size());
    if (int c = whole.substr(0, n).compare(p.path.substr(0, n))) return c;
    if (whole.size() < p.path.size()) return -1;
    return whole.substr(p.path.size()).compare(p.extension);
  }
  bool operator()(const std::string& a, const std::string& b) const { return a < b; }
  bool operator()(const std::string& a, const SplitPath& b) const { return Compare(a, b) < 0; }
  bool operator()(const SplitPath& a, const std::string& b) const { return Compare(b, a) > 0; }
};

// Resource files found, by relative path: pieces and effects look up the same few templates
// every move, and each look-up in the roots costs a file-system call per root.
std::map<std::string, fs::path, SplitPathLess>& Found() {
  static std::map<std::string, fs::path, SplitPathLess> found;
  return found;
}

// The file found for a resource, remembered; null when no root has it.
const fs::path* FindFile(std::string_view resourcePath, std::string_view extension) {
  // A path found before was safe then; checking a path takes longer than finding it.
  auto& found = Found();
  if (auto it = found.find(SplitPath{resourcePath, extension}); it != found.end())
    return &it->second;
  if (!Resources::IsSafePath(resourcePath)) return nullptr;
  std::string rel = std::string(resourcePath) + std::string(extension);
  for (const auto& root : RootList()) {
    std::error_code ec;
    fs::path candidate = root / rel;
    if (fs::is_regular_file(candidate, ec))
      return &found.emplace(std::move(rel), std::move(candidate)).first->second;
  }
  return nullptr;  // not remembered: a missing file may yet appear
}
std::map<std::string, std::shared_ptr<const JsonResource>>& Cache() {
  static std::map<std::string, std::shared_ptr<const JsonResource>> cache;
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
  if (const fs::path* file = FindFile(resourcePath, extension)) return *file;
  return std::nullopt;
}

bool Resources::Exists(std::string_view resourcePath, std::string_view extension) {
  return FindFile(resourcePath, extension) != nullptr;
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
  return *LoadJsonShared(resourcePath);
}

std::shared_ptr<const JsonResource> Resources::LoadJsonShared(std::string_view resourcePath) {
  auto res = std::make_shared<JsonResource>();
  auto file = Find(resourcePath, ".json");
  if (!file) {
    res->file = std::string(resourcePath) + ".json";
    res->error = res->file + ": not found in any data root";
    return res;
  }
  std::string key = file->string();
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  res->file = key;
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    res->error = key + ": cannot be read";
    return res;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (std::string e = ParseJson(text.str(), res->json); !e.empty()) {
    res->json = nullptr;
    res->error = key + ": " + e;
    return res;
  }
  res->ok = true;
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

std::string Resources::ParseJson(const std::string& text, nlohmann::json& out) {
  DepthLimitedBuilder builder(out);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text, &builder);
  } catch (const nlohmann::json::exception& e) {
    // The builder turns every parse failure into a message; this is only a last resort.
    return builder.error().empty() ? std::string("malformed JSON (") + e.what() + ")"
                                   : builder.error();
  }
  if (ok) return {};
  return builder.error().empty() ? "malformed JSON" : builder.error();
}

void Resources::ClearCache() {
  Cache().clear();
  Found().clear();
}

}  // namespace cascade
