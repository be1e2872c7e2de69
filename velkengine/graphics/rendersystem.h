// RenderSystem: the seventh engine system. It owns every GL resource of the
// game (four shader programs, the textures named by the graphics settings,
// the glyphs of one font, the shared unit quad, the text and instance buffers,
// the view and projection) and draws one frame per engine step. The core
// drives it; the screen loader and the level editor reach it through
// g_render_system to set the background, import textures and save settings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/mathlib.h"
#include "core/oncereporter.h"
#include "core/message.h"
#include "core/system.h"
#include "core/view.h"
#include "graphics/shader.h"
#include "graphics/staticlayer.h"

namespace VelkEngine {

template <typename T>
class ComponentManager;
class Render;
class iModel;
class Transform;
class Light;
class Font;
class Camera;
class QuadTree;
class GameObject;
class JsonSerializer;

// One shader program with the two files it is built from and the locations
// of its uniforms (found once the program is built).
struct ShaderEntry {
    std::uint32_t program = 0;
    std::string vertex_path;
    std::string fragment_path;
    UniformLocations at;
};

// One rendered character: its texture (coverage in the red channel), bitmap
// size and offsets in pixels, and horizontal advance in 1/64 pixel.
struct Glyph {
    std::uint32_t texture = 0;
    std::int32_t size_x = 0;
    std::int32_t size_y = 0;
    std::int32_t bearing_x = 0;
    std::int32_t bearing_y = 0;
    std::uint32_t advance = 0;
};

// A line drawn every frame until its age reaches its lifetime.
struct TimedDebugLine {
    Vector3D start{};
    Vector3D end{};
    float thickness = 0.0f;
    float lifetime = 0.0f;  // seconds
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    float age = 0.0f;  // seconds
};

// One vertex of the shared quad and of uploaded models: position and texture
// coordinate (v = 0 at the top of the image).
struct QuadVertex {
    float x, y, z, u, v;
};

// One vertex of a text quad: position, texture coordinate within the glyph,
// and the glyph's bitmap size and layer in the glyph layers.
struct TextVertex {
    float x, y, z, u, v;
    float glyph_width, glyph_height, layer;
};

// The graphics settings as "Resources/Textures/graphics.json" holds them.
struct GraphicsSettings {
    std::vector<std::string> texture_paths;
    std::string font_path;
    ShaderEntry default_shader, font_shader, instance_shader, light_shader;
    bool vsync = false;
};

// The path of the graphics settings file, relative to the data folder.
extern const char* const kGraphicsSettingsPath;

// Reads the settings file at path (a missing file raises VelkAssert; missing
// keys print "Cant find Key: " and keep their values) into settings.
void ReadGraphicsSettings(const std::string& path, GraphicsSettings& settings);
// Writes settings to path with exactly the keys the reader reads, in order.
void WriteGraphicsSettings(const std::string& path, const GraphicsSettings& settings);
// Opens writer on path and builds in it the text WriteGraphicsSettings saves.
void SerializeGraphicsSettings(JsonSerializer& writer, const std::string& path, const GraphicsSettings& settings);

// The texture key of an image path: the path less "Resources/Textures/" (its
// first 19 characters) and, from 23 characters on, less a dot and a
// three-letter extension. A path too short for that gives its file stem and
// a console line.
std::string TextureKey(const std::string& path);

class RenderSystem : public System {
public:
    // Fields at their start values, g_render_system set, "Render",
    // "Animation" and "Font" registered with the factory. No GL yet.
    RenderSystem();
    // Frees the GL objects it created, but only while a GL context is current.
    ~RenderSystem() override;

    void Update(float dt) override;
    // Draws the frame also while the core is paused.
    void PausedUpdate(float dt) override { Update(dt); }
    // Reads the graphics settings and builds programs, buffers, textures and
    // glyphs; needs the window's GL context.
    void Initialize() override;
    void HandleMessage(Message* message) override;

