#include "core/OrientationGameCameraHandle.h"

#include <algorithm>

#include "board/FieldBoard.h"
#include "core/LevelManager.h"
#include "platform/Camera.h"
#include "platform/Record.h"

namespace cascade {

float OrientationGameCameraHandle::GetCameraSize() const {
  LevelManager* lm = LevelManager::THIS;
  FieldBoard* field = lm ? lm->Field() : nullptr;
  if (!field || Screen::height <= 0) return minCameraSize;
  float w = (static_cast<float>(field->maxCols()) + 2 * marginCells) * field->squareWidth;
  float h = (static_cast<float>(field->maxRows()) + 2 * marginCells) * field->squareHeight;
  float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
  return std::max({minCameraSize, h / 2, w / 2 / aspect});
}

void OrientationGameCameraHandle::Read(RecordReader& r, TemplateContext&) {
  r.Read("offsetFieldPosition", offsetFieldPosition);
  r.Read("centerOffset", centerOffset);
  if (r.Read("marginCells", marginCells) && marginCells < 0)
    r.FailAt("marginCells", "expected 0 or more");
  if (r.Read("minCameraSize", minCameraSize) && !(minCameraSize > 0))
    r.FailAt("minCameraSize", "must be greater than 0");
}

}  // namespace cascade
