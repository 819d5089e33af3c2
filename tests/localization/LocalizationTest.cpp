// The language files, the language table with its fallbacks, localized labels, the language
// buttons and the stored pick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "level/CrosssceneData.h"
#include "level/LevelTestData.h"
#include "localization/LanguageFile.h"
#include "localization/LanguageSelectionGame.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizeText.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

using Table = std::map<int32_t, std::string>;

// Tests the way from the text of a language file to the words on a label. Two tests feed
// ParseLanguageFile directly and check its table and its list of issues. The LocalizationTest
// fixture then writes small files into a temporary data root and drives LocalizationManager,
// LocalizeText and the language buttons over them. The loaded table, this run's pick, the stored
// preferences and the locale variables outlive a single object, so the fixture clears them before
// each test, and a test that changes a file loads the language again afterwards.
TEST(LanguageFileTest, LinesGiveTheirIndexAndText) {
  struct Case {
    const char* what;
    std::string text;
    Table table;
  } cases[] = {
      {"an empty line and trailing blanks",
       "1: Play\n\n2: Options  \n",
       {{1, "Play"}, {2, "Options"}}},
      {"a second colon ends the text", "3: Time:10s", {{3, "Time"}}},
      {"white space around the index", "  7 :Seven\n", {{7, "Seven"}}},
      {"an empty text is kept (the caller's own text shows)", "5:\n", {{5, ""}}},
      {"Windows line ends and a byte-order mark",
       "\xEF\xBB\xBF"
       "1: Play\r\n\r\n2: Options\r\n",
       {{1, "Play"}, {2, "Options"}}},
      {"UTF-8 texts", "4: Уровень\n", {{4, "Уровень"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LanguageFileIssue> issues;
    // The whole table is compared, so an extra entry fails as well. None of these forms may be
    // reported as an issue, not even the empty text.
    EXPECT_EQ(ParseLanguageFile(c.text, &issues), c.table);
    EXPECT_TRUE(issues.empty());
  }
}

TEST(LanguageFileTest, BadLinesAreSkippedAndToldByLineTheGoodOnesKept) {
  const std::string text =
      "1: Play\n"
      "no colon here\r\n"
      "x1: not a number\n"
      "99999999999: too big\n"
      "1: Play again\n"
      "6: \xC3(\n"
      "2: Options\r\n";
  std::vector<LanguageFileIssue> issues;
  EXPECT_EQ(ParseLanguageFile(text, &issues), (Table{{1, "Play"}, {2, "Options"}}));
  // The checks below read issues by position, so a wrong count has to end the test here.
  ASSERT_EQ(issues.size(), 5u);
  const int lines[] = {2, 3, 4, 5, 6};
  for (size_t i = 0; i < issues.size(); ++i) EXPECT_EQ(issues[i].line, lines[i]) << issues[i].what;
  EXPECT_NE(issues[3].what.find("line 1 already"), std::string::npos) << issues[3].what;

  // Emptied so that the count below speaks for the second text alone.
  issues.clear();
  // The length of 6 is given because the text contains zero bytes, at the first of which a plain
  // string constructor would stop. The literal is split because the digit 1 would otherwise be
  // read as part of the hex escape before it.
  EXPECT_TRUE(ParseLanguageFile(std::string("\xFF\xFE"
                                            "1\0:\0",
                                            6),
                                &issues)
                  .empty());
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_NE(issues[0].what.find("UTF-16"), std::string::npos);
}

/// A data root with only the language files of a test.
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemory();
    Time::Reset();
    RegisterGameComponents();
    Templates::ClearCache();
    LocalizationManager::Unload();
    CrosssceneData::selectedLanguage.reset();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      // The value is copied into a string before unsetenv, which may make the returned pointer
      // invalid. Only variables that were set are saved. Clearing all three keeps the locale of
      // the machine from choosing the language.
      if (const char* v = std::getenv(name)) savedEnv_.emplace_back(name, v);
      unsetenv(name);
    }
    root.Write("Scriptable/DebugSettings.json", nlohmann::json::object());
    File("English.txt", "1: Play\n2: Options\n3: Shop\n");
    // The gaps are deliberate: German has an empty text for 2 and no line for 3, while English has
    // both.
    File("German.txt", "1: Spielen\n2:\n");
    world = std::make_unique<World>();
  }
  void TearDown() override {
    world.reset();
    LocalizationManager::Unload();
    CrosssceneData::selectedLanguage.reset();
    // All three are cleared before the saved ones return, because a variable that was unset before
    // the test would otherwise keep the value the test gave it.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
    for (const auto& [name, value] : savedEnv_) setenv(name.c_str(), value.c_str(), 1);
  }

  void File(const std::string& name, const std::string& text) {
    root.Write("Localization/" + name, text);
  }

  /// A label with `id` whose authored text is `text`, on an object created active or not.
  UIText* Label(int32_t id, const std::string& text, bool active = true) {
    SceneObject* o = world->CreateObject("Label");
    // The object is switched off while it is put together, so the text and the index are in place
    // before LocalizeText is first activated. The SetActive call at the end then triggers the
    // lookup, or leaves it for the test to trigger.
    o->SetActive(false);
    auto* label = o->AddComponent<UIText>();
    label->text = text;
    o->AddComponent<LocalizeText>()->instanceID = id;
    o->SetActive(active);
    return label;
  }

  test::TempDataRoot root{false};
  std::unique_ptr<World> world;
  std::vector<std::pair<std::string, std::string>> savedEnv_;
};

