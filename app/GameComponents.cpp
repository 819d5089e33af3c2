/*
 * Fills the Templates registry with component types, pairing a C++ class with the string it is
 * registered under. One straight-line function does the work: the platform's own components go in
 * first, then the game's, grouped by area from the session to the services. It keeps no state of
 * its own, since the registrations go to Templates. RunGame calls it after InitEngine and before
 * OpenStart, so the names are in place when a scene is loaded or a level started. A new component
 * needs its header among the includes and a line in the matching group.
 */
#include "GameComponents.h"

#include "ads/AdsManager.h"
#include "ads/AdsMediation.h"
#include "ads/ShowAdsByButton.h"
#include "ads/VideoButtonMap.h"
#include "board/BindLayer.h"
#include "board/BlockFlyAway.h"
#include "board/ChocoSpawner.h"
#include "board/FieldBoard.h"
#include "board/LayeredBlock.h"
#include "board/Square.h"
#include "board/SubSquare.h"
#include "board/ThrivingBlock.h"
#include "boosts/BoostAnimation.h"
#include "boosts/BoostIcon.h"
#include "boosts/BoostShop.h"
#include "core/LevelManager.h"
#include "core/OrientationGameCameraHandle.h"
#include "core/RestartLevel.h"
#include "core/WinTrail.h"
#include "economy/InitScript.h"
#include "economy/LIFESAddCounter.h"
#include "economy/LifeShop.h"
#include "economy/ServerTime.h"
#include "gui/HeadsUpStrip.h"
#include "gui/LevelEndBanner.h"
#include "gui/ProgressBarScript.h"
#include "gui/ScreenCounter.h"
#include "gui/SoundPlayers.h"
#include "items/BombFailedAnimation.h"
#include "items/BonusEffects.h"
#include "items/DestroyingPipeline.h"
#include "items/FireworkSplash.h"
#include "items/IColorableComponent.h"
#include "items/ItemDestroyAnimation.h"
#include "items/ItemIngredient.h"
#include "items/ItemMarmalade.h"
#include "items/ItemMulticolor.h"
#include "items/ItemPackage.h"
#include "items/ItemSimple.h"
#include "items/ItemSpiral.h"
#include "items/ItemStriped.h"
#include "items/Lightning.h"
#include "items/MarmaladeFly.h"
#include "items/NestedColor.h"
#include "items/PlusFiveBonus.h"
#include "items/PopupScore.h"
#include "items/itemTimeBomb.h"
#include "localization/LanguageSelectionGame.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizeText.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/WaypointsMover.h"
#include "matching/AI.h"
#include "matching/ItemCombineBehaviour.h"
#include "menus/AnimationEventManager.h"
#include "menus/BoardMascot.h"
#include "menus/LoadingOverlay.h"
#include "menus/MapBar.h"
#include "menus/MenuReference.h"
#include "menus/PimScript.h"
#include "menus/PreFailed.h"
#include "menus/TitleScreen.h"
#include "platform/Template.h"
#include "rewards/BonusSpin.h"
#include "rewards/BonusSpinButton.h"
#include "rewards/DailyOffer.h"
#include "rewards/DailyReward.h"
#include "rewards/DayReward.h"
#include "rewards/RewardIcon.h"
#include "rewards/RewardWheel.h"
#include "services/ObjectPooler.h"
#include "services/PoolBehaviour.h"
#include "targets/AnimateItems.h"
#include "targets/TargetComponent.h"
#include "targets/TargetGUI.h"
#include "tutorials/HandTutorial.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialManager.h"

