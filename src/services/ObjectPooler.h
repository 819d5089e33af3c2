#pragma once
// The object pool: inactive copies of pieces and effects, handed out by template name.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "services/ObjectPoolItem.h"
#include "services/PoolBehaviour.h"
#include "services/PoolerScriptable.h"

namespace cascade {

class SceneObject;

/// Keeps inactive copies of the templates listed in "Scriptable/PoolSettings", hands one out by
/// the template's name, grows on demand where an entry allows it, and takes copies back by
/// deactivating them. Copies are never destroyed by use; lookups scan in creation order.
class ObjectPooler : public Component {
 public:
  static constexpr const char* DefaultRootObjectPoolName = "Pooled Objects";
  static constexpr const char* kSettingsPath = "Scriptable/PoolSettings";
  /// The active pool; set on activation.
  static inline ObjectPooler* Instance = nullptr;

  std::string rootPoolName = DefaultRootObjectPoolName;
  std::vector<Ref<PoolBehaviour>> pooledObjects;  ///< in creation order

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

  /// Loads the settings; false (and SettingsError() names the file and field) when they are
  /// missing or malformed, and the pool then knows no templates.
  bool LoadSettings();
  const std::string& SettingsError() const { return settingsError; }
  /// The first template that could not be built, naming its file and field; empty when none.
  const std::string& TemplateError() const { return templateErrors_; }
  /// Makes the configured number of copies of every entry, counting the ones already there.
  void Fill();

  /// A copy made from the template named `tag`: the first free one (any one when
  /// `canBeActive`), else a new one when the entry may grow, else none. The copy's per-use state
  /// is reset, then it is activated when `active` is set and left inactive otherwise.
  SceneObject* GetPooledObject(const std::string& tag, const Object* activatedBy = nullptr,
                               bool active = true, bool canBeActive = false);
  /// Takes a copy back: it is deactivated, never destroyed.
  void PutBack(SceneObject* obj);
  /// Deactivates every copy made from `tag`.
  void HideObjects(const std::string& tag);
  /// Destroys every copy made from `tag` and forgets them.
  void DestroyObjects(const std::string& tag);

 private:
  void RemoveDestroyed();
  /// A new copy of `entry` under `parent`, or under the entry's pool folder when null.
  SceneObject* CreateCopy(const ObjectPoolItem& entry, SceneObject* parent = nullptr);
  SceneObject* PoolParent(const std::string& name);
  static bool Gone(const Ref<PoolBehaviour>& pb);
  static bool Poolable(const SceneObject* obj);

  std::optional<std::vector<ObjectPoolItem>> itemsToPool;
  std::shared_ptr<PoolerScriptable> PoolSettings;
  std::string settingsError;
  std::string templateErrors_;
  std::set<std::string> failedTemplates_;
};

}  // namespace cascade
