/*
 * Shows one page of a list at a time. The page paths are resolved through callbacks given the root
 * object, and the button messages move the index, which SetTutorial turns into exactly one active
 * page.
 */
#include "tutorials/Tutorial.h"

#include <algorithm>
#include <string>

#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"

namespace cascade {

void Tutorial::Read(RecordReader& r, TemplateContext& ctx) {
  std::vector<std::string> paths;
  if (!r.Read("tutorials", paths)) return;
  // Sized up front so that each callback can fill its own slot by index.
  tutorials.assign(paths.size(), Ref<SceneObject>());
  const std::string file = r.file();
  for (size_t k = 0; k < paths.size(); ++k) {
    const std::string field =
        (r.path().empty() ? "" : r.path() + ".") + "tutorials[" + std::to_string(k) + "]";
    // Path, file and field are captured by value because the callback may run after these locals
    // are gone.
    ctx.Later([this, k, path = paths[k], file, field](SceneObject* root) {
      SceneObject* o = TemplateContext::Resolve(root, path);
      if (!o) throw DataError(file, field, "no object at \"" + path + "\"");
      tutorials[k] = o;
    });
  }
}

void Tutorial::Awake() {
  RegisterMessage("Next", [this](const std::string&) { Next(); });
  RegisterMessage("Back", [this](const std::string&) { Back(); });
}

void Tutorial::OnEnable() {
  SetTutorial();
}

void Tutorial::Next() {
  Turn(1);
}

void Tutorial::Back() {
  Turn(-1);
}

void Tutorial::Turn(int32_t by) {
  if (tutorials.empty()) return;
  const auto last = static_cast<int32_t>(tutorials.size()) - 1;
  // Paging stops at the ends: with 3 pages, Next on page 2 stays on 2.
  i = std::clamp(i + by, 0, last);
  SetTutorial();
}

void Tutorial::SetTutorial() {
  if (!tutorials.empty()) i = std::clamp(i, 0, static_cast<int32_t>(tutorials.size()) - 1);
  for (size_t k = 0; k < tutorials.size(); ++k)
    if (SceneObject* page = tutorials[k].get()) page->SetActive(static_cast<int32_t>(k) == i);
}

}  // namespace cascade