    // Swap interval, the default, instancing and lit programs, view,
    // projection, the shared quad and the instance buffer.
    void SetupBuffers();
    // The text program, FreeType with the settings' font at 48 pixels, the
    // text buffer; the font stays open for LoadFontGlyphs. A font path that
    // is no regular file is refused by path; a font of any size is opened.
    void InitFont();
    // Loads the glyphs of characters 0 to 127 from the font InitFont opened,
    // then closes the font and FreeType.
    void LoadFontGlyphs();
    // Deletes the textures of an earlier load, then names a texture for every
    // image of the path list and records the key of each readable one (the
    // first path of a key wins). An image is decoded and uploaded (with its
    // mipmaps) when it is first bound or drawn, not before; its file is read
    // whole each time, within kMaxImageFileBytes. A path that is no regular
    // file or a larger file, or an image of more than 4096 x 4096 texels or
    // with a side past the GL limit, is refused by its header and reported by
    // path; data that decode past what the header's size needs are refused
    // when decoded.
    void LoadTexture();
    // Binds the texture of key to unit 0; a key never loaded is entered with
    // the first texture and binds that (no texture when nothing is loaded).
    void BindTexture(const std::string& key);
    // Writes the current settings to the graphics settings file.
    void SaveGraphicsConfig();

    // --- drawing (one frame per Update) ---
    // Uploads every lit Light (at most kMaxLights) to the lit and instancing programs.
    void UpdateLights();
    // The level background: a 9600 x 5400 quad repeating its texture 5 times.
    void DrawBackground();
    // Every visible tile, one quad each.
    void DrawTiles();
    // The background and then the tiles, the frame's first layer. While
    // nothing that layer depends on changes (the view, the viewport, the
    // background, the tiles, the lights, the textures, the programs), its
    // pixels are copied from the last frame that drew them instead of being
    // drawn again: a copy of the very bytes drawing them gives.
    void DrawStaticLayer();
    // Every visible "instanced" particle in one instanced draw.
    void DrawInstanced();
    // Environment pieces, other world objects, and the HUD (children of a camera).
    void DrawEnvironment();
    void DrawObjects();
    void DrawCameraChildren();
    // Steps the sprite-sheet animation of render's owner and loads its frame.
    void StepAnimation(Render& render);
    // Draws one segment as a quad of the given width with the "yellow" texture.
    void DrawLineQuad(const Vector3D& start, const Vector3D& end, float width, const float* colour, float alpha);
    // Draws text glyph by glyph from position, advancing position.x.
    void RenderText(const std::string& text, Vector3D& position, float scale, const float* colour);
    // Draws every active Font at its object's position.
    void DrawTexts();
    // The turning crosshair at the cursor.
    void DrawCrosshair();
    // The collision-debug overlay: the outline of node and of its children.
    void DrawQuadTree(const QuadTree& node);

    // The settings as they stand (paths, shader files, vsync).
    GraphicsSettings CurrentSettings() const;
    // Takes paths, shader files and vsync from settings.
    void ApplySettings(const GraphicsSettings& settings);

    // --- texture store ---
    std::vector<std::uint32_t> m_texture_ids;  // GL name per position of m_texture_paths
    std::vector<bool> m_texture_opaque;        // every texel fully opaque, per uploaded position
    std::vector<glm::ivec2> m_texture_sizes;   // width and height in texels, per uploaded position
    // Bytes of texture storage uploaded since the scene began (every level
    // with its mipmaps).
    std::size_t m_texture_bytes = 0;
    // Frees the storage of every uploaded texture (names stay valid keys'
    // targets; each image is read again on its next use). Every frame that
    // follows a new scene (the factory destroyed every object) calls it.
    void ReleaseTextures();
    std::string m_background;
    // Drawn last in every frame, over the crosshair, just before the buffer
    // swap (the level editor's panels); empty when nothing overlays the scene.
    std::function<void()> m_overlay;
    std::map<std::string, std::uint32_t> m_textures;  // key -> position
    std::vector<std::string> m_texture_paths;

