// Button: the logic component of every clickable picture of the main menu and
// of a level's pause, options, glossary, credits, quit and level-end screens.
// A button belongs to one UI screen (m_usable_state). While that screen is
// current it is drawn, follows the mouse with its highlight texture, shows its
// click texture while the left button is held on it, and on the left-button
// release runs the click action stored under m_click_name. On any other
// screen it is hidden and inert. In a level it also lays out and fades in the
// level-end buttons; in the menu the level buttons show a preview.
#pragma once

#include <string>

#include "core/component.h"
#include "core/fields.h"
#include "core/mathlib.h"
#include "ui/screennames.h"

namespace VelkEngine {

class Render;
class Transform;

// The sound a button plays when clicked.
constexpr const char* kClickSound = "button_click.ogg";

// The world rectangle in which a button counts as hovered: the picture's full
// width and 80% of its height around its centre, whatever the scale's sign
// (bounds inclusive).
bool InsideButtonHitRect(const Vector3D& world_pos, const Vector3D& world_scale, const Vector3D& mouse);

// The preview texture a hovered level button shows ("" for other click names).
std::string LevelPreviewTexture(const std::string& click_name);

struct Button : public LogicComponent {
    // Its one name: as a component and as a turn of the logic pass.
    static constexpr char kTypeName[] = "Button";

    // The constructor values: textures and click name "default", screen "ui_default".
    explicit Button(GameObject* owner) : LogicComponent(owner) {}
    Button(const Button&) = default;

    static const FieldList<Button>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Takes the default texture from the owner's Render and clears the fade
    // flags. Nothing calls it: the default texture is the file's.
    void Init() override;
    // One step, paused steps too: shows or hides the button by screen, lays
    // out and fades the level-end buttons, tests the hover and picks the texture.
    void Update(float dt) override;
    // Prints "Button Destroy". Nothing calls it.
    void Destroy() override;
    // On a left-button message while usable and hovered: runs the click action
    // on the release, and shows the click texture until the next Update.
    void HandleMessage(Message* message) override;

    bool m_hovered = false;
    bool m_pressed = false;
    std::string m_default_tex = "default";
    std::string m_highlight_tex = "default";
    std::string m_click_tex = "default";
    bool m_fade_started = false;  // the level-end fade of this button has begun
    bool m_fade_done = false;     // the level-end fade reached full opacity
    float m_dt = 0.0f;            // step length of the last Update
    std::string m_click_name = "default";
    std::string m_usable_state = kScreenDefault;

private:
    // Places the three level-end buttons for a lost level and fades every
    // usable button in once the level-end banner is done (transform and
    // render are the button's own).
    void UpdateLevelEnd(Transform& transform, Render& render);
    // Writes the preview of a hovered level button into its sibling preview.
    void ShowLevelPreview() const;
};

}  // namespace VelkEngine
