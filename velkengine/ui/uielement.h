// UIElement: the logic component of every HUD and menu picture or text whose
// behaviour is chosen by name. Each step its Update calls the handler stored
// under m_ui_element_name in the handler table; the handler reads the current
// screen from the level's or the menu's controller and writes the element's
// own Render, Font and Transform. Renaming an element switches its behaviour.
//
// The handlers live beside the screens they serve and join the table from
// their own files at static initialisation:
//
//   // hudhandlers.cpp
//   const UIElementHandlerRegistration s_hud({
//       {"ui_turn", UpdateTurnText},
//       {"ui_font", UpdateHudFont},
//   });
#pragma once

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/component.h"
#include "core/fields.h"

namespace VelkEngine {

class Render;
class Font;
struct UIElement;

// A handler: one step of the element's behaviour.
using UIElementHandler = void (*)(UIElement& element);
using UIElementHandlerTable = std::unordered_map<std::string, UIElementHandler>;

// The table of handlers by element name, filled before the entry point runs
// and never changed afterwards.
const UIElementHandlerTable& UIElementHandlers();
// The handler stored under name, or null; the table is not extended.
UIElementHandler FindUIElementHandler(const std::string& name);

// Adds handlers to the table (static initialisers of the handlers' files; a
// later entry for a name replaces an earlier one).
class UIElementHandlerRegistration {
public:
    UIElementHandlerRegistration(std::initializer_list<std::pair<const char*, UIElementHandler>> entries);
};

// The handler of "ui_element_default": does nothing.
void NoHandler(UIElement& element);

struct UIElement : public LogicComponent {
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "UIElement";

    // The constructor values: the default name and a 125-unit bar centred at -480.
    explicit UIElement(GameObject* owner) : LogicComponent(owner) {}
    UIElement(const UIElement&) = default;

    static const FieldList<UIElement>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Takes the bar geometry from the owner's Transform and clears the two
    // fade flags (the float flag keeps its value).
    void Init() override;
    // Stores dt, initialises on the first call, then runs the handler named by
    // m_ui_element_name (nothing for a name the table does not hold). Runs
    // whatever the active flags say.
    void Update(float dt) override;
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }

    std::string m_ui_element_name = "ui_element_default";
    float m_bar_width = 125.0f;     // full width of the energy bar (local scale x at Init)
    float m_bar_left = -542.5f;     // left edge of the energy bar (at Init)
    float m_start_x = -480.0f;      // local x at Init
    bool m_fade_started = false;         // the level-end backdrop's fade has begun
    bool m_banner_fade_started = false;  // the victory or defeat banner's fade has begun
    float m_dt = 0.0f;                   // step length of the last Update
    bool m_float_shown = false;          // the selection circle showed its unit's weapon float

    RTTR_ENABLE(LogicComponent)
};

// Conventions the handlers share.

// Shows a picture: the Render's active and visible flags set.
void ShowPicture(Render& render);
// Hides a picture: the Render's visible flag cleared.
void HidePicture(Render& render);
// Shows or hides a picture.
void SetPictureShown(Render& render, bool shown);
// Shows or hides a text (only active Fonts are drawn).
void SetTextShown(Font& font, bool shown);

// The alpha (fourth colour value) of a Render or a Font.
float Alpha(const Render& render);
float Alpha(const Font& font);
void SetAlpha(Render& render, float alpha);
void SetAlpha(Font& font, float alpha);

// The HUD alpha rule: 1.0 on the play screen; otherwise 0 for texts and 0.3
// for HUD pictures.
constexpr float kHudHiddenTextAlpha = 0.0f;
constexpr float kHudFaintPictureAlpha = 0.3f;
inline float HudTextAlpha(bool play_screen) { return play_screen ? 1.0f : kHudHiddenTextAlpha; }
inline float HudPictureAlpha(bool play_screen) { return play_screen ? 1.0f : kHudFaintPictureAlpha; }

}  // namespace VelkEngine
