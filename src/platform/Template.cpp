#include "platform/Template.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {

namespace {

struct Plan;

// A template file decoded once, for the copies the game makes again and again: what each
// object sets, the field path of each entry spelled out, included files resolved and the
// component factories found. Only a file whose objects are well formed gets a plan, so any
// error a plan build meets comes from a component's own fields, in the order reading meets it.
struct PlanComponent {
  const nlohmann::json* entry;
  std::string path;
  std::string type;
  const Templates::Factory* factory;  // in the registry, which keeps it; null: not registered yet
};

struct PlanNode {
  std::string path;
  std::optional<std::string> name;
  std::shared_ptr<const Plan> include;
  std::string includeName;  // the included root's default name
  std::optional<bool> active;
  const nlohmann::json* layer = nullptr;  // a name, or a number 0..31
  std::optional<std::string> tag;
  std::optional<Vec3> position, scale;
  std::optional<float> rotation;
  std::vector<PlanComponent> components;
  std::vector<PlanNode> children;
};

struct Plan {
  std::shared_ptr<const JsonResource> res;
  PlanNode root;
  int height = 0;  // objects nested in one build of it, included files counted
};

struct Registry {
  // Looked up for every component a template builds: by hash, not by a walk of string compares.
  std::unordered_map<std::string, Templates::Factory> factories;
  bool engineRegistered = false;
  // Parsed template files by resource path, valid for the data roots they were found in.
  std::map<std::string, std::shared_ptr<const JsonResource>> cache;
  // Plans of the cached files by resource path (null: the file is built by reading it).
  std::map<std::string, std::shared_ptr<const Plan>> plans;
  std::vector<std::filesystem::path> cacheRoots;
  std::string lastError;
};

Registry& State() {
  static Registry registry;
  return registry;
}

void EnsureEngineComponents() {
  if (!State().engineRegistered) Templates::RegisterEngineComponents();
}

std::string Join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

// "path.list[i]", spelled into one string: every node and component of a build takes one.
std::string Indexed(const std::string& path, const char* list, size_t i) {
  const std::string index = std::to_string(i);
  std::string out;
  out.reserve(path.size() + std::char_traits<char>::length(list) + index.size() + 3);
  if (!path.empty()) out.append(path).push_back('.');
  out.append(list).append(1, '[').append(index).push_back(']');
  return out;
}

// The last part of a resource path: the default name of a template's root.
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ForgetOnNewRoots() {
  Registry& s = State();
  if (s.cacheRoots != Resources::Roots()) {
    s.cache.clear();
    s.plans.clear();
    s.cacheRoots = Resources::Roots();
  }
}

std::shared_ptr<const JsonResource> LoadTemplate(const std::string& path) {
  Registry& s = State();
  ForgetOnNewRoots();
  if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
  auto res = Resources::LoadJsonShared(path);
  if (res->ok) s.cache[path] = res;  // a missing file may yet appear
  return res;
}

}  // namespace

// ---- TemplateContext ----

bool TemplateContext::ReadPath(RecordReader& r, const char* key, std::string& path) {
  if (r.Has(key) && r.json()[key].is_null()) {
    r.Ignore(key);
    return false;
  }
  return r.Read(key, path);
}

std::string TemplateContext::FieldOf(const RecordReader& r, const char* key) {
  return Join(r.path(), key);
}

