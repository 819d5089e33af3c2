/*
 * Finds the layers of a block type and builds single layers from its template. Load builds the
 * template once just to see how many layers it lists, and returns path and index pairs that hold
 * no objects. Instantiate builds the template again and moves the wanted layer out. Both use
 * LoadedBlock, whose inactive holder is destroyed with everything left under it when the scope
 * ends.
 */
#include "board/BlockTemplate.h"

#include <algorithm>

#include "board/LayeredBlock.h"
#include "board/Square.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {

namespace {

void SetError(std::string* error, const std::string& message) {
  // Keeps the first message, so a later, more general one cannot replace it.
  if (error && error->empty()) *error = message;
}

/// A built block template, held inactive so that nothing of it wakes up until a layer is taken
/// out. The holder goes away at the end of the frame with whatever is left in it.
class LoadedBlock {
 public:
  LoadedBlock(const std::string& path, World* world, std::string* error) {
    if (!world && World::HasCurrent()) world = &World::Current();
    if (!world) {
      SetError(error, path + ": no world to build the block template in");
      return;
    }
    holder_ = world->CreateObject("BlockTemplate");
    // Must come before Instantiate, or the template's objects would be built under an active
    // parent and wake up.
    holder_->SetActive(false);
    root_ = Templates::Instantiate(path, holder_);
    if (!root_) SetError(error, Templates::LastError());
  }
  ~LoadedBlock() {
    if (holder_ && holder_->world()) holder_->world()->Destroy(holder_);
  }
  LoadedBlock(const LoadedBlock&) = delete;
  LoadedBlock& operator=(const LoadedBlock&) = delete;

  bool ok() const { return root_ != nullptr; }
  /// Entries of the layer list; 0 without a list.
  size_t ListedLayers() const {
    const LayeredBlock* list = root_ ? root_->GetComponent<LayeredBlock>() : nullptr;
    return list ? list->layers.size() : 0;
  }
  Square* Layer(int32_t index) const {
    if (!root_) return nullptr;
    if (index < 0) return root_->GetComponent<Square>();
    const LayeredBlock* list = root_->GetComponent<LayeredBlock>();
    if (!list || static_cast<size_t>(index) >= list->layers.size()) return nullptr;
    // May be null for an empty list entry; BlockTemplate::Instantiate reports that as a missing
    // layer.
    return list->layers[static_cast<size_t>(index)].get();
  }

 private:
  SceneObject* holder_ = nullptr;
  SceneObject* root_ = nullptr;
};

}  // namespace

std::string BlockTemplate::PathOf(SquareTypes type) {
  return std::string("Blocks/") + ToString(type);
}

std::vector<BlockTemplate> BlockTemplate::Load(SquareTypes type, int32_t layer,
                                               std::string* error) {
  const std::string path = PathOf(type);
  // A type without a template is an ordinary case: the list is empty and error stays untouched.
  if (!IsValid(type) || !Templates::Exists(path)) return {};
  LoadedBlock block(path, nullptr, error);
  if (!block.ok()) return {};
  const size_t listed = block.ListedLayers();
  if (listed == 0) {
    if (!block.Layer(-1)) {
      SetError(error, path +
                          ": the block template has no layer list (LayeredBlock.layers) and "
                          "no Square component of its own");
      return {};
    }
    return {BlockTemplate{path, -1}};
  }
  size_t n = listed;
  // Layer 1 of a list of three gives min(3, 2) = 2 entries, indices 0 and 1; layer 5 gives all
  // three.
  if (layer >= 0) n = std::min(listed, static_cast<size_t>(layer) + 1);
  std::vector<BlockTemplate> out;
  for (size_t i = 0; i < n; ++i) out.push_back({path, static_cast<int32_t>(i)});
  return out;
}

int32_t BlockTemplate::Count(SquareTypes type, std::string* error) {
  const auto all = Load(type, -1, error);
  // A front index of -1 marks a template that is its own single layer. That and an empty result
  // both count as 1.
  return all.empty() || all.front().index < 0 ? 1 : static_cast<int32_t>(all.size());
}

Square* BlockTemplate::Instantiate(SceneObject* parent, const std::function<void(Square&)>& prepare,
                                   std::string* error) const {
  LoadedBlock block(path, parent ? parent->world() : nullptr, error);
  if (!block.ok()) return nullptr;
  Square* layer = block.Layer(index);
  if (!layer) {
    SetError(error, path + ": the block template has no layer " + std::to_string(index));
    return nullptr;
  }
  if (prepare) prepare(*layer);
  // The layer has to leave the holder before block goes out of scope, since the destructor
  // destroys the holder. With index -1 the root itself moves and the holder stays empty.
  layer->gameObject()->SetParent(parent, false);
  return layer;
}

}  // namespace cascade
