#include "ui/button.h"

#include <cmath>
#include <cstdio>

#include "core/factory.h"
#include "core/gameobj.h"
#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "game/gamestates.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"
#include "platform/inputsystem.h"
#include "ui/buttonactions.h"
#include "ui/controllerquery.h"
#include "ui/screennames.h"
#include "ui/uielement.h"

namespace VelkEngine {
namespace {

// Buttons take their turn of the logic pass; the logic system registers them.
const LogicTypeRegistration s_logic_button(LogicTypeHooksFor<Button>());

// The four buttons drawn on every screen, usable or not.
bool AlwaysDrawn(const std::string& click_name) {
    return click_name == "ui_skip" || click_name == "ui_cycle_right" || click_name == "ui_cycle_left" ||
           click_name == "ui_undo";
}

// The rise of a level-end button's alpha per second.
constexpr float kLevelEndFadeRate = 2.0f;

// Places a level-end button of a lost level: the next-level button far outside the view.
void PlaceForDefeat(const std::string& click_name, Transform& transform) {
    if (click_name == "ui_end_mainmenu")
        transform.m_local_pos = MakeVector3D(0.0f, -190.0f, 1.0f);
    else if (click_name == "ui_end_restart")
        transform.m_local_pos = MakeVector3D(0.0f, -70.0f, 1.0f);
    else if (click_name == "ui_end_gotonext")
        transform.m_local_pos = MakeVector3D(10000.0f, -70.0f, 1.0f);
}

}  // namespace

bool InsideButtonHitRect(const Vector3D& world_pos, const Vector3D& world_scale, const Vector3D& mouse) {
    const float hx = std::fabs(world_scale.x * 0.5f);
    const float hy = std::fabs(world_scale.y * 0.8f * 0.5f);
    return world_pos.x - hx <= mouse.x && mouse.x <= world_pos.x + hx && world_pos.y - hy <= mouse.y &&
           mouse.y <= world_pos.y + hy;
}

std::string LevelPreviewTexture(const std::string& click_name) {
    if (click_name == "menu_level_01") return "Menu_Preview_Level01";
    if (click_name == "menu_level_02") return "Menu_Preview_Level02";
    if (click_name == "menu_level_03") return "Menu_Preview_Level03";
    if (click_name == "menu_level_04") return "Menu_Preview_Level04";
    return std::string();
}

const FieldList<Button>& Button::Fields() {
    static const FieldList<Button> fields = FieldList<Button>()
                                                .Stored("m_click_name", &Button::m_click_name)
                                                .Stored("m_usable_state", &Button::m_usable_state)
                                                .Stored("m_default_tex", &Button::m_default_tex)
                                                .Stored("m_highlight_tex", &Button::m_highlight_tex)
                                                .Stored("m_click_tex", &Button::m_click_tex);
    return fields;
}

void Button::Init() {
    m_initialized = true;
    if (Render* render = FindComponent<Render>(m_owner)) m_default_tex = render->m_tex;
    m_fade_started = false;
    m_fade_done = false;
}

void Button::Destroy() { std::printf("Button Destroy\n"); }

void Button::Update(float dt) {
    // 1. The step and the current screen.
    m_dt = dt;
    const std::string screen = CurrentScreen(m_owner);

    // 2. The button needs its Transform (hit rectangle) and Render (everything shown).
    Transform* placement = FindComponent<Transform>(m_owner);
    Render* shown = FindComponent<Render>(m_owner);
    if (!placement || !shown) return;
    Transform& transform = *placement;
    Render& render = *shown;

    // 3. Off its screen: hidden (but for the four always drawn) and inert.
    if (screen != m_usable_state) {
        m_hovered = false;
        m_pressed = false;
        render.m_tex = m_default_tex;
        render.m_visible = AlwaysDrawn(m_click_name);
        return;
    }

    // 4. On its screen: drawn.
    render.m_visible = true;

    // 5. Level-end layout and fade, in the play state only.
    if (g_state_machine && g_state_machine->m_current_id == STATE_DEFAULT) UpdateLevelEnd(transform, render);

    // 6. Textures and hover. A level-end button can be hovered, and so
    //    clicked, only once its fade has begun.
    if (m_pressed) {
        render.m_tex = m_click_tex;
    } else if (screen == kScreenLevelEnd && !m_fade_started) {
        m_hovered = false;
    } else if (InsideButtonHitRect(transform.m_world_pos, transform.m_world_scale, GetMouseWorldPosition())) {
        m_hovered = true;
        render.m_tex = m_highlight_tex;
        ShowLevelPreview();
    } else {
        m_hovered = false;
    }

    // 7. Neither hovered nor pressed: the default picture.
    if (!m_hovered && !m_pressed) render.m_tex = m_default_tex;

    // 8. A press counts for one step.
    m_pressed = false;
}

void Button::UpdateLevelEnd(Transform& transform, Render& render) {
    GameController* controller = FindLevelController(m_owner);
    if (!controller) return;

    // A lost level: restart and menu centred, the next level out of view.
    if (LevelLost(*controller)) PlaceForDefeat(m_click_name, transform);

    // Once the banner is in, the button fades in at two units per second.
    if (controller->m_phase != PHASE_LEVEL_END || !controller->m_end_banner_done) return;
    if (!m_fade_started) {
        m_fade_started = true;
        return;
    }
    if (m_fade_done) return;
    if (Alpha(render) < 1.0f) {
        SetAlpha(render, Alpha(render) + kLevelEndFadeRate * m_dt);
    } else {
        SetAlpha(render, 1.0f);
        m_fade_done = true;
    }
}

void Button::ShowLevelPreview() const {
    const std::string preview = LevelPreviewTexture(m_click_name);
    if (preview.empty() || !m_owner->m_parent) return;
    for (GameObject* sibling : m_owner->m_parent->m_children) {
        if (sibling->m_name != "menu_levelselect_preview") continue;
        const UIElement* element = sibling->FindComponent<UIElement>();
        Render* render = sibling->FindComponent<Render>();
        if (!element || !render || element->m_ui_element_name != "menu_levelselect_preview") continue;
        render->m_tex = preview;
    }
}

void Button::HandleMessage(Message* message) {
    // 1. Left-button messages only.
    const MouseButton* mouse = MessageAs<MouseButton>(message);
    if (!mouse || mouse->m_button != 0) return;

    // 2-3. On its screen and hovered: the release runs the action; press and
    //      release both show the click texture at the next Update.
    if (!m_hovered || CurrentScreen(m_owner) != m_usable_state) return;
    if (!mouse->m_pressed) {
        if (ButtonAction action = FindButtonAction(m_click_name)) {
            // An action that destroyed this button leaves nothing of it to touch.
            const std::uint64_t serial = m_serial;
            action(*this);
            if (!StillAlive(this, serial)) return;
        }
    }
    m_pressed = true;
}

}  // namespace VelkEngine
