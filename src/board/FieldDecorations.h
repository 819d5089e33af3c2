#pragma once
// Board furniture that only informs the player: where pieces enter and where teleports lead.

namespace cascade {

class FieldBoard;

/// Name of the object under the field that holds the decorations.
inline constexpr const char* kFieldDecorationsName = "FieldDecorations";

/// Puts an arrow just outside every entry cell, pointing along the flow, and the teleport
/// sprites on both ends of every teleport. Replaces decorations made by an earlier build; does
/// nothing when the field is not in a scene.
void AddFieldDecorations(FieldBoard& field);

}  // namespace cascade
