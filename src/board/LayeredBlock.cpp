/*
 * Turns the template's list of object paths into references to layer squares, which are looked up
 * by callback once a root object is at hand.
 */
#include "board/LayeredBlock.h"

#include <string>

#include "board/Square.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"

namespace cascade {

void LayeredBlock::Read(RecordReader& r, TemplateContext& ctx) {
  std::vector<std::string> paths;
  if (!r.Read("layers", paths)) return;
  // Sized first because each callback writes layers[i] by index; the order of the paths therefore
  // survives whatever order the callbacks run in.
  layers.assign(paths.size(), nullptr);
  const std::string at = r.path().empty() ? "layers" : r.path() + ".layers";
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string field = at + "[" + std::to_string(i) + "]";
    ctx.Later([this, i, path = paths[i], file = r.file(), field](SceneObject* root) {
      SceneObject* o = TemplateContext::Resolve(root, path);
      if (!o) throw DataError(file, field, "no object at \"" + path + "\"");
      Square* layer = o->GetComponent<Square>();
      if (!layer) throw DataError(file, field, "\"" + path + "\" has no Square component");
      layers[i] = layer;
    });
  }
}

}  // namespace cascade
