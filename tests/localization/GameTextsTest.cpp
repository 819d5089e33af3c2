// The shipped language files and the game's texts in the player's language: targets, lives,
// boosts, and `--lang` on a level the player runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "Game.h"
#include "GameComponents.h"
#include "HeadlessSession.h"
#include "Options.h"
#include "app/ShippedData.h"
#include "boosts/BoostShop.h"
#include "boosts/BoostTexts.h"
#include "core/LevelManager.h"
#include "economy/LIFESAddCounter.h"
#include "economy/LifeShop.h"
#include "level/CrosssceneData.h"
#include "level/LevelData.h"
#include "localization/LanguageFile.h"
#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "targets/TargetEditorScriptable.h"
#include "targets/TargetKinds.h"
#include "tutorials/TutorialCatalog.h"

namespace cascade {
namespace {

// Holds the shipped language files, templates and target catalogue against each other, then checks
// that the texts reach targets, labels, the shop and a running level. TemplateLabels walks the
// shipped JSON, IndicesInUse joins the indices found there with those named in code, and the first
// two tests compare the results with the language files. The later tests load or pick a language
// and read the finished texts. Resource roots, language table and picked language are shared by
// the whole process, so SetUp starts from a known state and TearDown clears up after each test.
class GameTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old roots are saved before SetRoots replaces them, because TearDown has to hand them
    // back to tests that run later in the same process.
    previousRoots_ = Resources::Roots();
    Resources::SetRoots({CASCADE_TEST_DATA});
    PlayerPrefs::UseMemory();
    Time::Reset();
    LocalizationManager::Unload();
    CrosssceneData::selectedLanguage.reset();
  }
  void TearDown() override {
    // A table or pick left behind would decide the texts of a later test that expects no language
    // yet.
    LocalizationManager::Unload();
    CrosssceneData::selectedLanguage.reset();
    Resources::SetRoots(previousRoots_);
  }
  std::vector<std::filesystem::path> previousRoots_;
};

/// A label authored in a template or scene of the game: what it shows and the text index it
/// carries, if any.
struct TemplateLabel {
  std::string where;  ///< file and object path
  std::string text;
  // Empty means the label has no LocalizeText at all. That differs from 0, which is a real index
  // and also what a LocalizeText without an instanceID counts as.
  std::optional<int32_t> index;
};

// Walks the tree depth first and adds one entry for each object that has a UIText. The path grows
// by a slash and the object's name at each level, so Root with a child Label in menu.json gives
// "menu.json/Root/Label"; an unnamed object adds only the slash. Array items get the path of the
// array's owner.
void CollectLabels(const nlohmann::json& node, const std::string& where,
                   std::vector<TemplateLabel>& out) {
  if (node.is_array()) {
    for (const auto& item : node) CollectLabels(item, where, out);
    return;
  }
  if (!node.is_object()) return;
  const std::string at = where + "/" + node.value("name", std::string());
  if (auto components = node.find("components");
      components != node.end() && components->is_array()) {
    // Both values are gathered over the whole component list before the entry is added, so UIText
    // and LocalizeText may stand in either order. A LocalizeText without a UIText adds nothing.
    std::optional<std::string> text;
    std::optional<int32_t> index;
    for (const auto& c : *components) {
      // Calling value() on JSON that is not an object throws, so such entries are passed over
      // first.
      if (!c.is_object()) continue;
      if (c.value("type", "") == "UIText") text = c.value("text", std::string());
      if (c.value("type", "") == "LocalizeText") index = c.value("instanceID", 0);
    }
    if (text) out.push_back({at, *text, index});
  }
  for (const char* key : {"children", "roots"})
    if (auto list = node.find(key); list != node.end()) CollectLabels(*list, at, out);
}

/// The labels of every template and scene the game ships (the engine's look scene aside).
std::vector<TemplateLabel> TemplateLabels() {
  namespace fs = std::filesystem;
  const fs::path root = CASCADE_TEST_DATA;
  std::vector<TemplateLabel> labels;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".json") continue;
    // The generic form uses forward slashes on every platform, which the comparison with
    // "Scenes/test.json" relies on.
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (name == "Scenes/test.json") continue;
    std::ifstream in(entry.path());
    // Exceptions are switched off, so broken JSON comes back as a discarded value. The check below
    // reports it by file name, and CollectLabels then ignores it because it is neither array nor
    // object.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << name;
    CollectLabels(json, name, labels);
  }
  return labels;
}

