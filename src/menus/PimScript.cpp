/*
 * Turns pose flags kept in the animator into a matching set of visible hand and mouth parts. The
 * start and stop methods go through SetFlag, which writes the flag and then calls ApplyPose.
 * ApplyPose reads the flags back, so the animator holds the pose and this class adds only the leg
 * mask and the sad mood. Without an animator the flags read false and the default parts show.
 */
#include "menus/PimScript.h"

#include "platform/Animator.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"

namespace cascade {
namespace {

void Show(const Ref<SceneObject>& part, bool on) {
  if (SceneObject* o = part.get()) o->SetActive(on);
}

}  // namespace

void PimScript::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadComponent(r, "animator", animator);
  ctx.ReadObject(r, "legR", legR);
  ctx.ReadObject(r, "legL", legL);
  ctx.ReadObject(r, "footR", footR);
  ctx.ReadObject(r, "footL", footL);
  ctx.ReadObject(r, "leftHandOkey", leftHandOkey);
  ctx.ReadObject(r, "leftHandOpen", leftHandOpen);
  ctx.ReadObject(r, "leftHandDefault", leftHandDefault);
  ctx.ReadObject(r, "rightHandOpen", rightHandOpen);
  ctx.ReadObject(r, "rightHandDefault", rightHandDefault);
  ctx.ReadObject(r, "mouthDefault", mouthDefault);
  ctx.ReadObject(r, "mouthSad", mouthSad);
  ctx.ReadObject(r, "mouthHappy", mouthHappy);
  ctx.ReadObject(r, "mouthWow", mouthWow);
  r.Read("needAutoAnimation", needAutoAnimation);
}

void PimScript::Awake() {
  // An animator named in the template wins over the one on the same object.
  if (!animator) animator = GetComponent<Animator>();
  RegisterMessage("OnAnimationEnd", [this](const std::string&) { OnAnimationEnd(); });
  RegisterMessage("startWoW", [this](const std::string&) { startWoW(); });
  RegisterMessage("startOkeyHand", [this](const std::string&) { startOkeyHand(); });
  ApplyPose();
}

bool PimScript::Flag(const char* name) const {
  const Animator* a = animator.get();
  return a && a->GetBool(name);
}

void PimScript::SetFlag(const char* name, bool on) {
  if (Animator* a = animator.get()) a->SetBool(name, on);
  ApplyPose();
}

void PimScript::ApplyPose() {
  const bool okey = Flag(OKEY_HAND), open = Flag(OPEN_HAND), bel = Flag(POSE_BEL), wow = Flag(WOW);
  // The raised arms of the bow win over a single open hand, which wins over the okay sign.
  const bool leftOpen = bel || open;
  const bool leftOkey = !leftOpen && okey;
  Show(leftHandOpen, leftOpen);
  Show(leftHandOkey, leftOkey);
  Show(leftHandDefault, !leftOpen && !leftOkey);
  Show(rightHandOpen, bel);
  Show(rightHandDefault, !bel);
  // Exactly one mouth shows: wow first, then happy, then sad, then the default. With the open hand
  // and the okay sign both set, the left hand is drawn open yet the mouth is happy, because okey
  // counts here even when its hand is not drawn.
  const bool happy = !wow && (okey || bel);
  const bool sad = !wow && !happy && open && sad_;
  Show(mouthWow, wow);
  Show(mouthHappy, happy);
  Show(mouthSad, sad);
  Show(mouthDefault, !wow && !happy && !sad);
}

void PimScript::clearAllAnims() {
  if (Animator* a = animator.get())
    for (const char* flag : {OKEY_HAND, OPEN_HAND, WOW, POSE_BEL, LOADING}) a->SetBool(flag, false);
  ApplyPose();
}

void PimScript::clearAllItems() {
  clearAllAnims();
  clearForWinScene();
}

void PimScript::prepForWinScene() {
  legsMasked_ = true;
  for (const Ref<SceneObject>* part : {&legR, &legL, &footR, &footL}) Show(*part, false);
}

void PimScript::prepForPreFail() {
  prepForWinScene();
  sad_ = true;
  ApplyPose();
}

void PimScript::clearForWinScene() {
  legsMasked_ = false;
  // Must be reset before ApplyPose, or an open hand would keep its sad mouth.
  sad_ = false;
  ApplyPose();
  for (const Ref<SceneObject>* part : {&legR, &legL, &footR, &footL}) Show(*part, true);
}

void PimScript::OnAnimationEnd() {
  if (!needAutoAnimation) return;
  // Wow is tested first, so with both flags set one event ends wow and the next ends the okay
  // sign.
  if (Flag(WOW))
    stopWoW();
  else if (Flag(OKEY_HAND))
    stopOkeyHand();
}

}  // namespace cascade
