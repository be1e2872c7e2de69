#include "graphics/rendercomponents.h"

#include <cstdio>

#include "core/factory.h"
#include "core/gameobj.h"

namespace VelkEngine {

namespace {

// The object layer's view of an object's Render: visibility and tile flag.
const bool s_render_hooks_installed = [] {
    g_object_hooks.set_visible = [](GameObject& object, bool visible) {
        if (object.HasComponent<Render>()) object.GetComponent<Render>()->m_visible = visible;
    };
    g_object_hooks.is_tile = [](const GameObject& object) {
        return object.HasComponent<Render>() && object.GetComponent<Render>()->m_tile;
    };
    return true;
}();

// "iModel", "StateC" and "Light" are registered by the factory's Initialize
// ("Render", "Animation" and "Font" by the render system's constructor).
const FactoryRegistration s_model_registration([] { GameObjFactory::RegisterComponent<iModel>("iModel"); });
const FactoryRegistration s_state_registration([] { GameObjFactory::RegisterComponent<StateC>("StateC"); });
const FactoryRegistration s_light_registration([] { GameObjFactory::RegisterComponent<Light>("Light"); });

// Reads a frame count, which the data give as a JSON integer.
void ReadFrameCount(const JsonValue& value, const char* key, std::uint32_t& out) {
    int count = static_cast<int>(out);
    ReadInt(value, key, count);
    out = static_cast<std::uint32_t>(count);
}

}  // namespace

void ReadColour(const JsonValue& value, const std::string& key, std::vector<float>& out) {
    ReadFloatArray(value, key, out);
    if (out.size() >= 4) return;
    std::printf("%s holds %zu of four colour values; the rest are 1.0\n", key.c_str(), out.size());
    out.resize(4, 1.0f);
}

// --- Render ---

Render::Render(GameObject* owner) : GameComponentBase(owner) {}

void Render::Deserialize(const JsonValue& value) {
    ReadBool(value, "m_tile", m_tile);
    ReadBool(value, "m_visible", m_visible);
    ReadFloat(value, "m_zLayer", m_zLayer);
    ReadString(value, "m_tex", m_tex);
    ReadString(value, "m_hl_tex", m_hl_tex);
    ReadColour(value, "m_colour", m_colour);
    ReadString(value, "m_shader", m_shader);
}

void Render::Serialize(JsonSerializer& serializer) {
    WriteBool(serializer, "m_tile", m_tile);
    WriteBool(serializer, "m_visible", m_visible);
    WriteFloat(serializer, "m_zLayer", m_zLayer);
    WriteString(serializer, "m_tex", m_tex);
    WriteString(serializer, "m_hl_tex", m_hl_tex);
    WriteFloatArray(serializer, "m_colour", m_colour);
    WriteString(serializer, "m_shader", m_shader);
}

// --- Font ---

Font::Font(GameObject* owner) : GameComponentBase(owner) {}

void Font::Deserialize(const JsonValue& value) {
    ReadString(value, "m_text", m_text);
    ReadColour(value, "m_colour", m_colour);
}

void Font::Serialize(JsonSerializer& serializer) {
    WriteString(serializer, "m_text", m_text);
    WriteFloatArray(serializer, "m_colour", m_colour);
}

// --- Animation ---

Animation::Animation(GameObject* owner) : GameComponentBase(owner) {}

void Animation::Deserialize(const JsonValue& value) {
    ReadFloat(value, "m_timer", m_timer);
    ReadFloat(value, "m_currStep", m_currStep);
    ReadFrameCount(value, "m_spawn_frames", m_spawn_frames);
    ReadFrameCount(value, "m_death_frames", m_death_frames);
    ReadFrameCount(value, "m_once_frames", m_once_frames);
    ReadFrameCount(value, "m_loop_frames", m_loop_frames);
    ReadString(value, "m_spawn", m_spawn);
    ReadString(value, "m_death", m_death);
    ReadString(value, "m_once", m_once);
    ReadString(value, "m_loop", m_loop);
    ReadFloat(value, "m_time_per_frame", m_time_per_frame);
}

void Animation::Serialize(JsonSerializer& serializer) {
    WriteFloat(serializer, "m_timer", m_timer);
    WriteFloat(serializer, "m_currStep", m_currStep);
    WriteInt(serializer, "m_spawn_frames", static_cast<int>(m_spawn_frames));
    WriteInt(serializer, "m_death_frames", static_cast<int>(m_death_frames));
    WriteInt(serializer, "m_once_frames", static_cast<int>(m_once_frames));
    WriteInt(serializer, "m_loop_frames", static_cast<int>(m_loop_frames));
    WriteString(serializer, "m_spawn", m_spawn);
    WriteString(serializer, "m_death", m_death);
    WriteString(serializer, "m_once", m_once);
    WriteString(serializer, "m_loop", m_loop);
    WriteFloat(serializer, "m_time_per_frame", m_time_per_frame);
}

// --- StateC ---

StateC::StateC(GameObject* owner) : GameComponentBase(owner) {}

void StateC::Deserialize(const JsonValue& value) { ReadString(value, "m_state", m_state); }

void StateC::Serialize(JsonSerializer& serializer) { WriteString(serializer, "m_state", m_state); }

// --- Light ---

Light::Light(GameObject* owner) : GameComponentBase(owner) {}

void Light::Deserialize(const JsonValue& value) {
    ReadBool(value, "m_active", m_active);
    ReadVector3D(value, "m_pos", m_pos);
    ReadVector3D(value, "m_diffuse", m_diffuse);
    ReadVector3D(value, "m_specular", m_specular);
    ReadVector3D(value, "m_ambient", m_ambient);
    ReadFloat(value, "m_diffuseStr", m_diffuseStr);
    ReadFloat(value, "m_specularStr", m_specularStr);
    ReadFloat(value, "m_ambientStr", m_ambientStr);
}

void Light::Serialize(JsonSerializer& serializer) {
    WriteBool(serializer, "m_active", m_active);
    WriteVector3D(serializer, "m_pos", m_pos);
    WriteVector3D(serializer, "m_diffuse", m_diffuse);
    WriteVector3D(serializer, "m_specular", m_specular);
    WriteVector3D(serializer, "m_ambient", m_ambient);
    WriteFloat(serializer, "m_diffuseStr", m_diffuseStr);
    WriteFloat(serializer, "m_specularStr", m_specularStr);
    WriteFloat(serializer, "m_ambientStr", m_ambientStr);
}

// --- iModel ---

iModel::iModel(GameObject* owner)
    : GameComponentBase(owner),
      m_vertices{
          {-0.5f, 0.5f, 1.0f, 0, 0, 0, 0, 0.0f, 0.0f},
          {0.5f, 0.5f, 1.0f, 0, 0, 0, 0, 1.0f, 0.0f},
          {0.5f, -0.5f, 1.0f, 0, 0, 0, 0, 1.0f, 1.0f},
          {-0.5f, -0.5f, 1.0f, 0, 0, 0, 0, 0.0f, 1.0f},
      } {}

void iModel::Deserialize(const JsonValue& value) {
    ReadVertexArray(value, "m_vertices", m_vertices);
    ReadUIntArray(value, "m_index_buffer", m_index_buffer);
}

void iModel::Serialize(JsonSerializer& serializer) {
    WriteVertexArray(serializer, "m_vertices", m_vertices);
    WriteUIntArray(serializer, "m_index_buffer", m_index_buffer);
}

void ReadVertexArray(const JsonValue& value, const std::string& key, std::vector<ModelVertex>& out) {
    out.clear();
    if (!value.IsObject() || !value.HasMember(key.c_str())) {
        std::printf("Cant find Key: %s\n", key.c_str());
        return;
    }
    const JsonValue& list = value[key.c_str()];
    if (!list.IsArray()) return;
    for (const JsonValue& entry : list.GetArray()) {
        // Element i as a float, 0 when missing or not a number.
        auto number = [&entry](rapidjson::SizeType i) {
            return entry.IsArray() && i < entry.Size() && entry[i].IsNumber() ? entry[i].GetFloat() : 0.0f;
        };
        // Element i's lowest 8 bits, 0 when missing or not an integer.
        auto byte = [&entry](rapidjson::SizeType i) {
            const bool ok = entry.IsArray() && i < entry.Size() && entry[i].IsInt64();
            return static_cast<std::uint8_t>(ok ? entry[i].GetInt64() & 0xFF : 0);
        };
        out.push_back({number(0), number(1), number(2), byte(5), byte(6), byte(7), byte(8), number(3), number(4)});
    }
}

void WriteVertexArray(JsonSerializer& s, const std::string& key, const std::vector<ModelVertex>& vertices) {
    JsonWriter& writer = s.Writer();
    writer.Key(key.c_str());
    writer.StartArray();
    for (const ModelVertex& vertex : vertices) {
        writer.StartArray();
        for (float f : {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v}) WriteFloatValue(s, f);
        for (std::uint8_t b : {vertex.r, vertex.g, vertex.b, vertex.a}) writer.Int(b);
        writer.EndArray();
    }
    writer.EndArray();
}

// Reflection of the two inspectable render-side components.
void RegisterFont() {
    ReflectComponent<Font>("Font").Field("m_text", &Font::m_text, "std::string", "Text");
}

void RegisterAnimation() {
    ReflectComponent<Animation>("Animation")
        .Field("m_spawn_frames", &Animation::m_spawn_frames, "unsigned", "Number of Frames (spawn)")
        .Field("m_death_frames", &Animation::m_death_frames, "unsigned", "Number of Frames (death)")
        .Field("m_once_frames", &Animation::m_once_frames, "unsigned", "Number of Frames(once)")
        .Field("m_loop_frames", &Animation::m_loop_frames, "unsigned", "Number of Frames(loop)")
        .Field("m_spawn", &Animation::m_spawn, "std::string", "Spawn Texture")
        .Field("m_death", &Animation::m_death, "std::string", "Death Texture")
        .Field("m_once", &Animation::m_once, "std::string", "Once Texture")
        .Field("m_loop", &Animation::m_loop, "std::string", "Loop Texture")
        .Field("m_time_per_frame", &Animation::m_time_per_frame, "float", "Time Per Frame");
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::RegisterFont();
    VelkEngine::RegisterAnimation();
}