SceneObject* TemplateContext::Resolve(SceneObject* root, const std::string& path) {
  if (root) {
    if (path.empty()) return root;
    return root->Find(path);
  }
  if (path.empty() || !World::HasCurrent()) return nullptr;
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (const auto& r : World::Current().roots()) {
    if (r->name != first || r->IsDestroying()) continue;
    if (slash == std::string::npos) return r.get();
    if (SceneObject* o = r->Find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

SceneObject* TemplateContext::ResolveOrFail(SceneObject* root, const std::string& path,
                                            const std::string& file, const std::string& field) {
  SceneObject* o = Resolve(root, path);
  if (!o) throw DataError(file, field, "no object at \"" + path + "\"");
  return o;
}

void TemplateContext::ReadObject(RecordReader& r, const char* key, Ref<SceneObject>& out) {
  std::string path;
  if (!ReadPath(r, key, path)) {
    if (r.Has(key)) out = nullptr;
    return;
  }
  std::string file = r.file(), field = FieldOf(r, key);
  Later([&out, path, file, field](SceneObject* root) {
    out = ResolveOrFail(root, path, file, field);
  });
}

// ---- The builder ----

/// Builds one template (or a whole scene): every object under inactive top objects, then the
/// deferred references, then activation. On failure it destroys the top objects it made.
class TemplateBuilder {
 public:
  explicit TemplateBuilder(World& world) : world_(world) {}

  /// A context whose paths start at `root` (null: the scene).
  TemplateContext* NewContext(const std::string& file, SceneObject* root) {
    contexts_.push_back({std::make_unique<TemplateContext>(), root});
    contexts_.back().ctx->file = file;
    return contexts_.back().ctx.get();
  }
  void SetContextRoot(TemplateContext* ctx, SceneObject* root) {
    for (auto& c : contexts_)
      if (c.ctx.get() == ctx) c.root = root;
  }
  void EnterFile(const std::string& file) { files_.push_back(file); }

  /// Builds the object described by `node`. `top` objects are the ones handed back to the caller.
  SceneObject* Build(const nlohmann::json& node, const std::string& file, const std::string& path,
                     SceneObject* parent, TemplateContext* ctx, bool top,
                     const std::string& defaultName) {
    Typed typed;
    return BuildNode(node, file, path, parent, ctx, top, defaultName, typed);
  }

  /// Builds a planned template as the top object.
  SceneObject* Build(const Plan& plan, SceneObject* parent, TemplateContext* ctx,
                     const std::string& defaultName) {
    Typed typed;
    return BuildPlanned(plan.root, plan.res->file, parent, ctx, true, defaultName, typed);
  }

  /// Resolves every deferred reference, then activates the top objects in order.
  void Finish() {
    for (auto& c : contexts_)
      for (auto& fn : c.ctx->later_) fn(c.root);
    contexts_.clear();
    for (auto& t : tops_)
      if (t.obj && t.active) t.obj->SetActive(true);
  }

  /// Destroys what was built; nothing of it has awoken.
  void Abort() {
    for (auto& t : tops_)
      if (SceneObject* o = t.obj.get()) world_.Destroy(o);
    tops_.clear();
    contexts_.clear();
  }

 private:
  // Components by type name; the names are the templates' own strings, which `held_` keeps.
  using Typed = std::vector<std::pair<std::string_view, Component*>>;
  using Seen = std::vector<std::pair<std::string_view, size_t>>;  // entries read per type

  SceneObject* BuildNode(const nlohmann::json& node, const std::string& file,
                         const std::string& path, SceneObject* parent, TemplateContext* ctx,
                         bool top, const std::string& defaultName, Typed& typed) {
    // Objects nest through "children" and "template"; a tree deeper than any menu or board
    // is refused before the build (and the hierarchy walks after it) run out of stack.
    if (depth_ >= Templates::kMaxDepth)
      throw DataError(file, Shortened(path),
                      "objects nested deeper than " + std::to_string(Templates::kMaxDepth));
    struct Nesting {
      int& depth;
      explicit Nesting(int& d) : depth(++d) {}
      ~Nesting() { --depth; }
    } nesting(depth_);
    RecordReader r(node, file, path);
    r.Ignore("comment");
    std::string name;
    bool named = r.Read("name", name);
    SceneObject* obj = nullptr;
    std::string templatePath;
    if (r.Read("template", templatePath)) {
      obj = BuildTemplate(r, templatePath, parent, top, typed);
    } else {
      obj = NewObject(named ? name : defaultName, parent, top);
    }
    if (named) obj->name = name;

    bool active = true;
    if (r.Read("active", active)) SetAuthoredActive(obj, active);
    ReadLayer(r, obj);
    r.Read("tag", obj->tag);
    Transform& t = obj->transform();
    Vec3 position = t.localPosition, scale = t.localScale;
    float rotation = t.localRotation;
    if (r.Read("position", position)) t.localPosition = position;
    if (r.Read("rotation", rotation)) t.localRotation = rotation;
    if (ReadScale(r, scale)) t.localScale = scale;

    r.Ignore("components");
    if (r.Has("components")) {
      const auto& list = r.json()["components"];
      if (!list.is_array()) r.FailAt("components", "expected an array");
      Seen seen;
      for (size_t i = 0; i < list.size(); ++i)
        ReadComponentEntry(list[i], file, Indexed(path, "components", i), obj, ctx, typed, seen);
    }
    r.Ignore("children");
    if (r.Has("children")) {
      const auto& list = r.json()["children"];
      if (!list.is_array()) r.FailAt("children", "expected an array");
      for (size_t i = 0; i < list.size(); ++i)
        Build(list[i], file, Indexed(path, "children", i), obj, ctx, false, "Object");
    }
    r.Finish();
    return obj;
  }

  /// An object of the template itself (not an included one).
  SceneObject* NewObject(const std::string& name, SceneObject* parent, bool top) {
    SceneObject* obj = world_.CreateObject(name, parent);
    if (top) {
      // Held inactive until the whole tree exists, so no Awake runs early.
      obj->SetActive(false);
      tops_.push_back({obj, true});
    }
    return obj;
  }

  SceneObject* BuildTemplate(RecordReader& r, const std::string& templatePath, SceneObject* parent,
                             bool top, Typed& typed) {
    auto res = LoadTemplate(templatePath);
    if (!res->ok) r.FailAt("template", res->error);
    held_.push_back(res);
    for (const auto& f : files_)
      if (f == res->file) {
        std::string chain;
        for (const auto& g : files_) chain += g + " -> ";
        r.FailAt("template", "includes itself (" + chain + res->file + ")");
      }
    files_.push_back(res->file);
    TemplateContext* inner = NewContext(res->file, nullptr);
    SceneObject* obj =
        BuildNode(res->json, res->file, "", parent, inner, top, BaseName(templatePath), typed);
    SetContextRoot(inner, obj);
    files_.pop_back();
    return obj;
  }

  void ReadComponentEntry(const nlohmann::json& entry, const std::string& file,
                          const std::string& path, SceneObject* obj, TemplateContext* ctx,
                          Typed& typed, Seen& seen) {
    RecordReader cr(entry, &file, &path);
    const nlohmann::json* typeValue = cr.Value("type");
    if (!typeValue) cr.Fail("missing \"type\"");
    if (!typeValue->is_string()) cr.FailAt("type", "expected a string");
    ReadComponent(cr, typeValue->get_ref<const std::string&>(), nullptr, obj, ctx, typed, seen);
  }

  /// Finds or adds the component an entry of `type` reads (by `factory` when known) and reads it.
  void ReadComponent(RecordReader& cr, const std::string& type, const Templates::Factory* factory,
                     SceneObject* obj, TemplateContext* ctx, Typed& typed, Seen& seen) {
    cr.Ignore("comment");
    // The n-th entry of a type over a template re-reads the n-th component of that type.
    auto count =
        std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == type; });
    if (count == seen.end()) count = seen.insert(seen.end(), {type, 0});
    size_t nth = count->second++;
    Component* c = nullptr;
    for (const auto& [typeName, comp] : typed)
      if (typeName == type && nth-- == 0) {
        c = comp;
        break;
      }
    if (!c) {
      if (!factory) {
        auto& factories = State().factories;
        auto f = factories.find(type);
        if (f == factories.end()) cr.FailAt("type", "unknown component type \"" + type + "\"");
        factory = &f->second;
      }
      c = (*factory)(obj);
      typed.emplace_back(type, c);
    }
    c->Read(cr, *ctx);
    cr.Finish();
  }

  /// Builds what `node` of a plan describes: the same steps as BuildNode, without reading the
  /// object's own keys again.
  SceneObject* BuildPlanned(const PlanNode& node, const std::string& file, SceneObject* parent,
                            TemplateContext* ctx, bool top, const std::string& defaultName,
                            Typed& typed) {
    SceneObject* obj = nullptr;
    if (node.include) {
      const Plan& inner = *node.include;
      TemplateContext* innerCtx = NewContext(inner.res->file, nullptr);
      obj =
          BuildPlanned(inner.root, inner.res->file, parent, innerCtx, top, node.includeName, typed);
      SetContextRoot(innerCtx, obj);
    } else {
      obj = NewObject(node.name ? *node.name : defaultName, parent, top);
    }
    if (node.name) obj->name = *node.name;
    if (node.active) SetAuthoredActive(obj, *node.active);
    if (node.layer) SetLayer(*node.layer, file, node.path, obj);
    if (node.tag) obj->tag = *node.tag;
    Transform& t = obj->transform();
    if (node.position) t.localPosition = *node.position;
    if (node.rotation) t.localRotation = *node.rotation;
    if (node.scale) t.localScale = *node.scale;
    Seen seen;
    for (const PlanComponent& pc : node.components) {
      RecordReader cr(*pc.entry, &file, &pc.path);
      cr.Value("type");
      ReadComponent(cr, pc.type, pc.factory, obj, ctx, typed, seen);
    }
    static const std::string kChildName = "Object";
    for (const PlanNode& child : node.children) {
      Typed childTyped;
      BuildPlanned(child, file, obj, ctx, false, kChildName, childTyped);
    }
    return obj;
  }

  static void SetLayer(const nlohmann::json& v, const std::string& file, const std::string& path,
                       SceneObject* obj) {
    if (!v.is_string()) {
      obj->layer = v.get<int>();
      return;
    }
    const std::string& name = v.get_ref<const std::string&>();
    int layer = LayerMask::NameToLayer(name);
    if (layer < 0) throw DataError(file, Join(path, "layer"), "unknown layer \"" + name + "\"");
    obj->layer = layer;
  }

 public:
  /// Decodes `node` of `file` into `out`; false when something about its objects is not well
  /// formed (the reading build then reports it). Answers the objects nested in one build.
  static bool PlanNodeOf(const nlohmann::json& node, const std::string& file,
                         const std::string& path, PlanNode& out, std::vector<std::string>& chain,
                         int& height);

 private:
  static void ReadLayer(RecordReader& r, SceneObject* obj) {
    const nlohmann::json* value = r.Value("layer");
    if (!value) return;
    const nlohmann::json& v = *value;
    if (v.is_string()) {
      const std::string& name = v.get_ref<const std::string&>();
      int layer = LayerMask::NameToLayer(name);
      if (layer < 0) r.FailAt("layer", "unknown layer \"" + name + "\"");
      obj->layer = layer;
    } else if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < 32) {
      obj->layer = v.get<int>();
    } else {
      r.FailAt("layer", "expected a layer name or a number 0..31");
    }
  }

  static bool ReadScale(RecordReader& r, Vec3& out) {
    const nlohmann::json* value = r.Value("scale");
    if (!value) return false;
    const nlohmann::json& v = *value;
    auto num = [](const nlohmann::json& e) { return e.is_number(); };
    if (v.is_number()) {
      float s = v.get<float>();
      out = {s, s, 1};
    } else if (v.is_array() && (v.size() == 2 || v.size() == 3) && num(v[0]) && num(v[1]) &&
               (v.size() == 2 || num(v[2]))) {
      out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 1.f};
    } else {
      r.FailAt("scale", "expected a number or [x, y] or [x, y, z]");
    }
    return true;
  }

  void SetAuthoredActive(SceneObject* obj, bool active) {
    for (auto& t : tops_)
      if (t.obj == obj) {
        t.active = active;
        return;
      }
    obj->SetActive(active);
  }

  struct Top {
    Ref<SceneObject> obj;
    bool active;
  };
  struct Context {
    std::unique_ptr<TemplateContext> ctx;
    SceneObject* root;
  };
  // A field path cut to its ends: a path through dozens of "children" says little more.
  static std::string Shortened(const std::string& path) {
    std::vector<size_t> dots;
    for (size_t i = 0; i < path.size(); ++i)
      if (path[i] == '.') dots.push_back(i);
    if (dots.size() < 6) return path;
    return path.substr(0, dots[1]) + "..." + path.substr(dots[dots.size() - 2] + 1);
  }

  World& world_;
  int depth_ = 0;
  std::vector<Top> tops_;
  std::vector<Context> contexts_;
  std::vector<std::string> files_;  // template files being expanded, outermost first
  std::vector<std::shared_ptr<const JsonResource>> held_;  // the files this build reads
};

