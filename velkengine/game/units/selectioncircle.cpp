/*
 * Finds, renames and inspects a unit's selection-circle children by the element name of their
 * UIElement. A circle counts as still shrinking in while its local scale x stays above
 * kCircleSettledScale.
 */
#include "game/units/selectioncircle.h"

#include "core/gameobj.h"
#include "physics/transform.h"
#include "ui/uielement.h"

namespace VelkEngine {

bool IsUIElementNamed(GameObject* object, std::string_view name) {
    const UIElement* element = object->FindComponent<UIElement>();
    return element && element->m_ui_element_name == name;
}

void SetUIElementName(GameObject* object, const std::string& name) {
    // Unlike the lookups in this file, this one makes no test for a missing UIElement, so the
    // object must carry one.
    object->GetComponent<UIElement>()->m_ui_element_name = name;
}

GameObject* FindSelectionCircle(GameObject* unit, std::string_view name) {
    for (GameObject* child : unit->m_children)
        if (IsUIElementNamed(child, name)) return child;
    return nullptr;
}

bool SelectionCircleGrowing(GameObject* unit) {
    for (GameObject* child : unit->m_children) {
        if (!IsUIElementNamed(child, kSelectionCircle)) continue;
        const Transform* t = child->FindComponent<Transform>();
        // The test is strict: a circle at scale x 3.0 is still growing, and one at exactly 2.0
        // counts as settled. A circle child without a Transform is skipped.
        if (t && t->m_local_scale.x > kCircleSettledScale) return true;
    }
    return false;
}

}  // namespace VelkEngine
