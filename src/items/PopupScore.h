#pragma once
// The floating score a destroyed piece or block leaves where it stood.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace cascade {

class SceneObject;

/// A score number that rises a little and fades away, then removes itself. Its text is drawn in
/// the colour of the piece that scored, with a dark outline of the matching shade.
class PopupScore : public Component {
 public:
  /// The template a session without its own floating-score template uses.
  static constexpr const char* kTemplate = "Prefabs/Effects/PopupScore";

  float lifetime = 0.8f;  ///< seconds until it is gone
  float rise = 0.8f;      ///< units it climbs over its lifetime
  /// Text and outline colours by piece colour index (red, blue, green, yellow, purple, orange).
  std::vector<Color> scoresColors, scoresColorsOutline;

  PopupScore();
  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Start() override;
  void Update() override;

  /// Shows `value` in the colours of colour index `color`; an index without colours keeps the
  /// text's authored ones.
  void Set(int32_t value, int32_t color);
  /// The same, with the colours given by the session (they win over the authored ones).
  void Set(int32_t value, int32_t color, const std::vector<Color>& colors,
           const std::vector<Color>& outlines);

  /// Builds the template `templ` at `position` under `parent` and shows `value` in it;
  /// null when the template cannot be built. A popup of the same template and parent that has
  /// run its course is shown again rather than built anew: every match leaves a few.
  static PopupScore* Show(const std::string& templ, int32_t value, Vec3 position, int32_t color,
                          SceneObject* parent = nullptr);

  float Elapsed() const { return elapsed_; }
  /// The template Show built it from; empty for a popup made otherwise.
  const std::string& Template() const { return template_; }

 private:
  void Apply(float t);

  /// Back to the text's authored colours and the start of the rise.
  void Rewind();

  float elapsed_ = 0;
  Vec3 start_{};
  bool started_ = false;
  float alpha_ = 1, outlineAlpha_ = 1;
  std::string template_;  ///< set when made by Show: it waits to be shown again
  bool authoredKept_ = false;
  Color authoredColor_{}, authoredOutline_{};
};

}  // namespace cascade
