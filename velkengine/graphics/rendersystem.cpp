/*
 * Reads and writes the graphics settings file and builds the render system's GL state.
 * ReadGraphicsSettings and SerializeGraphicsSettings walk the same key list, so a saved file reads
 * back into the same fields. Initialize starts from the current settings, overlays what the file
 * holds, and applies the paths before SetupBuffers builds programs from them. SetupBuffers then
 * sets the swap interval, the view and projection, the uniforms, and three vertex-array layouts
 * over the shared quad: plain, batched placements, and instance matrices. The destructor frees GL
 * objects only while a context is current.
 */
#include "graphics/rendersystem.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"
#include "core/factory.h"
#include "graphics/camera.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"
#include "platform/sdlwindow.h"
#include "platform/windowsystem.h"
#include "graphics/shader.h"

namespace VelkEngine {

// Set by the constructor; the destructor clears it only while it still names that system, so a
// newer system's pointer survives an older one's destruction.
RenderSystem* g_render_system = nullptr;

const char* const kGraphicsSettingsPath = "Resources/Textures/graphics.json";

namespace {

// Builds one program of entry from its two files.
void BuildProgram(ShaderEntry& entry) {
    // Reads the entry's paths as they stand, so ApplySettings must already have run; Initialize
    // ensures this by applying the file's settings before SetupBuffers.
    entry.program = Shader(entry.vertex_path.c_str(), entry.fragment_path.c_str()).m_program;
}

// The near and far planes and the vertical field of view of the projection.
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 3000.0f;
constexpr float kFieldOfView = kViewFieldOfViewRadians;

// The aspect ratio of the window settings' size (the projection's in every mode).
float WindowAspectRatio() { return SettingsAspectRatio(); }

// The factory's manager of T. A type that no system of this build registers
// gets an empty manager of its own, so that the passes find no component of it.
template <typename T>
std::shared_ptr<ComponentManager<T>> ManagerOf() {
    // The fresh manager is never entered in the factory, so each call for such a type returns a
    // different empty one.
    if (g_factory->m_component_managers.count(typeid(T)) == 0) return std::make_shared<ComponentManager<T>>();
    return g_factory->GetManager<T>();
}

}  // namespace

namespace {

// The nine text members of the settings, keyed as the file keys them, in file order.
std::vector<std::pair<const char*, std::string*>> TextFields(GraphicsSettings& settings) {
    // The pointers point into settings and are valid only while it lives. Reader and writer share
    // this list, so their keys and order always match.
    return {
        {"fontPath", &settings.font_path},
        {"vshader", &settings.default_shader.vertex_path},
        {"fshader", &settings.default_shader.fragment_path},
        {"fontvshader", &settings.font_shader.vertex_path},
        {"fontfshader", &settings.font_shader.fragment_path},
        {"instancevshader", &settings.instance_shader.vertex_path},
        {"instancefshader", &settings.instance_shader.fragment_path},
        {"lightvshader", &settings.light_shader.vertex_path},
        {"lightfshader", &settings.light_shader.fragment_path},
    };
}

}  // namespace

// A missing key leaves its field alone, so a caller passing CurrentSettings() keeps the current
// values as defaults.
void ReadGraphicsSettings(const std::string& path, GraphicsSettings& settings) {
    JsonUnserializer reader;
    reader.Open(path);
    reader.Parse();
    const JsonValue& root = reader.Root();
    ReadStringArray(root, "texPath", settings.texture_paths);
    for (const auto& [key, field] : TextFields(settings)) ReadString(root, key, *field);
    // Only the JSON literal true turns the swap interval on.
    if (root.IsObject() && root.HasMember("vsync"))
        settings.vsync = root["vsync"].IsTrue();
    else
        std::printf("Cant find Key: vsync\n");
}

void SerializeGraphicsSettings(JsonSerializer& writer, const std::string& path, const GraphicsSettings& settings) {
    // TextFields needs a non-const reference, so the loop takes its pointers from this copy rather
    // than casting away const on settings.
    GraphicsSettings fields = settings;
    writer.Open(path);
    writer.Writer().StartObject();
    WriteStringArray(writer, "texPath", settings.texture_paths);
    for (const auto& [key, field] : TextFields(fields)) WriteString(writer, key, *field);
    WriteBool(writer, "vsync", settings.vsync);
    writer.Writer().EndObject();
}

// Only the Save call puts the built text on disk.
void WriteGraphicsSettings(const std::string& path, const GraphicsSettings& settings) {
    JsonSerializer writer;
    SerializeGraphicsSettings(writer, path, settings);
    writer.Save();
}

// Only these three types are registered here; the other managers Initialize fetches come from
// other systems or from ManagerOf's empty fallback.
RenderSystem::RenderSystem() : m_settings_path(kGraphicsSettingsPath) {
    g_render_system = this;
    GameObjFactory::RegisterComponent<Render>("Render");
    GameObjFactory::RegisterComponent<Animation>("Animation");
    GameObjFactory::RegisterComponent<Font>("Font");
}

RenderSystem::~RenderSystem() {
    std::printf("Destructor of RenderSystem\n");
    // The window system, destroyed before this one, deletes the GL context:
    // GL objects can only be freed while some context is still current.
    if (Platform::IsGlContextCurrent()) ReleaseGL();
    // FreeType handles are not GL objects, so they are closed even without a current context;
    // CloseFont skips them when they are already closed.
    CloseFont();
    if (g_render_system == this) g_render_system = nullptr;
}

void RenderSystem::ReleaseGL() {
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteVertexArrays(1, &m_quad_vao);
    glDeleteVertexArrays(1, &m_text_vao);
    glDeleteBuffers(1, &m_quad_vbo);
    glDeleteBuffers(1, &m_text_vbo);
    glDeleteBuffers(1, &m_quad_ebo);
    glDeleteBuffers(1, &m_instance_vbo);
    glDeleteVertexArrays(1, &m_batch_vao);
    glDeleteBuffers(1, &m_batch_vbo);
    // Texture names are per position of m_texture_paths; an empty list makes no call.
    if (!m_texture_ids.empty())
        glDeleteTextures(static_cast<GLsizei>(m_texture_ids.size()), m_texture_ids.data());
    for (const auto& entry : m_glyphs) glDeleteTextures(1, &entry.second.texture);
    if (m_glyph_layers != 0) glDeleteTextures(1, &m_glyph_layers);
    // A program that failed to build is 0 and is skipped.
    for (const ShaderEntry* entry :
         {&m_default_shader, &m_font_shader, &m_instance_shader, &m_light_shader, &m_coverage_shader, &m_unlit_shader})
        if (entry->program != 0) glDeleteProgram(entry->program);
    if (m_base_level_sampler != 0) glDeleteSamplers(1, &m_base_level_sampler);
    m_static_layer.Release();
}

// Copies whole ShaderEntry values (program and locations too), but ApplySettings reads back only
// their paths, so a round trip never touches the built programs.
GraphicsSettings RenderSystem::CurrentSettings() const {
    GraphicsSettings settings;
    settings.texture_paths = m_texture_paths;
    settings.font_path = m_font_path;
    settings.default_shader = m_default_shader;
    settings.font_shader = m_font_shader;
    settings.instance_shader = m_instance_shader;
    settings.light_shader = m_light_shader;
    settings.vsync = m_vsync;
    return settings;
}

// Nothing is rebuilt here: new shader paths and vsync take effect only when SetupBuffers runs
// again.
void RenderSystem::ApplySettings(const GraphicsSettings& settings) {
    m_texture_paths = settings.texture_paths;
    m_font_path = settings.font_path;
    m_default_shader.vertex_path = settings.default_shader.vertex_path;
    m_default_shader.fragment_path = settings.default_shader.fragment_path;
    m_font_shader.vertex_path = settings.font_shader.vertex_path;
    m_font_shader.fragment_path = settings.font_shader.fragment_path;
    m_instance_shader.vertex_path = settings.instance_shader.vertex_path;
    m_instance_shader.fragment_path = settings.instance_shader.fragment_path;
    m_light_shader.vertex_path = settings.light_shader.vertex_path;
    m_light_shader.fragment_path = settings.light_shader.fragment_path;
    m_vsync = settings.vsync;
}

void RenderSystem::SaveGraphicsConfig() { WriteGraphicsSettings(m_settings_path, CurrentSettings()); }

void RenderSystem::Initialize() {
    std::printf("Init RenderSystem\n");

    // Starting from the current values keeps any key missing from the file at what it was.
    GraphicsSettings settings = CurrentSettings();
    ReadGraphicsSettings(m_settings_path, settings);
    ApplySettings(settings);

    m_render_manager = ManagerOf<Render>();
    m_model_manager = ManagerOf<iModel>();
    m_transform_manager = ManagerOf<Transform>();
    m_light_manager = ManagerOf<Light>();
    m_font_manager = ManagerOf<Font>();
    m_camera_manager = ManagerOf<Camera>();

    // Order matters: SetupBuffers uses the applied shader paths, and InitFont opens the font that
    // LoadFontGlyphs reads and then closes. LoadTexture only names textures; the pixels are
    // uploaded on first use.
    SetupBuffers();
    InitFont();
    LoadTexture();
    LoadFontGlyphs();

    // What is drawn later covers what was drawn earlier: no depth test.
    glEnable(GL_BLEND);
    // Result = source × alpha + destination × (1 − alpha). For example, red 1.0 at alpha 0.25 over
    // 0.4 gives 0.25 + 0.3 = 0.55.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void RenderSystem::SetupBuffers() {
    // Interval 1 waits for the vertical refresh and 0 does not; without a window system the
    // interval is left as it is.
    if (g_window_system != nullptr) g_window_system->Window().SetSwapInterval(m_vsync ? 1 : 0);
    m_view_translation = MakeVector3D(0.0f, 0.0f, 0.0f);

    BuildProgram(m_default_shader);
    BuildProgram(m_instance_shader);
    BuildProgram(m_light_shader);

    // The coverage and unlit programs do no lighting, so their uniform lookup asks for 0 lights
    // where the lit programs ask for kMaxLights.
    m_coverage_shader.program = BuildCoverageProgram(m_default_shader.vertex_path.c_str());
    m_coverage_shader.at = FindUniformLocations(m_coverage_shader.program, 0);
    m_unlit_shader.program =
        BuildQuietProgram(m_light_shader.vertex_path.c_str(), m_default_shader.fragment_path.c_str());
    m_unlit_shader.at = FindUniformLocations(m_unlit_shader.program, 0);

    glGenSamplers(1, &m_base_level_sampler);
    glSamplerParameteri(m_base_level_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(m_base_level_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m_base_level_sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(m_base_level_sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // The view translation was zeroed just above, so from the identity start this moves the scene
    // kEyeDistance away along −z.
    m_view = glm::translate(m_view, glm::vec3(m_view_translation.x, m_view_translation.y, -kEyeDistance));
    // The aspect is width over height of the settings' size; 1920 × 1080 gives about 1.78.
    m_projection = glm::perspective(kFieldOfView, WindowAspectRatio(), kNearPlane, kFarPlane);

    const glm::vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    for (ShaderEntry* entry : {&m_default_shader, &m_instance_shader, &m_light_shader}) {
        entry->at = FindUniformLocations(entry->program, kMaxLights);
        glUseProgram(entry->program);
        SetUniform(entry->program, "view", m_view);
        SetUniform(entry->program, "ratio", m_projection);
        SetUniform(entry->program, "ourColour", white);
        // Only the lit and instancing programs get material uniforms: specular 0.5 and shine 64.
        if (entry == &m_default_shader) continue;
        SetUniform(entry->program, "material.specular", glm::vec3(0.5f, 0.5f, 0.5f));
        SetUniform(entry->program, "material.shine", 64.0f);
    }
    for (const ShaderEntry* entry : {&m_coverage_shader, &m_unlit_shader}) {
        // Programs that failed to build are skipped; these two use the locations found above
        // rather than uniform names.
        if (entry->program == 0) continue;
        glUseProgram(entry->program);
        SetUniform(entry->at.view, m_view);
        SetUniform(entry->at.ratio, m_projection);
        SetUniform(entry->at.our_colour, white);
    }

    // The shared quad: positions at attribute 0, texture coordinates at 1.
    glGenVertexArrays(1, &m_quad_vao);
    glGenBuffers(1, &m_quad_vbo);
    glGenBuffers(1, &m_quad_ebo);
    glBindVertexArray(m_quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    // Four 20-byte vertices (80 bytes) and six indices (24 bytes). Dynamic use because animation
    // frames later rewrite the texture coordinates.
    glBufferData(GL_ARRAY_BUFFER, sizeof(m_quad_vertices), m_quad_vertices, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quad_ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(m_quad_indices), m_quad_indices, GL_DYNAMIC_DRAW);
    // The attribute layout is stored per vertex array, so the batch array replays it. The stride
    // is 20 bytes, and texture coordinates start at byte 12.
    auto quad_attributes = [] {
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(1);
    };
    quad_attributes();
    // This record lets FillQuadVertices skip an upload when the buffer already holds the same four
    // vertices.
    std::copy(std::begin(m_quad_vertices), std::end(m_quad_vertices), m_quad_vbo_contents);
    m_quad_vbo_known = true;
    m_quad_ebo_contents.assign(std::begin(m_quad_indices), std::end(m_quad_indices));

    // Batched quads: the shared quad and its indices, and one placement per
    // instance at attributes 6 to 8 (see BatchedQuad).
    glGenVertexArrays(1, &m_batch_vao);
    glGenBuffers(1, &m_batch_vbo);
    // Cleared so the first fill of the batch buffer is never taken as already done.
    m_batch_vbo_contents.clear();
    glBindVertexArray(m_batch_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    quad_attributes();
    // The element-buffer binding is vertex-array state, so the batch array reuses the quad's six
    // indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quad_ebo);
    glBindBuffer(GL_ARRAY_BUFFER, m_batch_vbo);
    const GLint sizes[3] = {3, 4, 4};
    // A BatchedQuad is 11 floats (44 bytes): translate at offset 0, rotate at 12, scale at 28.
    const std::size_t offsets[3] = {offsetof(BatchedQuad, translate), offsetof(BatchedQuad, rotate),
                                    offsetof(BatchedQuad, scale)};
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(6 + i);
        glVertexAttribPointer(6 + i, sizes[i], GL_FLOAT, GL_FALSE, sizeof(BatchedQuad),
                              reinterpret_cast<void*>(offsets[i]));
        // Divisor 1 advances these attributes once per instance, not once per vertex.
        glVertexAttribDivisor(6 + i, 1);
    }
    // Rebinding the quad's array makes the instance attributes below part of it rather than the
    // batch array.
    glBindVertexArray(m_quad_vao);

    // Instances: one matrix per instance at attributes 2 to 5, recorded in the
    // quad's vertex array so that it serves plain and instanced draws alike.
    // Both the placements and the buffer grow to the frame's particles: each
    // frame refills the buffer with exactly the matrices it draws.
    m_instance_matrices.clear();
    glGenBuffers(1, &m_instance_vbo);
    m_instance_vbo_contents.clear();
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_vbo);
    // Zero bytes for now; each frame's fill gives the buffer the size its matrices need.
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_DYNAMIC_DRAW);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        // A mat4 goes in as four vec4 columns, 64 bytes apart per instance; column 2 starts at
        // byte 32.
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(column * sizeof(glm::vec4)));
    }
    for (GLuint column = 0; column < 4; ++column) glVertexAttribDivisor(2 + column, 1);
}

}  // namespace VelkEngine