/// Every index the code, the templates and the target catalogue look up.
std::set<int32_t> IndicesInUse() {
  // This list is kept by hand. A text index newly looked up in code belongs here too, or the exact
  // comparison with the language files fails as soon as they carry it.
  std::set<int32_t> used = {TextIndex::LifeAfter,
                            TextIndex::Day,
                            TextIndex::MovesLabel,
                            TextIndex::TimeLabel,
                            TextIndex::YouGotCoins,
                            TextIndex::FreeSpin,
                            TextIndex::YouGotBoost,
                            TextIndex::YouGotLife,
                            TextIndex::Coins,
                            TextIndex::Life,
                            TextIndex::LevelCaption,
                            TextIndex::SpreadJelly,
                            TextIndex::LivesFull,
                            TextIndex::NotEnoughGems,
                            TextIndex::GemsUnit,
                            TextIndex::CompleteBanner,
                            TextIndex::OutOfMovesBanner,
                            TextIndex::OutOfTimeBanner,
                            TextIndex::BestScore,
                            TextIndex::LevelFailed,
                            TextIndex::LevelComplete,
                            TextIndex::OutOfMovesTitle,
                            TextIndex::OutOfTimeTitle,
                            TextIndex::BombWentOffTitle,
                            TextIndex::ScoreCaption};
  for (const TemplateLabel& label : TemplateLabels())
    if (label.index) used.insert(*label.index);
  // RewardsLast is itself an index in use, so this range includes its end, while the boost loop
  // below stops before BoostType::None.
  for (int32_t k = TextIndex::RewardsFirst; k <= TextIndex::RewardsLast; ++k) used.insert(k);
  for (int32_t k = 0; k < static_cast<int32_t>(BoostType::None); ++k) {
    // The texts of a boost lie at a base index plus the numeric value of its BoostType. Reordering
    // that enum therefore moves every boost to other lines of the language files.
    used.insert(TextIndex::BoostName + k);
    used.insert(TextIndex::BoostDescription + k);
    used.insert(TextIndex::BoostShortLabel + k);
  }
  // Tutorial numbers start at 1 and include the last one. A number without a catalogue entry is
  // passed over, so gaps are allowed.
  for (int32_t n = 1; n <= LevelData::kLastTutorial; ++n)
    if (auto entry = TutorialCatalog::Find(n)) used.insert(entry->textIndex);
  used.insert(TutorialCatalog::kPopupTitle);
  auto catalogue = TargetEditorScriptable::Load();
  // An ASSERT needs a function that returns void, so a failed load is recorded here and the guard
  // below keeps the empty catalogue from being read.
  EXPECT_TRUE(catalogue.catalogue) << catalogue.error;
  if (catalogue.catalogue)
    for (const TargetContainer& t : catalogue.catalogue->targets) {
      used.insert(t.localization.description.index);
      used.insert(t.localization.failed.index);
    }
  return used;
}

TEST_F(GameTextsTest, EveryShippedLanguageIsCleanAndCarriesEveryIndexInUse) {
  const std::vector<std::string> languages = LocalizationManager::AvailableLanguages();
  for (const char* want : {"English", "German", "French", "Spanish", "Russian"})
    EXPECT_NE(std::find(languages.begin(), languages.end(), want), languages.end()) << want;
  const std::set<int32_t> used = IndicesInUse();
  for (const std::string& language : languages) {
    SCOPED_TRACE(language);
    std::vector<LanguageFileIssue> issues;
    // A file that cannot be loaded is parsed as empty text, so it shows up as missing indices
    // below instead of ending the test early.
    const auto table = ParseLanguageFile(
        Resources::LoadText("Localization/" + language, ".txt").value_or(""), &issues);
    // The parser skips bad lines and keeps the rest, so the table alone would not show that a line
    // was dropped.
    for (const auto& i : issues) ADD_FAILURE() << "line " << i.line << ": " << i.what;
    std::set<int32_t> indices;
    for (const auto& [index, text] : table) {
      indices.insert(index);
      // The parser accepts an empty text and the lookup would quietly show English for it, so
      // shipped files are held to a stricter rule here.
      EXPECT_FALSE(text.empty()) << index;
    }
    // The sets must be equal, so an index that nothing uses fails just as a missing one does.
    EXPECT_EQ(indices, used);
  }
}

TEST_F(GameTextsTest, EveryAuthoredWordIsLocalizedWithAnIndexEnglishHas) {
  LocalizationManager::LoadLanguage("English");
  const auto labels = TemplateLabels();
  // Without any labels the loop below would check nothing and the test would pass.
  ASSERT_FALSE(labels.empty()) << "no templates under " << CASCADE_TEST_DATA;
  for (const TemplateLabel& label : labels) {
    const std::string file = label.where.substr(0, label.where.find(".json") + 5);
    // Numbers, signs and labels filled by code show no authored word.
    const bool words = std::any_of(label.text.begin(), label.text.end(), [](char c) {
      // The cast is needed because isalpha is undefined for negative values, which the bytes of
      // UTF-8 text can have where char is signed. "12:00" has no letter and needs no LocalizeText;
      // "Level 3" does.
      return std::isalpha(static_cast<unsigned char>(c));
    });
    if (words) {
      EXPECT_TRUE(label.index) << label.where << ": \"" << label.text << "\" has no LocalizeText";
    }
    // Labels with one of the two kept indices are exempt from needing an English text.
    if (label.index && *label.index != TextIndex::KeptLabelA &&
        *label.index != TextIndex::KeptLabelB) {
      // The empty string is passed as the built-in text, so getting it back means the lookup found
      // nothing.
      EXPECT_NE(LocalizationManager::GetText(*label.index, ""), "")
          << label.where << ": English has no text " << *label.index;
    }
  }
}

