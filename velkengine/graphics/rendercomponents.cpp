/*
 * Connects the render components to the object layer, the component factory and JSON
 * serialisation. At static initialisation it installs object hooks that reach an object's Render,
 * and it creates factory registrations for iModel, StateC and Light. Each component's Fields()
 * builds its FieldList once and returns it on every call; these lists name the members that are
 * read from and written to JSON. Colours and model vertices need custom readers and writers. Font
 * and Animation also hand these same lists to RTTR reflection, so the editor view and the saved
 * form use one description.
 */
#include "graphics/rendercomponents.h"

#include <cstdio>

#include "core/factory.h"
#include "core/gameobj.h"

namespace VelkEngine {

namespace {

// The object layer's view of an object's Render: visibility and tile flag.
const bool s_render_hooks_installed = [] {
    // An object without a Render ignores the call, and no Render is created for it.
    g_object_hooks.set_visible = [](GameObject& object, bool visible) {
        if (Render* r = object.FindComponent<Render>()) r->m_visible = visible;
    };
    // False both for an object that has no Render and for one whose Render is not a tile.
    g_object_hooks.is_tile = [](const GameObject& object) {
        const Render* r = object.FindComponent<Render>();
        return r != nullptr && r->m_tile;
    };
    // The stored value is never read; it exists only so that the lambda runs during this file's
    // static initialisation.
    return true;
}();

// "iModel", "StateC" and "Light" are registered by the factory's Initialize
// ("Render", "Animation" and "Font" by the render system's constructor).
const FactoryRegistration s_model_registration([] { GameObjFactory::RegisterComponent<iModel>("iModel"); });
const FactoryRegistration s_state_registration([] { GameObjFactory::RegisterComponent<StateC>("StateC"); });
const FactoryRegistration s_light_registration([] { GameObjFactory::RegisterComponent<Light>("Light"); });

// The colour list of a Render or a Font: padded to four values when read.
template <typename T>
FieldList<T>& AddColour(FieldList<T>& fields, std::vector<float> T::*colour) {
    // The member pointer lets one reader and one writer serve both Render and Font. Reading goes
    // through ReadColour, so a short colour list comes back padded.
    return fields.Custom(
        "m_colour", [colour](const JsonValue& value, T& c) { ReadColour(value, "m_colour", c.*colour); },
        [colour](JsonSerializer& serializer, const T& c) { WriteFloatArray(serializer, "m_colour", c.*colour); });
}

}  // namespace

void ReadColour(const JsonValue& value, const std::string& key, std::vector<float>& out) {
    ReadFloatArray(value, key, out);
    if (out.size() >= 4) return;
    // Example: the list [0.2, 0.4] prints "holds 2 of four" and becomes [0.2, 0.4, 1.0, 1.0]. A
    // longer list is kept as read and is not trimmed.
    std::printf("%s holds %zu of four colour values; the rest are 1.0\n", key.c_str(), out.size());
    out.resize(4, 1.0f);
}

// --- Render ---

Render::Render(GameObject* owner) : GameComponentBase(owner) {}

const FieldList<Render>& Render::Fields() {
    // The list is built on the first call; every later call returns that same list.
    static const FieldList<Render> fields = [] {
        FieldList<Render> list;
        list.Stored("m_tile", &Render::m_tile)
            .Stored("m_visible", &Render::m_visible)
            .Stored("m_zLayer", &Render::m_zLayer)
            .Stored("m_tex", &Render::m_tex)
            .Stored("m_hl_tex", &Render::m_hl_tex);
        // AddColour returns the list it was given, so m_shader is chained to come after m_colour
        // in field order.
        AddColour(list, &Render::m_colour).Stored("m_shader", &Render::m_shader);
        return list;
    }();
    return fields;
}

// --- Font ---

Font::Font(GameObject* owner) : GameComponentBase(owner) {}

const FieldList<Font>& Font::Fields() {
    static const FieldList<Font> fields = [] {
        FieldList<Font> list;
        // Unlike Stored, Field also passes a type string and a label.
        list.Field("m_text", &Font::m_text, "std::string", "Text");
        AddColour(list, &Font::m_colour);
        return list;
    }();
    return fields;
}

// --- Animation ---

Animation::Animation(GameObject* owner) : GameComponentBase(owner) {}

const FieldList<Animation>& Animation::Fields() {
    static const FieldList<Animation> fields =
        FieldList<Animation>()
            .Stored("m_timer", &Animation::m_timer)
            .Stored("m_currStep", &Animation::m_currStep)
            .Field("m_spawn_frames", &Animation::m_spawn_frames, "unsigned", "Number of Frames (spawn)")
            .Field("m_death_frames", &Animation::m_death_frames, "unsigned", "Number of Frames (death)")
            .Field("m_once_frames", &Animation::m_once_frames, "unsigned", "Number of Frames(once)")
            .Field("m_loop_frames", &Animation::m_loop_frames, "unsigned", "Number of Frames(loop)")
            .Field("m_spawn", &Animation::m_spawn, "std::string", "Spawn Texture")
            .Field("m_death", &Animation::m_death, "std::string", "Death Texture")
            .Field("m_once", &Animation::m_once, "std::string", "Once Texture")
            .Field("m_loop", &Animation::m_loop, "std::string", "Loop Texture")
            .Field("m_time_per_frame", &Animation::m_time_per_frame, "float", "Time Per Frame");
    return fields;
}

// --- StateC ---

StateC::StateC(GameObject* owner) : GameComponentBase(owner) {}

const FieldList<StateC>& StateC::Fields() {
    // Only m_state is stored.
    static const FieldList<StateC> fields = FieldList<StateC>().Stored("m_state", &StateC::m_state);
    return fields;
}

// --- Light ---

Light::Light(GameObject* owner) : GameComponentBase(owner) {}

const FieldList<Light>& Light::Fields() {
    static const FieldList<Light> fields = FieldList<Light>()
                                               .Stored("m_active", &Light::m_active)
                                               .Stored("m_pos", &Light::m_pos)
                                               .Stored("m_diffuse", &Light::m_diffuse)
                                               .Stored("m_specular", &Light::m_specular)
                                               .Stored("m_ambient", &Light::m_ambient)
                                               .Stored("m_diffuseStr", &Light::m_diffuseStr)
                                               .Stored("m_specularStr", &Light::m_specularStr)
                                               .Stored("m_ambientStr", &Light::m_ambientStr);
    return fields;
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

const FieldList<iModel>& iModel::Fields() {
    static const FieldList<iModel> fields =
        FieldList<iModel>()
            .Custom("m_vertices",
                    [](const JsonValue& value, iModel& model) { ReadVertexArray(value, "m_vertices", model.m_vertices); },
                    [](JsonSerializer& serializer, const iModel& model) {
                        WriteVertexArray(serializer, "m_vertices", model.m_vertices);
                    })
            .Stored("m_index_buffer", &iModel::m_index_buffer);
    return fields;
}

void ReadVertexArray(const JsonValue& value, const std::string& key, std::vector<ModelVertex>& out) {
    // The clear comes first, so a missing key or a non-array value leaves an empty vertex list.
    // Only the missing key is reported.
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
            // Positions 0 to 4 hold x, y, z, u and v, and positions 5 to 8 hold the four colour
            // bytes. This matches the order WriteVertexArray writes.
            return entry.IsArray() && i < entry.Size() && entry[i].IsNumber() ? entry[i].GetFloat() : 0.0f;
        };
        // Element i's lowest 8 bits, 0 when missing or not an integer.
        auto byte = [&entry](rapidjson::SizeType i) {
            const bool ok = entry.IsArray() && i < entry.Size() && entry[i].IsInt64();
            // Masking keeps the low 8 bits. For example, 300 becomes 44 and -1 becomes 255.
            return static_cast<std::uint8_t>(ok ? entry[i].GetInt64() & 0xFF : 0);
        };
        // The fields follow ModelVertex's member order: position, then the four bytes, then the
        // texture coordinate. This is the same order as the default vertices in iModel's
        // constructor.
        out.push_back({number(0), number(1), number(2), byte(5), byte(6), byte(7), byte(8), number(3), number(4)});
    }
}

void WriteVertexArray(JsonSerializer& s, const std::string& key, const std::vector<ModelVertex>& vertices) {
    JsonWriter& writer = s.Writer();
    writer.Key(key.c_str());
    writer.StartArray();
    // Each vertex is written as a nested array [x, y, z, u, v, r, g, b, a], so ReadVertexArray
    // reads it back unchanged.
    for (const ModelVertex& vertex : vertices) {
        writer.StartArray();
        for (float f : {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v}) WriteFloatValue(s, f);
        // The bytes are written as integers, which ReadVertexArray's IsInt64 check accepts.
        for (std::uint8_t b : {vertex.r, vertex.g, vertex.b, vertex.a}) writer.Int(b);
        writer.EndArray();
    }
    writer.EndArray();
}

}  // namespace VelkEngine

// Only Font and Animation are reflected here; the other components are not reflected in this file.
RTTR_REGISTRATION {
    VelkEngine::ReflectComponent<VelkEngine::Font>("Font").Fields(VelkEngine::Font::Fields());
    VelkEngine::ReflectComponent<VelkEngine::Animation>("Animation").Fields(VelkEngine::Animation::Fields());
}
