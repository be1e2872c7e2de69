// The selection circle of a unit: a child carrying the HUD element
// "ui_selection_circle", renamed "ui_selection_circle_off" while its unit is
// not selected. After a selection it shrinks in from a large scale; the
// controller holds the turn and ignores the unit's input until it has.
#pragma once

#include <string>
#include <string_view>

namespace VelkEngine {

class GameObject;

constexpr const char* kSelectionCircle = "ui_selection_circle";
constexpr const char* kSelectionCircleOff = "ui_selection_circle_off";
// A circle wider than this (local scale x) is still shrinking in.
constexpr float kCircleSettledScale = 2.0f;

// True when object carries a UIElement whose element name is name.
bool IsUIElementNamed(GameObject* object, std::string_view name);
// Renames object's UIElement (which it must carry).
void SetUIElementName(GameObject* object, const std::string& name);
// The first child of unit that carries a UIElement named name, or null.
GameObject* FindSelectionCircle(GameObject* unit, std::string_view name);
// True when a child of unit is a selection circle still wider than the
// settled scale.
bool SelectionCircleGrowing(GameObject* unit);

}  // namespace VelkEngine