// ---- Plans ----

namespace {

// The plan of the template at `path`, made on its first build; null when the file is built by
// reading it (a file not found is looked for again, as LoadTemplate does). `chain`: the files
// being planned, outermost first.
std::shared_ptr<const Plan> PlanFor(const std::string& path, std::vector<std::string>& chain) {
  Registry& s = State();
  ForgetOnNewRoots();
  if (auto it = s.plans.find(path); it != s.plans.end()) return it->second;
  auto res = LoadTemplate(path);
  if (!res->ok || chain.size() >= static_cast<size_t>(Templates::kMaxDepth)) return nullptr;
  for (const auto& f : chain)
    if (f == res->file) return nullptr;
  auto plan = std::make_shared<Plan>();
  plan->res = res;
  chain.push_back(res->file);
  bool ok = false;
  try {
    ok = TemplateBuilder::PlanNodeOf(res->json, res->file, "", plan->root, chain, plan->height);
  } catch (const DataError&) {
    ok = false;
  }
  chain.pop_back();
  std::shared_ptr<const Plan> result;
  if (ok && plan->height <= Templates::kMaxDepth) result = plan;
  s.plans[path] = result;
  return result;
}

// The plan made for `path` already, if any.
std::shared_ptr<const Plan> PlanMade(const std::string& path) {
  ForgetOnNewRoots();
  auto it = State().plans.find(path);
  return it == State().plans.end() ? nullptr : it->second;
}

}  // namespace

