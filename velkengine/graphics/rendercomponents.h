// The render-side components: what the render system draws for an object.
// Render (the sprite), Font (a text), Animation (sprite-sheet strips), StateC
// (the object's animation state), Light (a point light) and iModel (the
// object's geometry). None has behaviour beyond construction, copying and
// JSON reading and writing; the render system's passes read them, gameplay,
// menus and particles write some of their fields at run time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/fields.h"
#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"
#include "core/mathlib.h"

namespace VelkEngine {

class Transform;

// The sprite: texture keys, tint, visibility and program choice.
class Render : public GameComponentBase {
public:
    explicit Render(GameObject* owner);
    Render(const Render& other) = default;

    // Stores "m_tile", "m_visible", "m_zLayer", "m_tex", "m_hl_tex",
    // "m_colour" (padded to four values when read) and "m_shader".
    static const FieldList<Render>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    bool m_tile = false;           // a map tile: drawn by the tile pass only
    bool m_visible = true;         // drawn only while set
    float m_zLayer = 0.0f;         // stored and saved; the passes fix the order
    bool m_show_outline = true;    // collider outline shown by the debug overlay
    std::string m_tex = "default";     // texture key of the sprite
    std::string m_hl_tex = "default";  // texture key while the object is the selected unit
    std::vector<float> m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_shader = "default";  // "default": default program; else the lit one
};

// A text drawn at its object's position.
class Font : public GameComponentBase {
public:
    explicit Font(GameObject* owner);
    Font(const Font& other) = default;

    // Stores "m_text" (reflected as "Text") and "m_colour" (padded to four
    // values when read).
    static const FieldList<Font>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    std::string m_text = "text";
    std::vector<float> m_colour{1.0f, 1.0f, 1.0f, 1.0f};

    RTTR_ENABLE(GameComponentBase)
};

// Sprite-sheet strips, one per animation state, and the play position.
class Animation : public GameComponentBase {
public:
    explicit Animation(GameObject* owner);
    Animation(const Animation& other) = default;

    // Stores the eleven fields; frame counts are JSON integers. The timer and
    // the current step are not reflected.
    static const FieldList<Animation>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    float m_timer = 0.0f;     // seconds since the strip last stepped
    float m_currStep = 0.0f;  // left u of the current frame (0 to 1)
    std::uint32_t m_spawn_frames = 0;
    std::uint32_t m_death_frames = 0;
    std::uint32_t m_once_frames = 0;
    std::uint32_t m_loop_frames = 0;
    std::string m_spawn;
    std::string m_death;
    std::string m_once;
    std::string m_loop;
    float m_time_per_frame = 0.05f;

    RTTR_ENABLE(GameComponentBase)
};

// The object's animation state: "default", "spawn", "death", "once", "loop",
// "damaged" or "move" mean something to the renderer.
class StateC : public GameComponentBase {
public:
    explicit StateC(GameObject* owner);
    StateC(const StateC& other) = default;

    // Stores "m_state".
    static const FieldList<StateC>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    std::string m_state;
};

// A point light at an offset from its object; uploaded while m_active is set.
class Light : public GameComponentBase {
public:
    explicit Light(GameObject* owner);
    Light(const Light& other) = default;

    // Stores "m_active" first, then the offset, colours and strengths.
    static const FieldList<Light>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    Vector3D m_pos = MakeVector3D(0.0f, 0.0f, 0.0f);
    Vector3D m_diffuse = MakeVector3D(0.8f, 0.8f, 0.8f);
    Vector3D m_specular = MakeVector3D(1.0f, 1.0f, 1.0f);
    Vector3D m_ambient = MakeVector3D(0.05f, 0.05f, 0.05f);
    float m_diffuseStr = 0.8f;
    float m_specularStr = 1.0f;
    float m_ambientStr = 0.05f;
};

// One vertex of a model: position, colour bytes (stored, not drawn) and
// texture coordinate (v = 0 at the top of the image).
struct ModelVertex {
    float x, y, z;
    std::uint8_t r, g, b, a;
    float u, v;
};

// The object's geometry: a vertex list and triangle indices into it.
class iModel : public GameComponentBase {
public:
    explicit iModel(GameObject* owner);
    iModel(const iModel& other) = default;

    // Stores "m_vertices" and "m_index_buffer"; both lists end empty when
    // missing.
    static const FieldList<iModel>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    std::vector<ModelVertex> m_vertices;
    std::vector<std::uint32_t> m_index_buffer{0, 1, 3, 1, 2, 3};
};

// Reads a vertex list: one array [x, y, z, u, v, r, g, b, a] per vertex.
// Empties out first; a missing key prints "Cant find Key: " and the key. A
// vertex with fewer than nine numbers takes 0 for the missing ones.
void ReadVertexArray(const JsonValue& value, const std::string& key, std::vector<ModelVertex>& out);
// Writes a vertex list in the form ReadVertexArray reads.
void WriteVertexArray(JsonSerializer& s, const std::string& key, const std::vector<ModelVertex>& vertices);

// Reads a colour list and pads it to four values with 1.0, naming the key on
// the console when it does (the passes read four values).
void ReadColour(const JsonValue& value, const std::string& key, std::vector<float>& out);

}  // namespace VelkEngine