    std::uint32_t m_selected_unit = 0xFFFFFFFFu;
    bool m_debug_draw = false;
    bool m_vsync = false;
    float m_dt = 0.0f;
    std::vector<std::uint32_t> m_collided_ids;
    // This frame's particle placements (at most kInstanceCapacity).
    std::vector<glm::mat4> m_instance_matrices;

    ShaderEntry m_default_shader;
    ShaderEntry m_font_shader;
    ShaderEntry m_instance_shader;
    ShaderEntry m_light_shader;
    // The default vertex shader without shading: marks the pixels opaque
    // tiles will cover (0 when it cannot be built).
    ShaderEntry m_coverage_shader;
    // The lit vertex shader with the default fragment shader: what the lit
    // program draws in a frame without a lit light (the sprite's texture
    // times its colour), without shading each pixel through the light loop
    // (0 when it cannot be built).
    ShaderEntry m_unlit_shader;
    // The number of lights uploaded for this frame.
    int m_lit_lights = 0;
    // What the lights uploaded for this frame hold, light by light: position,
    // ambient, diffuse and specular colours, and the three strengths.
    std::vector<float> m_light_values;
    // Off: every frame draws its background and tiles (tests compare both ways).
    bool m_keep_static_layer = true;
    // The frame's background and tiles came from the kept copy.
    bool m_static_layer_copied = false;
    // The size in pixels of the default framebuffer where no window system
    // tells it (tests set it); 0 while unknown. A frame whose kept layer
    // covers all of it is not cleared first.
    glm::ivec2 m_drawable_size{0};
    // Counts every load and release of the textures (a name may then hold
    // other texels), so that a kept layer drawn with older ones is never shown.
    std::uint64_t m_texture_generation = 0;
    // Sampling of the base level only, with the textures' magnification
    // filter and wrapping: what a texture with mipmaps gives wherever it is
    // magnified, without choosing a level per pixel (0 when not built).
    std::uint32_t m_base_level_sampler = 0;