bool TemplateBuilder::PlanNodeOf(const nlohmann::json& node, const std::string& file,
                                 const std::string& path, PlanNode& out,
                                 std::vector<std::string>& chain, int& height) {
  RecordReader r(node, &file, &path);
  r.Ignore("comment");
  out.path = path;
  height = 1;
  std::string text;
  if (r.Read("name", text)) out.name = text;
  if (r.Read("template", text)) {
    out.include = PlanFor(text, chain);
    if (!out.include) return false;
    out.includeName = BaseName(text);
    height = 1 + out.include->height;
  }
  bool active = true;
  if (r.Read("active", active)) out.active = active;
  if (const nlohmann::json* v = r.Value("layer")) {
    if (!v->is_string() &&
        !(v->is_number_integer() && v->get<long long>() >= 0 && v->get<long long>() < 32))
      return false;
    out.layer = v;
  }
  if (r.Read("tag", text)) out.tag = text;
  Vec3 v3;
  float rotation = 0;
  if (r.Read("position", v3)) out.position = v3;
  if (r.Read("rotation", rotation)) out.rotation = rotation;
  if (ReadScale(r, v3)) out.scale = v3;
  r.Ignore("components");
  if (r.Has("components")) {
    const auto& list = node["components"];
    if (!list.is_array()) return false;
    auto& factories = State().factories;
    for (size_t i = 0; i < list.size(); ++i) {
      const nlohmann::json& entry = list[i];
      if (!entry.is_object()) return false;
      auto type = entry.find("type");
      if (type == entry.end() || !type->is_string()) return false;
      const std::string& name = type->get_ref<const std::string&>();
      auto f = factories.find(name);
      out.components.push_back({&entry, Indexed(path, "components", i), name,
                                f == factories.end() ? nullptr : &f->second});
    }
  }
  r.Ignore("children");
  if (r.Has("children")) {
    const auto& list = node["children"];
    if (!list.is_array()) return false;
    out.children.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      int childHeight = 0;
      if (!list[i].is_object() || !PlanNodeOf(list[i], file, Indexed(path, "children", i),
                                              out.children[i], chain, childHeight))
        return false;
      height = std::max(height, 1 + childHeight);
    }
  }
  r.Finish();
  return true;
}

