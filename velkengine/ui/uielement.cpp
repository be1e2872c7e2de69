/*
 * Holds the name-to-handler table that drives UIElement, plus the show, hide and alpha helpers
 * that handlers share. Registration objects fill the table during static initialisation, and each
 * Update finds the handler for the element's current name and calls it after a first-call Init.
 * Alpha reads treat colours shorter than four values as opaque.
 */
#include "ui/uielement.h"

#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"

namespace VelkEngine {
namespace {

// A function-local static is built on first use, so other files' static registrations can fill it
// whatever their initialisation order.
UIElementHandlerTable& Table() {
    static UIElementHandlerTable table;
    return table;
}

// Gives the default name an entry, so it resolves to a handler.
const UIElementHandlerRegistration s_default_handler({{"ui_element_default", NoHandler}});

// The alpha slot of a colour list (padded to four values when read).
float& AlphaSlot(std::vector<float>& colour) {
    // Missing channels become 1.0, so {0.5, 0.2} turns into {0.5, 0.2, 1, 1} before alpha is
    // written.
    if (colour.size() < 4) colour.resize(4, 1.0f);
    return colour[3];
}

}  // namespace

const UIElementHandlerTable& UIElementHandlers() { return Table(); }

UIElementHandler FindUIElementHandler(const std::string& name) {
    const UIElementHandlerTable& table = Table();
    auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

UIElementHandlerRegistration::UIElementHandlerRegistration(
    std::initializer_list<std::pair<const char*, UIElementHandler>> entries) {
    // operator[] overwrites, so a repeated name keeps the last registered handler.
    for (const auto& entry : entries) Table()[entry.first] = entry.second;
}

void NoHandler(UIElement& element) { (void)element; }

const FieldList<UIElement>& UIElement::Fields() {
    static const FieldList<UIElement> fields =
        FieldList<UIElement>().Field("m_ui_element_name", &UIElement::m_ui_element_name, "std::string",
                                     "UI Element Name");
    return fields;
}

void UIElement::Init() {
    m_initialized = true;
    // An element without a Transform keeps the default bar geometry.
    if (const Transform* transform = FindComponent<Transform>(m_owner)) {
        m_bar_width = transform->m_local_scale.x;
        // Centre minus half the width: x -480 with scale 125 gives -542.5.
        m_bar_left = transform->m_local_pos.x - transform->m_local_scale.x * 0.5f;
        m_start_x = transform->m_local_pos.x;
    }
    m_fade_started = false;
    m_banner_fade_started = false;
}

void UIElement::Update(float dt) {
    m_dt = dt;
    if (!m_initialized) Init();
    // The handler is looked up every step, so renaming the element takes effect on the next
    // Update.
    if (UIElementHandler handler = FindUIElementHandler(m_ui_element_name)) handler(*this);
}

void ShowPicture(Render& render) {
    render.m_active = true;
    render.m_visible = true;
}

void HidePicture(Render& render) { render.m_visible = false; }

void SetPictureShown(Render& render, bool shown) {
    if (shown)
        ShowPicture(render);
    else
        HidePicture(render);
}

void SetTextShown(Font& font, bool shown) { font.m_active = shown; }

float Alpha(const Render& render) { return render.m_colour.size() >= 4 ? render.m_colour[3] : 1.0f; }
float Alpha(const Font& font) { return font.m_colour.size() >= 4 ? font.m_colour[3] : 1.0f; }
void SetAlpha(Render& render, float alpha) { AlphaSlot(render.m_colour) = alpha; }
void SetAlpha(Font& font, float alpha) { AlphaSlot(font.m_colour) = alpha; }

}  // namespace VelkEngine

// Elements take their turn of the logic pass; the logic system registers them.
RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::UIElement>().Fields(VelkEngine::UIElement::Fields());
}
