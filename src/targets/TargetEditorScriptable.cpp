/*
 * Loads the target catalogue and finds its entries by exact name. A failed resource load and a
 * DataError both end as an error string with a null catalogue.
 */
#include "targets/TargetEditorScriptable.h"

#include "platform/Resources.h"

namespace cascade {

const TargetContainer* TargetEditorScriptable::GetTargetbyName(const std::string& name) const {
  // The returned pointer refers into the vector, so it is valid only while the catalogue lives and
  // targets is not resized.
  for (const auto& t : targets)
    if (t.name == name) return &t;
  return nullptr;
}

void TargetEditorScriptable::Read(RecordReader& r) {
  r.Read("targets", targets);
}

TargetEditorScriptable::LoadResult TargetEditorScriptable::Load() {
  LoadResult out;
  JsonResource res = Resources::LoadJson(kResourcePath);
  if (!res.ok) {
    out.error = res.error;
    return out;
  }
  try {
    // The result receives the catalogue only after reading succeeds, so a DataError cannot expose
    // a half-filled one.
    auto catalogue = std::make_shared<TargetEditorScriptable>();
    RecordReader::ReadRecord(res.json, *catalogue, res.file);
    out.catalogue = std::move(catalogue);
  } catch (const DataError& e) {
    out.error = e.what();
  }
  return out;
}

}  // namespace cascade