// The four indices stop at different steps: 1 in German, 2 in English because the German text is
// empty, 3 in English because German has no such line, and 4 at the caller's own text.
TEST_F(LocalizationTest, AMissingTextFallsBackToEnglishThenToTheBuiltInText) {
  // Nothing loaded yet: the built-in text, never an empty label.
  EXPECT_EQ(LocalizationManager::GetText(1, "built-in"), "built-in");
  ASSERT_TRUE(LocalizationManager::LoadLanguage("German"));
  EXPECT_EQ(LocalizationManager::GetText(1, "x"), "Spielen");
  EXPECT_EQ(LocalizationManager::GetText(2, "x"), "Options") << "an empty German text";
  EXPECT_EQ(LocalizationManager::GetText(3, "x"), "Shop") << "no German text";
  EXPECT_EQ(LocalizationManager::GetText(4, "built-in"), "built-in") << "no text anywhere";
}

// The result of LoadLanguage tells whether the language asked for was loaded, so it is false even
// when English has taken its place. The blocks run in order on the same files, and each captures
// its own log.
TEST_F(LocalizationTest, FilesThatCannotServeFallBackToEnglishAndSaySo) {
  {
    LogCapture log;
    EXPECT_FALSE(LocalizationManager::LoadLanguage("French"));
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English");
    EXPECT_EQ(LocalizationManager::GetText(1, "x"), "Play");
    EXPECT_TRUE(log.Contains("Localization/French.txt")) << "names the file it looked for";
  }
  {
    File("German.txt", "1: Spielen\nkaputt\n2: Optionen\r\n");
    LogCapture log;
    // One bad line does not make the file useless: "kaputt" has no colon and is skipped, and the
    // load still succeeds.
    EXPECT_TRUE(LocalizationManager::LoadLanguage("German"));
    EXPECT_TRUE(log.Contains("German.txt:2:")) << "the file and line of the bad line";
    EXPECT_EQ(LocalizationManager::GetText(2, "x"), "Optionen") << "the lines after it count";
  }
  {
    File("English.txt", "");
    std::filesystem::remove(root.dir() / "Localization/English.txt");
    // The file was removed behind the back of Resources, so the cache is dropped to keep an
    // English text read earlier from being served.
    Resources::ClearCache();
    LogCapture log;
    // A name with a path step is refused. With no English file left there is nothing to fall back
    // to, and the German table of the block before must be gone too, or index 1 would still give
    // "Spielen".
    EXPECT_FALSE(LocalizationManager::LoadLanguage("../German"));
    EXPECT_EQ(LocalizationManager::GetText(1, "built-in"), "built-in");
    EXPECT_TRUE(log.Contains("no English file"));
  }
}

