/*
 * Fills a pool with inactive copies of the configured templates and lends them out by key.
 * Settings load on enabling, or later on first need; Start then tops up each entry. A copy stays
 * in pooledObjects while it is out, and its own active flag is what marks it as in use, so giving
 * it back means running the hooks and deactivating it. Lookups take the first usable copy and
 * build a new one only when none fits and an entry may expand.
 */
#include "services/ObjectPooler.h"

#include <algorithm>
#include <iostream>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "services/IPoolable.h"

namespace cascade {

namespace {
std::string TextOf(const Object* o) {
  if (!o) return "null";
  if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->name;
  if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject() ? c->name() : "component";
  return "object";
}
}  // namespace

void ObjectPooler::Read(RecordReader& r, TemplateContext&) {
  r.Read("rootPoolName", rootPoolName);
}

void ObjectPooler::OnEnable() {
  if (!itemsToPool) LoadSettings();
  Instance = this;
}

void ObjectPooler::OnDestroy() {
  // Only the current holder clears the pointer, so destroying an older pool leaves a newer one's
  // registration intact.
  if (Instance == this) Instance = nullptr;
}

void ObjectPooler::Start() {
  Fill();
}

bool ObjectPooler::LoadSettings() {
  settingsError.clear();
  // The list is set to empty before loading, so after a failure the `!itemsToPool` guards
  // elsewhere see it as loaded and don't retry or log again. A direct call to this method does try
  // again.
  itemsToPool = std::vector<ObjectPoolItem>{};
  JsonResource res = Resources::LoadJson(kSettingsPath);
  if (!res.ok) {
    settingsError = res.error;
  } else {
    try {
      auto settings = std::make_shared<PoolerScriptable>();
      RecordReader::ReadRecord(res.json, *settings, res.file);
      PoolSettings = settings;
      // Reached only if the whole record was read without an error, so a malformed file leaves no
      // half-read list.
      itemsToPool = settings->itemsToPool;
    } catch (const DataError& e) {
      settingsError = e.what();
    }
  }
  if (!settingsError.empty()) Log::Error("pool", settingsError);
  return settingsError.empty();
}

bool ObjectPooler::Gone(const Ref<PoolBehaviour>& pb) {
  if (!pb || pb->IsDestroying()) return true;
  // Destroying a parent takes its children along, so a copy also counts as gone when any object
  // above it is being destroyed.
  for (const SceneObject* o = pb->gameObject(); o; o = o->parent())
    if (o->IsDestroying()) return true;
  return false;
}

void ObjectPooler::RemoveDestroyed() {
  pooledObjects.erase(std::remove_if(pooledObjects.begin(), pooledObjects.end(), Gone),
                      pooledObjects.end());
}

void ObjectPooler::Fill() {
  RemoveDestroyed();
  if (!itemsToPool) LoadSettings();
  for (const ObjectPoolItem& entry : *itemsToPool) {
    if (!Templates::Exists(entry.objectToPool)) continue;
    const std::string key = entry.TemplateName();
    // Copies in use count too, and so do those of another entry with the same key. With 3 present
    // and an amount of 5, two are made.
    const auto have = std::count_if(pooledObjects.begin(), pooledObjects.end(),
                                    [&](const Ref<PoolBehaviour>& pb) { return pb->name == key; });
    // The pool's folder is found once per entry: a search walks the whole scene.
    SceneObject* parent = have < entry.amountToPool ? PoolParent(entry.poolName) : nullptr;
    for (auto n = have; n < entry.amountToPool; ++n)
      if (!CreateCopy(entry, parent)) break;  // a template that fails to build fails every time
  }
}

SceneObject* ObjectPooler::PoolParent(const std::string& name) {
  const std::string& wanted = name.empty() ? rootPoolName : name;
  World& world = *gameObject()->world();
  if (SceneObject* found = world.Find(wanted)) return found;
  // The root folder is created without a parent; any other missing folder goes under the pooler's
  // own object.
  return world.CreateObject(wanted, wanted == rootPoolName ? nullptr : gameObject());
}

SceneObject* ObjectPooler::CreateCopy(const ObjectPoolItem& entry, SceneObject* parent) {
  if (!gameObject() || !gameObject()->world()) return nullptr;
  // A template that failed to build fails every time: it is reported once and not tried again.
  if (!templateErrors_.empty() && failedTemplates_.count(entry.objectToPool)) return nullptr;
  SceneObject* copy = Instantiate(entry.objectToPool, parent ? parent : PoolParent(entry.poolName));
  if (!copy) {
    failedTemplates_.insert(entry.objectToPool);
    const std::string error = Templates::LastError();
    if (templateErrors_.empty()) templateErrors_ = error;
    Log::Error("pool", error);
    return nullptr;
  }
  // The mark carries the key that lookups compare. The copy is deactivated before it joins the
  // list, so it starts out free.
  copy->AddComponent<PoolBehaviour>()->name = entry.TemplateName();
  copy->SetActive(false);
  pooledObjects.push_back(copy->GetComponent<PoolBehaviour>());
  return copy;
}

// Looks only at components on the object itself, whereas the take and put-back hooks also reach
// its children.
bool ObjectPooler::Poolable(const SceneObject* obj) {
  for (const auto& c : obj->components())
    if (const auto* p = c->As<IPoolable>(); p && !p->CanBePooled()) return false;
  return true;
}

SceneObject* ObjectPooler::GetPooledObject(const std::string& tag, const Object* activatedBy,
                                           bool active, bool canBeActive) {
  // Copies are taken many times a move: the cheap tests come first, and the walk up to see
  // whether a copy is going only runs for one that would do. A copy found going is dropped
  // with all the others that are.
  SceneObject* copy = nullptr;
  bool goneSeen = false;
  for (const auto& pb : pooledObjects) {
    const PoolBehaviour* b = pb.get();
    if (!b) {
      goneSeen = true;
      continue;
    }
    SceneObject* o = b->gameObject();
    // A copy taken with `active` false still looks free here until something activates it, so the
    // caller must activate it before the next request for the same tag.
    if ((o->activeSelf() && !canBeActive) || b->name != tag) continue;
    if (Gone(pb)) {
      goneSeen = true;
      continue;
    }
    if (Poolable(o)) {
      copy = o;
      break;
    }
  }
  // Removal waits until the loop has ended, because erasing inside it would invalidate the
  // iteration.
  if (goneSeen) RemoveDestroyed();
  if (!copy) {
    if (!itemsToPool) LoadSettings();
    for (const ObjectPoolItem& entry : *itemsToPool) {
      // The first entry that matches, may expand and has a template settles the outcome: even if
      // its copy fails to build, no later entry is tried.
      if (entry.TemplateName() != tag || !entry.shouldExpand) continue;
      if (!Templates::Exists(entry.objectToPool)) continue;
      copy = CreateCopy(entry);
      break;
    }
  }
  if (!copy) return nullptr;
  if (Log::TracesWanted()) Log::Trace("pool", TextOf(copy) + " unpooled by " + TextOf(activatedBy));
  // The hooks run before SetActive, so anything triggered by activation finds the per-use state
  // already reset. New copies pass through here as well as reused ones.
  for (IPoolable* p : copy->GetComponentsInChildren<IPoolable>(true)) p->OnTakenFromPool();
  copy->SetActive(active);
  return copy;
}

void ObjectPooler::PutBack(SceneObject* obj) {
  if (!obj) return;
  if (Log::TracesWanted()) Log::Trace("pool", TextOf(obj) + " pooled");
  // The object isn't checked for the pool's mark, so one made elsewhere is deactivated as well but
  // never becomes available to lookups.
  for (IPoolable* p : obj->GetComponentsInChildren<IPoolable>(true)) p->OnPutBack();
  obj->SetActive(false);
}

void ObjectPooler::HideObjects(const std::string& tag) {
  if (!gameObject() || !gameObject()->world()) return;
  // Searches the whole world for marks instead of the pool's own list, and deactivates without
  // calling OnPutBack.
  for (PoolBehaviour* pb : gameObject()->world()->FindObjectsOfType<PoolBehaviour>(true))
    if (pb->name == tag && pb->gameObject()) pb->gameObject()->SetActive(false);
}

void ObjectPooler::DestroyObjects(const std::string& tag) {
  // This first sweep removes empty references, which the loop below would otherwise dereference.
  RemoveDestroyed();
  for (const auto& pb : pooledObjects) {
    if (pb->name != tag) continue;
    // The engine destroys at the end of the frame; deactivated now, the copy is gone at once.
    pb->gameObject()->SetActive(false);
    Destroy(pb->gameObject());
  }
  RemoveDestroyed();
}

}  // namespace cascade
