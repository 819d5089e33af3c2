/*
 * Turns a sprite name into a shared Sprite object and keeps it, so a later request yields the same
 * pointer. A first request searches for a description in the sprite's own file, then in an index
 * of the sheet files, then for a PNG that takes over the picture, and ends in a placeholder if
 * nothing usable turns up. Painting waits until Pixels() is called. The registry and the texture
 * releaser are plain shared state without a lock, so callers must not use them from two threads at
 * once.
 */
#include "platform/Sprite.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace cascade {

namespace {

void (*g_releaseTexture)(void*) = nullptr;

constexpr const char* kFolder = "Sprites/";
const std::string kNoPath;

/// Where a sheet entry came from; the entry is parsed when the sprite is first asked for.
struct SheetEntry {
  std::shared_ptr<const JsonResource> sheet;  // keeps `json` alive
  const nlohmann::json* json;
};

struct Registry {
  // Asked for by name for every picture a template builds: by hash, not by string compares.
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
  bool indexed = false;
  std::map<std::string, SheetEntry> sheetEntries;
  std::vector<std::string> unreadableFiles;  ///< errors of description files met while indexing
};

// The registry is destroyed at program exit, and the sprites it still holds go through ~Sprite
// then.
Registry& State() {
  static Registry registry;
  return registry;
}

void Warn(std::string line) {
  Log::Warning("sprites", std::move(line));
}

std::string Quoted(const std::string& name) {
  return "sprite \"" + name + "\"";
}

// The top-level key "sprites" alone tells a sheet from a single-sprite description.
bool IsSheet(const nlohmann::json& j) {
  return j.is_object() && j.contains("sprites");
}

// Reads the sheet files of the sprite folder. A sheet file resolves like any resource, so a sheet
// in an earlier data root hides the one of the same name further down.
void BuildIndex() {
  Registry& reg = State();
  if (reg.indexed) return;
  // Set before the scan, so a folder with unreadable files is still scanned once and not on each
  // missing name.
  reg.indexed = true;
  std::map<std::string, std::string> owner;  // sprite name -> sheet file
  for (const auto& stem : Resources::List("Sprites")) {
    // Shared, not copied: the sheets are the largest files of the data.
    const auto sheet = Resources::LoadJsonShared(kFolder + stem);
    const JsonResource& res = *sheet;
    if (!res.ok) {
      // Kept instead of logged: Load adds these errors to its "not found" warning, where they may
      // explain why a sprite is missing.
      reg.unreadableFiles.push_back(res.error);
      continue;
    }
    if (!IsSheet(res.json)) continue;
    try {
      RecordReader r(res.json, &res.file, &kNoPath);
      r.Ignore("comment");
      const nlohmann::json* value = r.Value("sprites");
      r.Finish();
      if (!value || !value->is_object())
        r.FailAt("sprites", "expected an object of sprites by name");
      const nlohmann::json& entries = *value;
      for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (auto prev = owner.find(it.key()); prev != owner.end()) {
          Warn(Quoted(it.key()) + ": defined in " + prev->second + " and " + res.file + "; using " +
               prev->second);
          // The first file in the order of Resources::List keeps the name; `owner` exists to name
          // both files in the warning.
          continue;
        }
        owner[it.key()] = res.file;
        // The entry points into the sheet's JSON, so it must travel with the shared pointer. Its
        // content is not checked here; a mistake in it shows up when that sprite is asked for.
        reg.sheetEntries[it.key()] = {sheet, &*it};
      }
    } catch (const DataError& e) {
      reg.unreadableFiles.push_back(e.what());
    }
  }
}