TEST_F(LocalizationTest, TheLanguageIsThisRunsPickThenTheStoredPickThenTheDevicesThenEnglish) {
  File("Russian.txt", "1: Играть\n");
  const DebugSettings debug;
  struct Case {
    const char* what;
    std::optional<std::string> picked, stored;
    const char* locale;  ///< LANG, or null
    const char* language;
  } cases[] = {
      {"nothing known", {}, {}, nullptr, "English"},
      {"a C locale", {}, {}, "C", "English"},
      {"the device", {}, {}, "de_DE.UTF-8", "German"},
      {"a device language without a file", {}, {}, "it_IT.UTF-8", "English"},
      {"the stored pick over the device", {}, "Russian", "de_DE.UTF-8", "Russian"},
      {"this run's pick over the stored one", "German", "Russian", nullptr, "German"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CrosssceneData::selectedLanguage = c.picked;
    // Each case sets or clears all three sources, so no pick or locale is carried over from the
    // case before.
    PlayerPrefs::DeleteAll();
    if (c.stored) PlayerPrefs::SetString(LocalizationManager::kLanguageKey, *c.stored);
    if (c.locale)
      setenv("LANG", c.locale, 1);
    else
      unsetenv("LANG");
    EXPECT_EQ(LocalizationManager::GetSystemLanguage(debug), c.language);
  }
  // LC_ALL outranks LANG.
  CrosssceneData::selectedLanguage.reset();
  PlayerPrefs::DeleteAll();
  // With both picks cleared only the environment is left, and the two variables name different
  // languages that both have a file.
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  EXPECT_EQ(LocalizationManager::GetSystemLanguage(debug), "Russian");
  // A stored pick that names no file is reported by its key and passed over.
  PlayerPrefs::SetString(LocalizationManager::kLanguageKey, "Klingon");
  LogCapture log;
  // Russian comes from LC_ALL, which is still set. The search thus goes on to the device's
  // language after a useless stored pick and does not drop straight to English.
  EXPECT_EQ(LocalizationManager::GetSystemLanguage(debug), "Russian");
  EXPECT_TRUE(log.Contains("Language \"Klingon\""));
}

TEST_F(LocalizationTest, LabelsTakeTheLanguageWhenActivated) {
  LocalizationManager::LoadLanguage("English");
  // The authored text differs from the English one by its exclamation mark, so the checks can tell
  // which of the two is shown.
  UIText* shown = Label(1, "Play!");
  // Neither file has a line for 33, 45 or 9, so these labels keep their authored text in both
  // languages.
  UIText* kept = Label(33, "Keep me");
  UIText* keptB = Label(45, "Me too");
  UIText* onlyHere = Label(9, "Built in");
  EXPECT_EQ(shown->text, "Play");
  EXPECT_EQ(onlyHere->text, "Built in");

  LocalizationManager::LoadLanguage("German");
  EXPECT_EQ(shown->text, "Play") << "a label already shown keeps its text";
  UIText* fresh = Label(1, "Play!", false);
  fresh->gameObject()->SetActive(true);
  EXPECT_EQ(fresh->text, "Spielen") << "a screen opened after the pick";
  // Switching the object off and on repeats the lookup, as happens when a screen is opened again.
  shown->gameObject()->SetActive(false);
  shown->gameObject()->SetActive(true);
  EXPECT_EQ(shown->text, "Spielen");
  EXPECT_EQ(kept->text, "Keep me");
  EXPECT_EQ(keptB->text, "Me too");

  // Back to a language without that text: the authored text, not the last translation.
  File("English.txt", "2: Options\n");
  // The label shows "Spielen" at this point and English no longer has index 1. Getting "Play!"
  // back means LocalizeText remembers the authored text from before its first translation.
  LocalizationManager::LoadLanguage("English");
  shown->gameObject()->SetActive(false);
  shown->gameObject()->SetActive(true);
  EXPECT_EQ(shown->text, "Play!");
}

TEST_F(LocalizationTest, TheLanguageButtonsLoadThePickAndItOutlivesTheRun) {
  File("Russian.txt", "1: Играть\n");
  // A text file whose name is no known language must not become a button, although it lies in the
  // same folder.
  File("Notes.txt", "1: not a language\n");
  ASSERT_NE(Templates::InstantiateJson(nlohmann::json::parse(R"({"name": "Root", "children": [
      {"name": "Languages", "components": [{"type": "RectTransform"},
        {"type": "LanguageSelectionGame", "sprite": "", "extraLanguages": [{"culture": "it", "name": "Italiano"}]}]},
      {"name": "Manager", "components": [{"type": "LocalizationManager"}]}]})"),
                                       "menu.json"),
            nullptr)
      << Templates::LastError();
  world->Frame(1.0 / 60);
  auto* menu = world->FindObjectOfType<LanguageSelectionGame>();
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> codes;
  for (const Culture& c : menu->cultures) codes.push_back(c.code);
  // Languages with a file come first and the extra ones from the template follow, so Italian is
  // listed although it has no file. Notes is left out.
  EXPECT_EQ(codes, (std::vector<std::string>{"en", "de", "ru", "it"}));
  EXPECT_NE(menu->gameObject()->Find("RU/Text"), nullptr) << "buttons carry the code in capitals";
  EXPECT_EQ(menu->selected, 0) << "English, the language in use";

  ASSERT_NE(menu->ButtonAt(2), nullptr);
  // Position 2 is "ru" in the list above. One click has to change three things: the loaded table,
  // this run's pick and the stored preference.
  menu->ButtonAt(2)->onClick();
  EXPECT_EQ(LocalizationManager::GetText(1, "x"), "Играть");
  EXPECT_EQ(CrosssceneData::selectedLanguage, "Russian");
  EXPECT_EQ(PlayerPrefs::GetString(LocalizationManager::kLanguageKey), "Russian");

  // The next run: nothing picked yet, the stored pick is loaded.
  world.reset();
  // The table and the pick are cleared as at the end of a run, while the preferences stay. SetUp
  // unset the locale variables, so the stored pick is the only possible source of Russian.
  LocalizationManager::Unload();
  CrosssceneData::selectedLanguage.reset();
  world = std::make_unique<World>();
  world->CreateObject("Manager")->AddComponent<LocalizationManager>();
  // No frame has run yet, so adding the manager to an active object must load the language at
  // once.
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Russian");
}

TEST_F(LocalizationTest, OneManagerForTheRunASecondRemovesItself) {
  world->CreateObject("First")->AddComponent<LocalizationManager>();
  world->Frame(1.0 / 60);
  LocalizationManager* first = LocalizationManager::THIS;
  ASSERT_NE(first, nullptr);
  // The second manager must leave THIS alone and take its whole object with it. The frame below
  // runs before the search for "Second", so the removal has taken effect by then.
  world->CreateObject("Second")->AddComponent<LocalizationManager>();
  world->Frame(1.0 / 60);
  EXPECT_EQ(LocalizationManager::THIS, first);
  EXPECT_EQ(world->Find("Second"), nullptr);
  world->LoadScene("none");
  world->Frame(1.0 / 60);
  EXPECT_NE(world->Find("First"), nullptr) << "kept through a scene load";
}

}  // namespace
}  // namespace cascade