namespace cascade {

// Takes no arguments and returns nothing, so a caller such as RunGame gets no result to test. In
// each pair the type argument is checked by the compiler but the string is plain text: renaming
// RestartLevel in C++ leaves "RestartLevel" in quotes as it was, and a misspelt string still
// compiles. Keep the two in step by hand.
void RegisterGameComponents() {
  // Brings in the engine's components as part of this call, so RunGame has no separate step for
  // them.
  Templates::RegisterEngineComponents();
  // Session.
  Templates::Register<LevelManager>("LevelManager");
  Templates::Register<RestartLevel>("RestartLevel");
  Templates::Register<OrientationGameCameraHandle>("OrientationGameCameraHandle");
  Templates::Register<WinTrail>("WinTrail");
  Templates::Register<BoostIcon>("BoostIcon");
  Templates::Register<BoostShop>("BoostShop");
  Templates::Register<BoostAnimation>("BoostAnimation");
  Templates::Register<MapCamera>("MapCamera");
  Templates::Register<LevelsMap>("LevelsMap");
  Templates::Register<MapLevel>("MapLevel");
  Templates::Register<WaypointsMover>("WaypointsMover");
  // RunGame sets the static TutorialManager::showTutorials before it calls this function. The flag
  // belongs to the class, so it needs no registered or created instance.
  Templates::Register<TutorialManager>("TutorialManager");
  Templates::Register<DailyReward>("DailyReward");
  // DayReward and DailyReward are two types with a header each. Swapping their strings would still
  // compile, so check both halves of the pair when editing here.
  Templates::Register<DayReward>("DayReward");
  Templates::Register<DailyOffer>("DailyOffer");
  Templates::Register<BonusSpin>("BonusSpin");
  Templates::Register<BonusSpinButton>("BonusSpinButton");
  Templates::Register<RewardWheel>("RewardWheel");
  Templates::Register<RewardIcon>("RewardIcon");
  Templates::Register<HandTutorial>("HandTutorial");
  Templates::Register<Tutorial>("Tutorial");
  // Board.
  Templates::Register<FieldBoard>("FieldBoard");
  Templates::Register<Square>("Square");
  Templates::Register<SubSquare>("SubSquare");
  Templates::Register<ThrivingBlock>("ThrivingBlock");
  Templates::Register<ChocoSpawner>("ChocoSpawner");
  Templates::Register<LayeredBlock>("LayeredBlock");
  Templates::Register<BindLayer>("BindLayer");
  Templates::Register<BlockFlyAway>("BlockFlyAway");
  // Pieces.
  Templates::Register<ItemSimple>("ItemSimple");
  Templates::Register<ItemStriped>("ItemStriped");
  Templates::Register<ItemPackage>("ItemPackage");
  Templates::Register<ItemDestroyAnimation>("ItemDestroyAnimation");
  Templates::Register<ItemMulticolor>("ItemMulticolor");
  Templates::Register<ItemMarmalade>("ItemMarmalade");
  Templates::Register<MarmaladeFly>("MarmaladeFly");
  Templates::Register<Lightning>("Lightning");
  Templates::Register<ItemIngredient>("ItemIngredient");
  Templates::Register<ItemSpiral>("ItemSpiral");
  // The class name starts with a small letter, unlike its neighbours, and the string copies that
  // spelling exactly.
  Templates::Register<itemTimeBomb>("itemTimeBomb");
  Templates::Register<PlusFiveBonus>("PlusFiveBonus");
  Templates::Register<BombFailedAnimation>("BombFailedAnimation");
  Templates::Register<IColorableComponent>("IColorableComponent");
  Templates::Register<NestedColor>("NestedColor");
  Templates::Register<FireworkSplash>("FireworkSplash");
  // LineFlash and ExplosionAround have no header of their own name in the include list; their
  // declarations come in through one of the other headers, so removing an include that looks
  // unused can break these lines.
  Templates::Register<LineFlash>("LineFlash");
  Templates::Register<ExplosionAround>("ExplosionAround");
  Templates::Register<PopupScore>("PopupScore");
  Templates::Register<DestroyingPipeline>("DestroyingPipeline");
  Templates::Register<ItemCombineBehaviour>("ItemCombineBehaviour");
  Templates::Register<AI>("AI");
  // Targets.
  Templates::Register<TargetComponent>("TargetComponent");
  Templates::Register<AnimateItems>("AnimateItems");
  Templates::Register<TargetGUI>("TargetGUI");
  // A separate type from TargetGUI with its own entry; registering one does not name the other.
  Templates::Register<TargetGUIGroup>("TargetGUIGroup");
  // Economy.
  Templates::Register<ServerTime>("ServerTime");
  // RunGame calls the static InitScript::OnApplicationQuit after the last frame and before
  // PlayerPrefs::Save, without looking up an instance.
  Templates::Register<InitScript>("InitScript");
  Templates::Register<LIFESAddCounter>("LIFESAddCounter");
  Templates::Register<LifeShop>("LifeShop");
  Templates::Register<LifeTimerDouble>("LifeTimerDouble");
  // Menus.
  Templates::Register<MenuReference>("MenuReference");
  Templates::Register<AnimationEventManager>("AnimationEventManager");
  Templates::Register<MapBar>("MapBar");
  // This is the component class, distinct from the status GameState::PreFailed that the bot
  // answers by setting GameOver.
  Templates::Register<PreFailed>("PreFailed");
  Templates::Register<PimScript>("PimScript");
  Templates::Register<CharacterArea>("CharacterArea");
  Templates::Register<BoardMascot>("BoardMascot");
  Templates::Register<LoadingOverlay>("LoadingOverlay");
  Templates::Register<TitleScreen>("TitleScreen");
  // Game screen.
  Templates::Register<HeadsUpStrip>("HeadsUpStrip");
  // SoundBase and MusicBase are two types registered separately, and neither has an include named
  // after it.
  Templates::Register<SoundBase>("SoundBase");
  Templates::Register<MusicBase>("MusicBase");
  Templates::Register<ScreenCounter>("ScreenCounter");
  Templates::Register<LevelEndBanner>("LevelEndBanner");
  Templates::Register<ProgressBarScript>("ProgressBarScript");
  // Ads.
  Templates::Register<AdsManager>("AdsManager");
  Templates::Register<AdsMediation>("AdsMediation");
  Templates::Register<ShowAdsByButton>("ShowAdsByButton");
  Templates::Register<VideoButtonMap>("VideoButtonMap");
  // Languages.
  Templates::Register<LocalizationManager>("LocalizationManager");
  Templates::Register<LocalizeText>("LocalizeText");
  Templates::Register<LanguageSelectionGame>("LanguageSelectionGame");
  // Services.
  Templates::Register<ObjectPooler>("ObjectPooler");
  Templates::Register<PoolBehaviour>("PoolBehaviour");
}

}  // namespace cascade
