#pragma once
// Templates: JSON object trees with components and their authored values, and Instantiate.
//
// A template file ("Prefabs/Item" is Prefabs/Item.json in a data root):
//   {"name": "Item", "active": true, "layer": "Item", "tag": "Untagged",
//    "position": [x, y], "rotation": deg, "scale": [sx, sy],
//    "components": [{"type": "SpriteRenderer", "sprite": "item_red", "sortingOrder": 2}, ...],
//    "children": [ {...object...}, {"template": "Prefabs/Glow", "name": "Glow", ...overrides} ]}
// A component's keys other than "type" are its authored fields, read by its Read(); a reference
// to another object of the same tree is its path from the template's root ("Banner/Buy").
//
// An object with a "template" key is that template, built from its own file, with the keys
// beside it as overrides: name, active, layer, tag, position, rotation and scale replace the
// template's; the n-th component entry of a type re-reads the n-th component of that type the
// template made (or adds one when it has fewer); children are added after the template's own.
// Paths in the overrides are read from the including tree's root. "layer" is a layer name or
// a number 0..31; "scale" is a number or [sx, sy(, sz)]; "comment" is allowed anywhere.
//
// A scene ("Scenes/<name>") is {"roots": [object, ...]}; there a path starts with a root's name
// ("Canvas/Panel").
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"

namespace cascade {

class Sprite;
class World;

/// Handed to Component::Read: resolves references to objects of the tree being built once the
/// whole tree exists (before any Awake). A path that names no object, or an object without the
/// asked component, fails the build with the file and the field.
class TemplateContext {
 public:
  /// Reads `key` (a path from the template's root, "" = the root; null = none) into a
  /// scene-object reference.
  void ReadObject(RecordReader& r, const char* key, Ref<SceneObject>& out);
  /// Reads `key` as a path and resolves it to the first component of type T on that object.
  template <class T>
  void ReadComponent(RecordReader& r, const char* key, Ref<T>& out) {
    std::string path;
    if (!ReadPath(r, key, path)) {
      if (r.Has(key)) out = nullptr;
      return;
    }
    std::string file = r.file(), field = FieldOf(r, key);
    Later([&out, path, file, field](SceneObject* root) {
      SceneObject* o = ResolveOrFail(root, path, file, field);
      T* c = o->GetComponent<T>();
      if (!c) throw DataError(file, field, "\"" + path + "\" has no component of the needed type");
      out = c;
    });
  }
  /// Runs `fn` with the root once the tree is complete. It may throw DataError.
  void Later(std::function<void(SceneObject* root)> fn) { later_.push_back(std::move(fn)); }
  /// The object at `path` under `root` ("" is the root itself), inactive ones included. A null
  /// root stands for the scene: the first part of the path is a root object's name.
  static SceneObject* Resolve(SceneObject* root, const std::string& path);

  std::string file;  ///< the template file being read (for messages)

 private:
  friend class Templates;
  friend class TemplateBuilder;
  /// Reads a path string; false when absent or null.
  static bool ReadPath(RecordReader& r, const char* key, std::string& path);
  static std::string FieldOf(const RecordReader& r, const char* key);
  static SceneObject* ResolveOrFail(SceneObject* root, const std::string& path,
                                    const std::string& file, const std::string& field);
  std::vector<std::function<void(SceneObject*)>> later_;
};

/// Reads an enumeration written as its index or as one of `names` (in value order).
template <class E>
bool ReadEnumField(RecordReader& r, const char* key, E& out,
                   std::initializer_list<const char*> names) {
  const nlohmann::json* value = r.Value(key);
  if (!value) return false;
  const nlohmann::json& v = *value;
  int i = 0;
  for (const char* n : names) {
    if ((v.is_string() && v.get_ref<const std::string&>() == n) ||
        (v.is_number_integer() && v.get<long long>() == i)) {
      out = static_cast<E>(i);
      return true;
    }
    ++i;
  }
  std::string list;
  for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
  r.FailAt(key, "expected one of " + list + " (or 0.." + std::to_string(names.size() - 1) + ")");
}

/// Reads a sprite name into the registry's sprite (null clears it). A missing sprite shows as
/// the registry's placeholder, not as an error.
bool ReadSpriteField(RecordReader& r, const char* key, std::shared_ptr<Sprite>& out);

/// The template registry and component factories.
class Templates {
 public:
  /// How deep objects may nest in one build, through "children" and included templates.
  static constexpr int kMaxDepth = 48;

  using Factory = std::function<Component*(SceneObject*)>;
  /// Makes `typeName` available to templates.
  static void RegisterComponent(const std::string& typeName, Factory factory);
  template <class T>
  static void Register(const std::string& typeName) {
    RegisterComponent(typeName, [](SceneObject* o) -> Component* { return o->AddComponent<T>(); });
  }
  /// Registers the engine's own components (renderers, masks, camera, UI, colliders, animator).
  /// Runs by itself before the first build; a name registered earlier keeps its factory.
  static void RegisterEngineComponents();

  /// Builds the template at `path` under `parent` (a root when null). Every object is created,
  /// every field read and every reference resolved before the first Awake. Returns null and
  /// sets LastError() (naming the file and field) when the template is missing or malformed;
  /// what was built is then destroyed (at the end of the frame, never awoken).
  static SceneObject* Instantiate(const std::string& path, SceneObject* parent = nullptr);
  /// The same, with the new root placed at `position` (world).
  static SceneObject* Instantiate(const std::string& path, Vec3 position, SceneObject* parent);
  /// Builds a template given as JSON (scenes and tests); `file` names it in messages.
  static SceneObject* InstantiateJson(const nlohmann::json& tree, const std::string& file,
                                      SceneObject* parent = nullptr);
  static bool Exists(const std::string& path);
  /// The error of the last build; empty when it succeeded.
  static const std::string& LastError();
  /// Forgets parsed template files and what their builds decoded, here and in Resources, so
  /// changed files are read again (a change of data roots needs no call).
  static void ClearCache();

  /// Loads "Scenes/<name>" (a template whose "roots" list holds the scene's root objects).
  /// The whole scene is built before any of it awakes; a missing or malformed scene builds
  /// nothing and answers false with LastError() set.
  /// Install with World::SetSceneLoader(Templates::SceneLoader()).
  static std::function<bool(World&, const std::string&)> SceneLoader();
};

/// Shorthand for Templates::Instantiate, placed at `position` (world) when given.
SceneObject* Instantiate(const std::string& path, SceneObject* parent = nullptr);
SceneObject* Instantiate(const std::string& path, Vec3 position, SceneObject* parent = nullptr);

}  // namespace cascade
