#pragma once
// Objects that belong to a field (squares, pieces) answer which field that is.

namespace cascade {

class FieldBoard;

/// Implemented by every scene object that belongs to a field.
class IField {
 public:
  virtual ~IField() = default;
  virtual FieldBoard* GetField() = 0;
};

}  // namespace cascade