// The pixel size of a PNG from its header, without decoding it.
std::optional<Vec2Int> PngSize(const std::filesystem::path& file) {
  // A PNG starts with 8 signature bytes, then the IHDR chunk's length and type, then width at byte
  // 16 and height at byte 20, both big-endian. Bytes 0, 0, 1, 0 give 256.
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24];
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
  static constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (!std::equal(kSignature, kSignature + 8, h)) return std::nullopt;
  if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return std::nullopt;
  auto be = [&](int at) {
    return (uint32_t(h[at]) << 24) | (uint32_t(h[at + 1]) << 16) | (uint32_t(h[at + 2]) << 8) |
           uint32_t(h[at + 3]);
  };
  uint32_t w = be(16), ht = be(20);
  // A zero width would make the scale in Load zero, and with it pixelsPerUnit, by which WorldSize
  // divides.
  if (w == 0 || ht == 0 || w > 65535 || ht > 65535) return std::nullopt;
  return Vec2Int{int(w), int(ht)};
}

// Three outcomes: a description, `broken` (a warning is already written), or neither, which leaves
// the warning to Load.
struct Found {
  std::optional<SpriteDescription> description;
  std::string file;
  bool broken = false;
};

Found FindDescription(const std::string& name) {
  Found found;
  const std::string path = kFolder + name;
  if (Resources::Exists(path)) {
    const auto shared = Resources::LoadJsonShared(path);
    const JsonResource& res = *shared;
    if (!res.ok) {
      Warn(Quoted(name) + ": " + res.error);
      // A bad file of the sprite's own ends the search; a sheet entry of the same name does not
      // step in for it.
      found.broken = true;
      return found;
    }
    if (!IsSheet(res.json)) {
      try {
        found.description = SpriteDescription::Parse(res.json, res.file);
        found.file = res.file;
      } catch (const DataError& e) {
        Warn(Quoted(name) + ": " + e.what());
        found.broken = true;
      }
      return found;
    }
  }
  // Reached when no file has this name or when that file is a sheet: a sheet "gems" may itself
  // hold a sprite called "gems".
  BuildIndex();
  const Registry& reg = State();
  auto it = reg.sheetEntries.find(name);
  if (it == reg.sheetEntries.end()) return found;
  try {
    found.description =
        SpriteDescription::Parse(*it->second.json, it->second.sheet->file, "sprites." + name);
    found.file = it->second.sheet->file;
  } catch (const DataError& e) {
    Warn(Quoted(name) + ": " + e.what());
    found.broken = true;
  }
  return found;
}

std::optional<SpriteBorder> ToBorder(const std::optional<std::array<float, 4>>& b, float scale) {
  if (!b) return std::nullopt;
  return SpriteBorder{(*b)[0] * scale, (*b)[1] * scale, (*b)[2] * scale, (*b)[3] * scale};
}

std::shared_ptr<Sprite> Load(const std::string& name) {
  // The name becomes part of a file path, so it is checked before anything is looked up with it.
  if (!Resources::IsSafePath(name)) {
    Warn(Quoted(name) + ": not a valid sprite name");
    return Sprite::Placeholder(name);
  }
  Found found = FindDescription(name);

  if (auto png = Resources::Find(kFolder + name, ".png")) {
    if (auto size = PngSize(*png)) {
      // The picture takes the place of the drawn one: same world size, pivot and (scaled) border.
      SpriteDescription stand = SpritePainter::Placeholder();
      stand.width = size->x;
      stand.height = size->y;
      auto sprite = Sprite::FromDescription(name, found.description ? *found.description : stand);
      // A 128 pixel wide PNG for a description 64 wide at 100 pixels per unit gives scale 2 and
      // 200 per unit, so the sprite stays 0.64 units wide, and a border of 8 becomes 16. Widths
      // alone set the scale.
      float scale = found.description ? float(size->x) / found.description->width : 1.f;
      sprite->overrideFile = png->string();
      sprite->width = size->x;
      sprite->height = size->y;
      if (found.description) {
        sprite->pixelsPerUnit = found.description->pixelsPerUnit * scale;
        sprite->border = ToBorder(found.description->border, scale);
        sprite->sourceFile = found.file;
      }
      return sprite;
    }
    Warn(Quoted(name) + ": " + png->string() + ": not a PNG image; using the drawn sprite");
  }

  if (found.description) {
    auto sprite = Sprite::FromDescription(name, std::move(*found.description));
    sprite->sourceFile = found.file;
    return sprite;
  }
  // A broken description was already reported by FindDescription, so a second line is avoided.
  if (!found.broken) {
    std::string line = Quoted(name) + ": not found in \"Sprites\" of any data root";
    for (const auto& e : State().unreadableFiles) line += "; unreadable: " + e;
    Warn(line);
  }
  return Sprite::Placeholder(name);
}

}  // namespace