    Vector3D m_view_translation{};
    QuadVertex m_quad_vertices[4] = {
        {0.5f, 0.5f, 0.0f, 1.0f, 0.0f},
        {0.5f, -0.5f, 0.0f, 1.0f, 1.0f},
        {-0.5f, -0.5f, 0.0f, 0.0f, 1.0f},
        {-0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
    };
    std::uint32_t m_quad_indices[6] = {0, 1, 3, 1, 2, 3};
    std::uint32_t m_outline_indices[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    glm::mat4 m_view{1.0f};
    glm::mat4 m_projection{1.0f};

    std::uint32_t m_quad_vao = 0, m_quad_vbo = 0, m_quad_ebo = 0;
    std::uint32_t m_text_vao = 0, m_text_vbo = 0;
    std::uint32_t m_instance_vbo = 0;
    // Batched quads: the shared quad with one placement per instance.
    std::uint32_t m_batch_vao = 0, m_batch_vbo = 0;

    std::map<char, Glyph> m_glyphs;
    std::string m_font_path;
    // Every glyph's bitmap in a layer of its own (0 when not built), so that a
    // string draws at once; layers are m_glyph_layer_size texels square.
    std::uint32_t m_glyph_layers = 0;
    std::int32_t m_glyph_layer_size = 0;

    std::vector<DebugLine> m_lines;
    std::vector<TimedDebugLine> m_timed_lines;

    // The managers the passes walk (fetched by Initialize).
    std::shared_ptr<ComponentManager<Render>> m_render_manager;
    std::shared_ptr<ComponentManager<iModel>> m_model_manager;
    std::shared_ptr<ComponentManager<Transform>> m_transform_manager;
    std::shared_ptr<ComponentManager<Light>> m_light_manager;
    std::shared_ptr<ComponentManager<Font>> m_font_manager;
    std::shared_ptr<ComponentManager<Camera>> m_camera_manager;

    // The settings file this system reads and writes (tests point it elsewhere).
    std::string m_settings_path;

    // The crosshair's angle in degrees (0.3 more every frame, never wrapped).
    float m_crosshair_angle = 0.0f;
    // The number of draw calls and buffer bytes uploaded in the last frame.
    std::uint32_t m_draw_calls = 0;
    std::size_t m_bytes_uploaded = 0;

    // The number of lights the lit programs' light array holds.
    static constexpr int kMaxLights = 32;
    // The number of matrices the instance buffer holds.
    static constexpr std::size_t kInstanceCapacity = 150000;
    // The eye's distance from the plane z = 0 when the view translation is 0.
    static constexpr float kEyeDistance = ::VelkEngine::kEyeDistance;

    // The per-instance placement of one batched quad: the translation, the
    // upper-left block of the rotation (columns 0 and 1), the scale and the
    // rotation's z entry, so that the vertex shader rebuilds the very
    // matrices a single draw would upload.
    struct BatchedQuad {
        float translate[3];
        float rotate[4];
        float scale[4];
    };

private:
    // The pass's sprite filter, static state and depth rule.
    enum class SpritePass { Environment, Objects, CameraChildren };
    void DrawSprites(SpritePass pass);
    // Sets "viewPos" and the translate, rotate (degrees about z) and scale
    // matrices on program.
    void SetPlacement(const ShaderEntry& program, const Vector3D& translate, float degrees, const Vector3D& scale);
    // Fills the bound array and element buffers with the shared quad.
    void UploadQuad();
    // Sets the shared quad's texture coordinates to the whole texture (an
    // animation strip leaves them at its frame); uploads nothing.
    void UseWholeTexture();
    // Fills the bound array buffer (m_quad_vbo) with four vertices, and the
    // bound element buffer (m_quad_ebo) with indices; each skips the upload
    // when the buffer holds those bytes already.
    void FillQuadVertices(const QuadVertex* vertices);
    void FillQuadIndices(const std::uint32_t* indices, std::size_t count);
    // Other data was put into m_quad_vbo: its contents are no longer known.
    void ForgetQuadVertices() { m_quad_vbo_known = false; }
    // Fills the bound array buffer with bytes of data unless it already holds
    // exactly them (last: what it was last filled with here).
    void FillArrayBuffer(const void* data, std::size_t bytes, std::vector<unsigned char>& last);
    // The per-instance placement of a batched quad.
    static BatchedQuad Placement(const Vector3D& translate, float degrees, const Vector3D& scale);
    // Consecutive visible tiles of one program, texture and colour: their
    // placements are m_batch[first] to m_batch[first + count - 1].
    struct TileRun {
        const ShaderEntry* program;
        std::uint32_t texture;
        glm::vec4 colour;
        bool opaque;  // default program, opaque texture, colour alpha 1
        std::size_t first, count;
    };
    // True when the texture at position is uploaded and every texel of it
    // is fully opaque.
    bool TextureOpaque(std::uint32_t position) const;
    // Runs draw, an output of alpha 1 at every pixel it covers when opaque
    // is set (a program that outputs texture alpha times colour alpha, an
    // opaque texture, colour alpha 1), with blending off for it: the same
    // pixels, without reading those below.
    template <typename Draw>
    void DrawCovering(bool opaque, const Draw& draw);
    // True when both sprite programs take batched placement.
    bool TilesBatchable() const;
    // Gathers this frame's tile runs and uploads their placements.
    void CollectTiles();
    // Draws one run in one instanced draw.
    void DrawTileRun(const TileRun& run);
    // Before the background: marks in the depth buffer the pixels that
    // opaque tiles will cover, and sets the depth test so that the background
    // leaves them alone (what it would draw there is covered in any case).
    // False when there is nothing to mask; UnmaskOpaqueTiles ends it.
    bool MaskOpaqueTiles();
    void UnmaskOpaqueTiles();
    // The per-tile path, for programs without batched placement.
    void DrawTile(const Render& render, const ShaderEntry& program);
    // What the tile pass sets before and leaves after its draws: the shared
    // quad showing the whole texture, the default program, the quad's arrays.
    void BeginTiles();
    void EndTiles();

    // The kept copy of the background and tiles (see DrawStaticLayer).
    StaticLayer m_static_layer;
    // Appends to key everything the static layer's pixels depend on.
    void StaticLayerKey(std::vector<unsigned char>& key);
    // Clears the frame's colour (to opaque black) and depth.
    void ClearFrame();
    // True when this frame's viewport is the whole drawable of the window
    // (asked of the window system when there is one).
    bool ViewportCoversDrawable() const;
    // The collider outlines of render's owner (collision-debug overlay).
    void DrawColliderOutlines(const Render& render, const Vector3D& translate, float degrees, const Vector3D& scale);
    // The Transform (PlacementOf) or iModel (ModelOf) a pass draws object
    // with, or null once the object is found without it: a pass skips such an
    // object, and problem (what is not drawn, and why) is reported once.
    const Transform* PlacementOf(const GameObject& object, const char* problem);
    const iModel* ModelOf(const GameObject& object);
    OnceReporter m_reported;
    // The program entry of a sprite's or tile's shader name: the lit one for
    // "default" when the default program failed to build.
    const ShaderEntry& SpriteProgram(const std::string& shader) const;
    // The lit program, or the unlit one while no light is lit.
    const ShaderEntry& LitProgram() const;
    // True when the background's texture at position is magnified all over
    // the viewport in this frame's view, so that its base level alone gives
    // what its mipmaps give.
    bool BackgroundMagnified(std::uint32_t position) const;
    // The position and the GL texture name of key, entering an unknown key
    // as BindTexture does.
    std::uint32_t TexturePosition(const std::string& key) { return m_textures[key]; }
    std::uint32_t TextureName(const std::string& key);
    // The GL name of the texture at position, decoded and uploaded on its
    // first use; an image that fails to decode gives the first texture.
    std::uint32_t TextureAt(std::uint32_t position);
    // Decodes the image at position and uploads it with its mipmaps.
    void UploadTexture(std::size_t position);
    enum class TextureState : std::uint8_t { Pending, Uploaded, Failed };
    std::vector<TextureState> m_texture_state;  // per position of m_texture_paths
    std::vector<std::string> m_texture_files;   // the image file to decode (absolute path)
    std::uint64_t m_texture_scene = 0;          // the factory's DestroyAll count at the last release
    // Draws count indices of the bound element buffer as triangles, or as
    // line pairs; nothing without a current program (see ProgramCurrent).
    void DrawIndexed(std::uint32_t count, bool as_lines = false);
    // True when a program is current. A program that failed to build is 0:
    // made current it leaves none, and the draws meant for it are skipped,
    // since without a program the context would draw with fixed functions.
    static bool ProgramCurrent();
    // The view translation as "viewPos" holds it.
    Vector3D ViewPos() const;

    // What m_quad_vbo and m_quad_ebo hold, when known.
    QuadVertex m_quad_vbo_contents[4] = {};
    bool m_quad_vbo_known = false;
    // What m_batch_vbo and m_instance_vbo were last filled with.
    std::vector<unsigned char> m_batch_vbo_contents, m_instance_vbo_contents;
    std::vector<std::uint32_t> m_quad_ebo_contents;
    // Staging of the text quads and the batched tiles of a frame.
    std::vector<TextVertex> m_text_vertices;
    std::vector<BatchedQuad> m_batch;
    std::vector<TileRun> m_tile_runs;
    bool m_tiles_collected = false;  // m_tile_runs holds this frame's tiles

    // Loads the glyphs of characters 0 to 127 from the open face (face may be
    // null, in which case every glyph fails).
    void LoadGlyphs(void* face);
    // Closes the font and FreeType when they are open.
    void CloseFont();
    // FreeType's library and face between InitFont and LoadFontGlyphs.
    void* m_ft_library = nullptr;
    void* m_ft_face = nullptr;
    // Builds m_glyph_layers from the glyph bitmaps, bitmaps[c] for character c
    // (rows of size_x bytes).
    void BuildGlyphLayers(const std::vector<std::vector<unsigned char>>& bitmaps);
    // Deletes the GL objects created by Initialize (a context must be current).
    void ReleaseGL();
};

extern RenderSystem* g_render_system;

}  // namespace VelkEngine
