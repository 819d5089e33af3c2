// The shipped templates the game copies while it plays build the same from their decoded form as
// by reading their files.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "GameComponents.h"
#include "platform/Animator.h"
#include "platform/Physics2D.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {
namespace {

// to_string writes six decimals, so differences smaller than that do not show in the comparison.
std::string Number(float v) {
  return std::to_string(v);
}

// Every object below the root with its place and the values the pieces' own components show.
std::string Describe(const SceneObject* o, const std::string& indent = "") {
  const Transform& t = o->transform();
  // The top object is written as "root" instead of its name, so a copy that is named differently
  // still compares equal.
  std::string out = indent + (indent.empty() ? "root" : o->name.str()) +
                    (o->activeSelf() ? "" : " off") + " layer " + std::to_string(o->layer) +
                    " tag " + o->tag + " at " + Number(t.localPosition.x) + "," +
                    Number(t.localPosition.y) + " rot " + Number(t.localRotation) + " scale " +
                    Number(t.localScale.x) + "," + Number(t.localScale.y) + "\n";
  for (const auto& c : o->components()) {
    // The text of a type name depends on the compiler, but both sides are made in the same run, so
    // it can be compared.
    out += indent + "  " + typeid(*c).name() + (c->enabled() ? "" : " disabled");
    if (auto* r = dynamic_cast<const SpriteRenderer*>(c.get()))
      out += " " + (r->sprite ? r->sprite->name : "-") + " " + r->sortingLayerName + " " +
             std::to_string(r->sortingOrder) + " " + Number(r->size.x) + "," + Number(r->size.y) +
             " mask " + std::to_string(static_cast<int>(r->maskInteraction));
    if (auto* b = dynamic_cast<const BoxCollider2D*>(c.get()))
      out += " " + Number(Vec2(b->size).x) + "," + Number(Vec2(b->size).y);
    if (auto* a = dynamic_cast<const Animator*>(c.get())) out += " " + a->controller;
    out += "\n";
  }
  // Children follow in their own order, two spaces deeper, so a changed order or parent also
  // changes the text.
  for (const auto& child : o->children()) out += Describe(child.get(), indent + "  ");
  return out;
}

TEST(ShippedTemplates, PiecesEffectsAndCellsBuildAsTheirFilesRead) {
  // Roots, sprites and templates are shared by the whole process: the roots are kept for the end,
  // and the caches are emptied so that nothing loaded by an earlier test is used.
  const auto saved = Resources::Roots();
  Resources::SetRoots({CASCADE_TEST_DATA});
  Sprites::Clear();
  Templates::ClearCache();
  PlayerPrefs::UseMemory();
  RegisterGameComponents();
  World world;
  size_t built = 0;
  for (const std::string folder : {"Prefabs/Items", "Prefabs/Effects", "Prefabs/Board"}) {
    for (const std::string& name : Resources::List(folder)) {
      const std::string path = folder + "/" + name;
      SCOPED_TRACE(path);
      const JsonResource res = Resources::LoadJson(path);
      ASSERT_TRUE(res.ok) << res.error;
      // The same seed is set before each build, so a component that draws random numbers while it
      // is created gets the same ones every time.
      Random::InitState(3);
      // The reference is built straight from the file's JSON, and the copies below go through the
      // path-based call that the game uses.
      SceneObject* read = Templates::InstantiateJson(res.json, res.file);
      ASSERT_NE(read, nullptr) << Templates::LastError();
      // Two copies are made because the first may have to prepare the template, while the second
      // can reuse what the cache then holds.
      for (int copy = 0; copy < 2; ++copy) {
        Random::InitState(3);
        SceneObject* planned = Templates::Instantiate(path);
        ASSERT_NE(planned, nullptr) << Templates::LastError();
        EXPECT_EQ(Describe(planned), Describe(read));
      }
      ++built;
    }
  }
  // A wrong folder name would give an empty list and test nothing, so a least number of templates
  // is required.
  EXPECT_GE(built, 20u);
  // The objects are destroyed before the caches they were built from are emptied, and the roots
  // come back last.
  world.DestroyAll();
  Templates::ClearCache();
  Sprites::Clear();
  Resources::SetRoots(saved);
}

}  // namespace
}  // namespace cascade
