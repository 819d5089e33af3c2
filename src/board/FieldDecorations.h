#pragma once
// Board furniture that only informs the player: where pieces enter and where teleports lead.

#include "platform/Math.h"

namespace cascade {

class FieldBoard;

/// Name of the object under the field that holds the decorations.
inline constexpr const char* kFieldDecorationsName = "FieldDecorations";

/// Puts an arrow just outside every entry cell, pointing along the flow, and the teleport
/// sprites on both ends of every teleport. Replaces decorations made by an earlier build; does
/// nothing when the field is not in a scene.
void AddFieldDecorations(FieldBoard& field);

/// How far upstream of an entry cell's centre its arrow ends, in the field's units, for pieces
/// flowing along `direction` (a unit step). Whatever else stands at the entry sits beyond it.
float EntryArrowReach(const FieldBoard& field, Vec2 direction);

}  // namespace cascade