TEST_F(GameTextsTest, TargetLivesAndBoostTextsFollowTheLanguage) {
  LocalizationManager::LoadLanguage("German");
  auto catalogue = TargetEditorScriptable::Load();
  ASSERT_TRUE(catalogue.catalogue) << catalogue.error;
  const TargetContainer* collect = catalogue.catalogue->GetTargetbyName("CollectItems");
  ASSERT_NE(collect, nullptr);
  EXPECT_EQ(collect->GetDescription(), "Sammle die Steine");
  EXPECT_EQ(collect->GetFailedDescription(), "Noch zu sammelnde Steine");
  JellyBlock jelly;
  jelly.InitTarget(LevelData());
  EXPECT_EQ(jelly.description, "Verteile das Gelee überall");

  EXPECT_EQ(LIFESAddCounter::TimerText(0, true, false), "   Voll");
  World world;
  SceneObject* timer = world.CreateObject("Timer");
  // LifeTimerDouble finds its source by object name and reads the text there. After one frame the
  // "12:00" of Timer appears in Second behind the German prefix.
  timer->AddComponent<UIText>()->text = "12:00";
  SceneObject* second = world.CreateObject("Second");
  second->AddComponent<UIText>();
  second->AddComponent<LifeTimerDouble>()->source = "Timer";
  world.Frame(1.0 / 60);
  EXPECT_EQ(second->GetComponent<UIText>()->text, "+1 Leben in 12:00");

  SceneObject* popup = world.CreateObject("BoostShop");
  auto* shop = popup->AddComponent<BoostShop>();
  // SetBoost writes into these two labels, so they are connected before its first call.
  shop->boostName = world.CreateObject("Name", popup)->AddComponent<UIText>();
  shop->description = world.CreateObject("Description", popup)->AddComponent<UIText>();
  // A product without text indices takes its kind's; 0 is the life timer's text, not a name.
  shop->SetBoost({BoostType::Bomb, "", "Own text", 0, "Own name", 0, 3, 25, nullptr}, nullptr);
  EXPECT_EQ(shop->boostName->text, "Bombe");
  EXPECT_EQ(shop->description->text, "Tippe auf einen Stein, um ihn zu zerstören.");
  // Its own indices win; where no language has them its own texts show.
  shop->SetBoost({BoostType::Bomb, "", "Own text", 9999, "Own name", 1002, 3, 25, nullptr},
                 nullptr);
  // The name index 1002 finds a German text and beats "Own name". The description index 9999 finds
  // none, so "Own text" shows rather than the text of the boost kind, which is used when the index
  // is 0.
  EXPECT_EQ(shop->boostName->text, "Sammle die Steine");
  EXPECT_EQ(shop->description->text, "Own text");
  EXPECT_EQ(BoostName(BoostType::ExplodeArea), "Explosion");
}

TEST_F(GameTextsTest, TheLangOptionPicksALanguageThatHasAFile) {
  struct Case {
    const char* lang;
    const char* picked;  ///< null: refused
  } cases[] = {{"de", "German"},       {"RU", "Russian"}, {"fr_FR.UTF-8", "French"},
               {"Spanish", "Spanish"}, {"it", nullptr},   {"xx", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // Without this reset a refused case would still see the language picked by the case before it.
    CrosssceneData::selectedLanguage.reset();
    std::string error;
    EXPECT_EQ(ApplyLanguageOption(c.lang, error), c.picked != nullptr);
    if (c.picked) {
      EXPECT_EQ(CrosssceneData::selectedLanguage, c.picked);
    } else {
      EXPECT_FALSE(CrosssceneData::selectedLanguage);
      // The refusal has to list the choices in this order, so shipping another language changes
      // the expected string.
      EXPECT_NE(error.find("there are: en, de, fr, es, ru"), std::string::npos) << error;
    }
  }
  std::string error;
  // Two command lines that must be refused: a value with a blank inside, and the option given
  // along with the board command.
  for (std::vector<std::string> args : {std::vector<std::string>{"cascade", "--lang", "d e"},
                                        {"cascade", "board", "1", "--lang", "de"}}) {
    std::vector<char*> argv;
    // The pointers lead into the strings of args, a copy made for this round, and stay valid while
    // those strings are unchanged. No null pointer closes the list, so its length comes from argc
    // alone.
    for (std::string& a : args) argv.push_back(a.data());
    EXPECT_FALSE(ParseOptions(static_cast<int>(argv.size()), argv.data(), error)) << args[2];
    EXPECT_NE(error.find("--lang"), std::string::npos) << error;
  }
}

TEST_F(GameTextsTest, ALevelStartedInRussianShowsRussianTexts) {
  // The pick is set before Init and the test itself never loads a language, so Russian texts show
  // that starting the session and level does so.
  CrosssceneData::selectedLanguage = "Russian";
  HeadlessSession session;
  ASSERT_TRUE(session.Init(ShippedData()));
  ASSERT_TRUE(session.StartLevel(2)) << session.error();
  session.Idle(0.5);
  SceneObject* label = session.world().Find("TargetDescription");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<UIText>()->text, "Соберите фишки");
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Russian");
}

}  // namespace
}  // namespace cascade
