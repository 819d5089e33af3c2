/*
 * Builds a row of language buttons and passes the player's choice on to LocalizationManager. Start
 * gathers the languages, creates the buttons in the same order and marks the current one, so one
 * index serves cultures, buttons_ and selected. A press then runs through Select, which moves the
 * mark, to OnChangeLanguage, which loads and stores the language. A language has to be loaded
 * before Start for a button to be marked.
 */
#include "localization/LanguageSelectionGame.h"

#include <algorithm>
#include <cctype>

#include "localization/LocalizationManager.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

// Works byte by byte, which suits the two-letter ASCII codes it is used for.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void CurtureTuple::Read(RecordReader& r) {
  r.Read("culture", culture);
  r.Read("name", name);
}

void LanguageSelectionGame::Read(RecordReader& r, TemplateContext&) {
  r.Read("buttonSize", buttonSize);
  r.Read("spacing", spacing);
  r.Read("fontSize", fontSize);
  r.Read("sprite", sprite);
  r.Read("color", color);
  r.Read("selectedColor", selectedColor);
  r.Read("extraLanguages", extraLanguages);
  // An unknown code is reported with its place in the list, such as "extraLanguages[1].culture".
  for (size_t i = 0; i < extraLanguages.size(); ++i)
    if (!CultureByCode(extraLanguages[i].culture))
      r.FailAt(("extraLanguages[" + std::to_string(i) + "].culture").c_str(),
               "\"" + extraLanguages[i].culture + "\" is no language code the game knows");
}

void LanguageSelectionGame::Start() {
  cultures.clear();
  const std::vector<std::string> files = LocalizationManager::AvailableLanguages();
  // Walking the known cultures rather than the files gives the table's order, and leaves out a
  // file whose name is no known English name. The comparison is exact, so the case of a file name
  // matters.
  for (const Culture& c : KnownCultures())
    if (std::find(files.begin(), files.end(), c.englishName) != files.end()) cultures.push_back(c);
  for (const CurtureTuple& extra : extraLanguages)
    if (const Culture* c = CultureByCode(extra.culture)) cultures.push_back(*c);

  // The row is centred on the menu's object. With three buttons of width 96 and spacing 12 the
  // step is 108 and the positions are -108, 0 and 108; with two they are -54 and 54.
  const float n = static_cast<float>(cultures.size());
  const float step = buttonSize.x + spacing;
  for (size_t i = 0; i < cultures.size(); ++i) {
    const std::string code = Upper(cultures[i].code);
    SceneObject* o = World::Current().CreateObject(code, gameObject());
    o->transform().localPosition = Vec2{(static_cast<float>(i) - (n - 1) / 2) * step, 0};
    o->AddComponent<RectTransform>()->size = buttonSize;
    auto* img = o->AddComponent<UIImage>();
    if (!sprite.empty()) img->sprite = Sprites::Get(sprite);
    img->type = ImageType::Sliced;
    SceneObject* label = World::Current().CreateObject("Text", o);
    label->AddComponent<RectTransform>()->size = buttonSize;
    auto* text = label->AddComponent<UIText>();
    text->text = code;
    text->fontSize = fontSize;
    Ref<LanguageSelectionGame> self(this);
    // Captured by value, so each handler keeps the index of its own button after the loop has
    // moved on.
    const int index = static_cast<int>(i);
    o->AddComponent<Button>()->onClick.Subscribe([self, index] {
      // The handler goes through a Ref and a null test instead of a bare pointer, so a press does
      // nothing once the Ref answers null.
      if (LanguageSelectionGame* menu = self.get()) menu->Select(index);
    });
    buttons_.emplace_back(o);
  }
  // The language in use is marked; it is already loaded, so nothing is loaded again.
  const std::string& current = LocalizationManager::CurrentLanguage();
  for (size_t i = 0; i < cultures.size(); ++i)
    if (cultures[i].englishName == current) {
      // Set directly, because Select would also load the language and store it as the player's
      // pick.
      selected = static_cast<int>(i);
      break;
    }
  if (selected < 0 && !cultures.empty())
    Log::Warning("localization", "the language menu \"" + gameObject()->Path() +
                                     "\" offers no button for the language in use (" +
                                     (current.empty() ? std::string("none") : current) + ")");
  Mark();
}

// Answers null for an index out of range and also for a button whose object is gone.
Button* LanguageSelectionGame::ButtonAt(int i) const {
  if (i < 0 || i >= static_cast<int>(buttons_.size())) return nullptr;
  SceneObject* o = buttons_[static_cast<size_t>(i)].get();
  return o ? o->GetComponent<Button>() : nullptr;
}

void LanguageSelectionGame::Select(int i) {
  // Pressing the marked button ends here, which spares reloading the files and writing the
  // preferences.
  if (i < 0 || i >= static_cast<int>(cultures.size()) || i == selected) return;
  selected = i;
  Mark();
  OnChangeLanguage();
}

void LanguageSelectionGame::OnChangeLanguage() {
  // Guards direct calls made while nothing is selected, when selected is -1.
  if (selected < 0 || selected >= static_cast<int>(cultures.size())) return;
  LocalizationManager::ChooseLanguage(cultures[static_cast<size_t>(selected)].englishName);
}

void LanguageSelectionGame::Mark() {
  // Repaints the whole row, so the former button loses its mark without being remembered. With
  // selected at -1 all get the plain colour.
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (auto* img = buttons_[i] ? buttons_[i]->GetComponent<UIImage>() : nullptr)
      img->color = static_cast<int>(i) == selected ? selectedColor : color;
}

}  // namespace cascade