// ---- Templates ----

namespace {

bool Failed(const std::string& message) {
  State().lastError = message;
  return false;
}

// Builds one top object from `tree` with the builder's full cycle; null on failure.
SceneObject* BuildOne(const nlohmann::json& tree, const std::string& file,
                      const std::string& defaultName, SceneObject* parent,
                      std::optional<Vec3> position, const std::string* templatePath = nullptr,
                      std::shared_ptr<const Plan> plan = nullptr) {
  State().lastError.clear();
  if (!World::HasCurrent()) {
    Failed(file + ": no world to build in");
    return nullptr;
  }
  EnsureEngineComponents();
  World& world = parent && parent->world() ? *parent->world() : World::Current();
  if (!plan && templatePath) {
    std::vector<std::string> chain;
    plan = PlanFor(*templatePath, chain);
  }
  TemplateBuilder b(world);
  try {
    b.EnterFile(file);
    TemplateContext* ctx = b.NewContext(file, nullptr);
    SceneObject* obj = plan ? b.Build(*plan, parent, ctx, defaultName)
                            : b.Build(tree, file, "", parent, ctx, true, defaultName);
    b.SetContextRoot(ctx, obj);
    if (position) obj->transform().SetPosition(*position);
    Ref<SceneObject> keep = obj;
    b.Finish();
    return keep.get();
  } catch (const DataError& e) {
    Failed(e.what());
  } catch (const std::exception& e) {
    Failed(file + ": " + e.what());
  }
  b.Abort();
  return nullptr;
}

SceneObject* InstantiateAt(const std::string& path, SceneObject* parent,
                           std::optional<Vec3> position) {
  // A template planned before holds its file: the copies the game makes look up one map.
  std::shared_ptr<const Plan> plan = PlanMade(path);
  auto res = plan ? plan->res : LoadTemplate(path);
  if (!res->ok) {
    Failed(res->error);
    return nullptr;
  }
  return BuildOne(res->json, res->file, BaseName(path), parent, position, &path, std::move(plan));
}

}  // namespace

