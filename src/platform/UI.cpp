/*
 * Reads menu components from template records and answers what drawing and pointer code ask of
 * them: the screen rectangle, the effective colour, whether an element can be hit or pressed.
 * Enabled canvases sit in one process-wide list that is kept sorted by serial. Graphics and
 * buttons walk from their object up to the root, so a CanvasGroup anywhere above them counts. An
 * authored click is wired in two steps: Button::Read subscribes the handler at once, and a
 * deferred step fills in the target that the handler looks up on each click.
 */
#include "platform/UI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"

namespace cascade {

namespace {

// Calls `fn` with every enabled CanvasGroup on `obj` and its ancestors; stops when it answers
// false.
template <class Fn>
bool AllGroups(const SceneObject* obj, Fn fn) {
  for (const SceneObject* o = obj; o; o = o->parent())
    for (const auto& c : o->components())
      if (const auto* g = c->As<CanvasGroup>(); g && g->enabled() && !fn(*g)) return false;
  return true;
}

/// One authored click call.
struct ClickCall {
  std::string target, method, arg;
  void Read(RecordReader& r) {
    r.Read("target", target);
    // The method is required; target and arg may be left out and then stay empty.
    if (!r.Read("method", method) || method.empty()) r.FailAt("method", "missing");
    r.Read("arg", arg);
  }
};

std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> list;
  return list;
}
uint64_t g_nextCanvasSerial = 0;

bool SerialLess(const Canvas* a, const Canvas* b) {
  return a->serial() < b->serial();
}

// Finds the canvas by its serial. One that is not listed is left alone, so a disable followed by
// the destructor is harmless.
void UnlistCanvas(Canvas* c) {
  auto& list = LiveCanvases();
  auto it = std::lower_bound(list.begin(), list.end(), c, SerialLess);
  if (it != list.end() && *it == c) list.erase(it);
}

}  // namespace

Canvas::Canvas() : serial_(++g_nextCanvasSerial) {}

Canvas::~Canvas() {
  UnlistCanvas(this);
}

void Canvas::OnEnable() {
  auto& list = LiveCanvases();
  // A canvas enabled again returns to its place by serial, not to the end: 2 goes between 1 and 3.
  // The check on the next line keeps a second enable from listing it twice.
  auto it = std::lower_bound(list.begin(), list.end(), this, SerialLess);
  if (it == list.end() || *it != this) list.insert(it, this);
}

void Canvas::OnDisable() {
  UnlistCanvas(this);
}

const std::vector<Canvas*>& Canvas::Live() {
  return LiveCanvases();
}

void Canvas::Read(RecordReader& r, TemplateContext&) {
  r.Read("sortingOrder", sortingOrder);
}

Rect RectTransform::ScreenRect() const {
  Vec3 p = transform().position();
  Vec3 s = transform().lossyScale();
  // The absolute scale keeps a mirrored element's width and height from turning negative. A width
  // of 100 at scale -2 gives 200; with pivot 0.5 and x 300 the left edge is 200.
  float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  return {p.x - pivot.x * w, p.y - pivot.y * h, w, h};
}

void RectTransform::Read(RecordReader& r, TemplateContext&) {
  r.Read("size", size);
  r.Read("pivot", pivot);
}

void CanvasGroup::Read(RecordReader& r, TemplateContext&) {
  r.Read("alpha", alpha);
  r.Read("interactable", interactable);
  r.Read("blocksRaycasts", blocksRaycasts);
}

Color Graphic::EffectiveColor() const {
  Color c = color;
  // The callback answers true each time, so the walk reaches the root and alphas multiply: two
  // groups at 0.5 leave a quarter of the element's own alpha.
  AllGroups(gameObject(), [&c](const CanvasGroup& g) {
    c.a *= g.alpha;
    return true;
  });
  return c;
}

bool Graphic::Hittable() const {
  return raycastTarget && isActiveAndEnabled() &&
         AllGroups(gameObject(), [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

void Graphic::Read(RecordReader& r, TemplateContext&) {
  r.Read("color", color);
  r.Read("raycastTarget", raycastTarget);
}

void UIImage::Read(RecordReader& r, TemplateContext& ctx) {
  Graphic::Read(r, ctx);
  ReadSpriteField(r, "sprite", sprite);
  // "type" names the component in a template, so the image's type is read as "imageType".
  ReadEnumField(r, "imageType", type, {"Simple", "Sliced", "Filled"});
  r.Read("fillAmount", fillAmount);
  r.Read("preserveAspect", preserveAspect);
}

void UIText::Read(RecordReader& r, TemplateContext& ctx) {
  Graphic::Read(r, ctx);
  r.Read("text", text);
  r.Read("fontSize", fontSize);
  r.Read("bold", bold);
  ReadEnumField(r, "alignment", alignment, {"Left", "Center", "Right"});
  r.Read("outlineColor", outlineColor);
  r.Read("outlineWidth", outlineWidth);
}

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() &&
         AllGroups(gameObject(), [](const CanvasGroup& g) { return g.interactable; });
}

void Button::Read(RecordReader& r, TemplateContext& ctx) {
  r.Read("interactable", interactable);
  std::vector<ClickCall> calls;
  if (!r.Read("onClick", calls)) return;
  for (size_t i = 0; i < calls.size(); ++i) {
    const ClickCall& call = calls[i];
    std::string file = r.file();
    // Built now and captured by copy for the deferred error. The second call of a record at path
    // "Buy" reads "Buy.onClick[1].target".
    std::string field =
        (r.path().empty() ? "" : r.path() + ".") + "onClick[" + std::to_string(i) + "].target";
    // Both closures below share this reference: the deferred step sets it and the click handler
    // reads it. While it yields no object, a click sends nothing.
    auto target = std::make_shared<Ref<SceneObject>>();
    ctx.Later([target, call, file, field](SceneObject* root) {
      SceneObject* o = TemplateContext::Resolve(root, call.target);
      if (!o) throw DataError(file, field, "no object at \"" + call.target + "\"");
      *target = o;
    });
    onClick.Subscribe([target, call] {
      if (SceneObject* o = target->get()) o->SendMessage(call.method, call.arg);
    });
    authoredMethods.push_back(call.method);
  }
}

}  // namespace cascade