Sprite::~Sprite() {
  // The releaser must be cleared before the renderer goes, because sprites may outlive it.
  if (textureCache && g_releaseTexture) g_releaseTexture(textureCache);
}

void Sprite::SetTextureReleaser(void (*release)(void*)) {
  g_releaseTexture = release;
}

const Image& Sprite::Pixels() const {
  // The image is a mutable cache, which lets a const sprite paint itself. The returned reference
  // stays bound to this sprite, and Register changes the pixels behind it.
  if (!painted_) {
    pixels_ = SpritePainter::Paint(description_ ? *description_ : SpritePainter::Placeholder());
    painted_ = true;
  }
  return pixels_;
}

std::shared_ptr<Sprite> Sprite::FromDescription(std::string name, SpriteDescription description) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  sprite->width = description.width;
  sprite->height = description.height;
  sprite->pixelsPerUnit = description.pixelsPerUnit;
  sprite->pivot = description.pivot;
  sprite->border = ToBorder(description.border, 1.f);
  // Moved last, since the lines above still read from it.
  sprite->description_ = std::move(description);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromImage(std::string name, Image image, float pixelsPerUnit,
                                          Vec2 pivot) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  sprite->width = image.Width();
  sprite->height = image.Height();
  // Zero, negative and NaN values become 100, because WorldSize divides by this.
  sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  sprite->pivot = pivot;
  sprite->pixels_ = std::move(image);
  // Without this, Pixels() would find no description and paint the placeholder over the given
  // image.
  sprite->painted_ = true;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Placeholder(std::string name) {
  auto sprite = FromDescription(std::move(name), SpritePainter::Placeholder());
  sprite->placeholder_ = true;
  return sprite;
}

std::shared_ptr<Sprite> Sprites::Get(const std::string& name) {
  auto& sprites = State().sprites;
  if (auto it = sprites.find(name); it != sprites.end()) return it->second;
  auto sprite = Load(name);
  // Placeholders are stored too, so a missing sprite is searched for and warned about once; a file
  // added later is seen after Clear().
  sprites[name] = sprite;
  return sprite;
}

std::shared_ptr<Sprite> Sprites::Register(const std::string& name, Image image, float pixelsPerUnit,
                                          Vec2 pivot) {
  auto& sprites = State().sprites;
  auto it = sprites.find(name);
  if (it == sprites.end()) {
    auto sprite = Sprite::FromImage(name, std::move(image), pixelsPerUnit, pivot);
    sprites[name] = sprite;
    return sprite;
  }
  // Everything that came from a file is reset in place, so no old border, PNG or description
  // outlives the replacement.
  Sprite& s = *it->second;
  s.width = image.Width();
  s.height = image.Height();
  s.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  s.pivot = pivot;
  s.border.reset();
  s.overrideFile.clear();
  s.sourceFile.clear();
  s.description_.reset();
  s.pixels_ = std::move(image);
  s.painted_ = true;
  s.placeholder_ = false;
  // The old texture stays in textureCache; the changed version is what tells the drawing layer
  // that it is stale.
  ++s.textureVersion;
  return it->second;
}

void Sprites::Clear() {
  Registry& reg = State();
  // Sprites held elsewhere live on, but a later Get makes a new object, which no longer compares
  // equal to the old pointer.
  reg.sprites.clear();
  reg.sheetEntries.clear();
  reg.unreadableFiles.clear();
  reg.indexed = false;
}

}  // namespace cascade