void Templates::RegisterComponent(const std::string& typeName, Factory factory) {
  State().factories[typeName] = std::move(factory);
}

namespace {
template <class T>
void RegisterIfAbsent(const char* name) {
  State().factories.emplace(name,
                            [](SceneObject* o) -> Component* { return o->AddComponent<T>(); });
}
}  // namespace

void Templates::RegisterEngineComponents() {
  State().engineRegistered = true;
  RegisterIfAbsent<SpriteRenderer>("SpriteRenderer");
  RegisterIfAbsent<SpriteMask>("SpriteMask");
  RegisterIfAbsent<TextRenderer>("TextRenderer");
  RegisterIfAbsent<Camera>("Camera");
  RegisterIfAbsent<Canvas>("Canvas");
  RegisterIfAbsent<RectTransform>("RectTransform");
  RegisterIfAbsent<CanvasGroup>("CanvasGroup");
  RegisterIfAbsent<UIImage>("UIImage");
  RegisterIfAbsent<UIText>("UIText");
  RegisterIfAbsent<Button>("Button");
  RegisterIfAbsent<BoxCollider2D>("BoxCollider2D");
  RegisterIfAbsent<CircleCollider2D>("CircleCollider2D");
  RegisterIfAbsent<Rigidbody2D>("Rigidbody2D");
  RegisterIfAbsent<Animator>("Animator");
}

SceneObject* Templates::Instantiate(const std::string& path, SceneObject* parent) {
  return InstantiateAt(path, parent, std::nullopt);
}

SceneObject* Templates::Instantiate(const std::string& path, Vec3 position, SceneObject* parent) {
  return InstantiateAt(path, parent, position);
}

SceneObject* Templates::InstantiateJson(const nlohmann::json& tree, const std::string& file,
                                        SceneObject* parent) {
  return BuildOne(tree, file, "Object", parent, std::nullopt);
}

bool Templates::Exists(const std::string& path) {
  return Resources::Exists(path);
}

const std::string& Templates::LastError() {
  return State().lastError;
}

void Templates::ClearCache() {
  State().cache.clear();
  State().plans.clear();
  Resources::ClearCache();
}

std::function<bool(World&, const std::string&)> Templates::SceneLoader() {
  return [](World& world, const std::string& name) -> bool {
    State().lastError.clear();
    auto res = LoadTemplate("Scenes/" + name);
    if (!res->ok) return Failed(res->error);
    EnsureEngineComponents();
    TemplateBuilder b(world);
    try {
      RecordReader r(res->json, res->file);
      r.Ignore("comment");
      r.Ignore("roots");
      r.Finish();
      if (!r.Has("roots")) r.FailAt("roots", "missing");
      const auto& roots = r.json()["roots"];
      if (!roots.is_array()) r.FailAt("roots", "expected an array");
      b.EnterFile(res->file);
      TemplateContext* ctx = b.NewContext(res->file, nullptr);
      for (size_t i = 0; i < roots.size(); ++i)
        b.Build(roots[i], res->file, Indexed("", "roots", i), nullptr, ctx, true, "Object");
      b.Finish();
      return true;
    } catch (const DataError& e) {
      Failed(e.what());
    } catch (const std::exception& e) {
      Failed(res->file + ": " + e.what());
    }
    b.Abort();
    return false;
  };
}

SceneObject* Instantiate(const std::string& path, SceneObject* parent) {
  return Templates::Instantiate(path, parent);
}

SceneObject* Instantiate(const std::string& path, Vec3 position, SceneObject* parent) {
  return Templates::Instantiate(path, position, parent);
}

// ---- Field readers ----

bool ReadSpriteField(RecordReader& r, const char* key, std::shared_ptr<Sprite>& out) {
  if (r.Has(key) && r.json()[key].is_null()) {
    r.Ignore(key);
    out = nullptr;
    return true;
  }
  std::string name;
  if (!r.Read(key, name)) return false;
  out = name.empty() ? nullptr : Sprites::Get(name);
  return true;
}

}  // namespace cascade
