/*
 * Runs the level editor as a game state. Load creates a free camera, pauses the simulation and
 * starts an ImGui context, and Update lays out an information panel each step. HandleMessage turns
 * input into camera moves, tool choice, window mode changes, saving, file import and leaving.
 * File-scope globals carry the camera, drag and Ctrl state between messages. The cursor is mapped
 * into a viewport rectangle from ImGui's display size and mouse position. Leave saves, clears the
 * tiles and sets m_leaving before the state change, after which messages are ignored; Exit then
 * ends the ImGui context.
 */
#include "editor/leveleditorstate.h"

#include <imgui.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "core/core.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "editor/levelsaving.h"
#include "game/gamestates.h"
#include "graphics/rendersystem.h"
#include "physics/transform.h"
#include "platform/inputsystem.h"
#include "platform/platformwindow.h"
#include "platform/windowsystem.h"

namespace VelkEngine {

namespace fs = std::filesystem;

// Load sets it and Leave nulls it just before the state change destroys the object.
GameObject* g_level_editor_camera = nullptr;
bool g_level_editor_dragging = false;
Vector3D g_level_editor_drag_anchor = MakeVector3D(0.0f, 0.0f, 0.0f);
bool g_level_editor_ctrl_held = false;
// Update uses it as an index into g_level_editor.m_tool_names and prints "?" when it falls outside
// that list.
std::int32_t g_level_editor_tool = 0;
bool g_level_editor_modified = false;
std::string g_level_editor_import_folder;

namespace {

// Pairs STATE_LEVEL_EDITOR with a lambda that builds a new LevelEditorState on each call.
const GameStateRegistration s_editor_state(STATE_LEVEL_EDITOR, []() -> State* { return new LevelEditorState; });


// The editor camera's transform, or null when the camera is gone.
Transform* CameraTransform() {
    return FindComponent<Transform>(g_level_editor_camera);
}

// Moves the camera's local position by (dx, dy, dz).
void MoveCamera(float dx, float dy, float dz) {
    if (Transform* t = CameraTransform()) {
        t->m_local_pos.x += dx;
        t->m_local_pos.y += dy;
        t->m_local_pos.z += dz;
    }
}

// One pan step: the world under the cursor stays under the cursor.
void Pan() {
    // Example: with the anchor at world x 100 and the cursor now at x 130, the camera moves by -30
    // in x, which pulls that point back under the cursor.
    const Vector3D p = GetMouseWorldPosition();
    MoveCamera(-(p.x - g_level_editor_drag_anchor.x), -(p.y - g_level_editor_drag_anchor.y),
               -(p.z - g_level_editor_drag_anchor.z));
    // Read again after the move, because the camera shifted and the world point under the cursor
    // changed; the next step measures from it.
    g_level_editor_drag_anchor = GetMouseWorldPosition();
}

// True while the S key is held, read live from the window.
bool SKeyDown() { return g_window_system != nullptr && g_window_system->Window().IsKeyDown(Platform::KEY_S); }

// The editor's ImGui context: created on entering, ended on leaving.
void StartEditorUi() {
    if (ImGui::GetCurrentContext() == nullptr) {
        ImGui::CreateContext();
        // A null IniFilename stops ImGui from loading or saving a layout file.
        ImGui::GetIO().IniFilename = nullptr;
    }
    // False without a window system, or when the window could not start its ImGui back ends.
    const bool drawn = g_window_system != nullptr && g_window_system->Window().StartImGui();
    if (!drawn) {
        // Without back ends the frames are laid out but never drawn: the
        // font atlas still has to exist for a frame to begin.
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    // The overlay is installed only when drawing works, so the render system never calls into back
    // ends that were not started.
    if (drawn && g_render_system != nullptr)
        g_render_system->m_overlay = [] {
            if (g_window_system != nullptr) g_window_system->Window().ImGuiRenderDrawData();
        };
}

void StopEditorUi() {
    // The overlay is removed first, so no later frame draws through the back end that StopImGui
    // shuts down.
    if (g_render_system != nullptr) g_render_system->m_overlay = nullptr;
    if (g_window_system != nullptr) g_window_system->Window().StopImGui();
    if (ImGui::GetCurrentContext() != nullptr) ImGui::DestroyContext();
}

// Begins an ImGui frame fed from the window: its size, cursor and buttons.
void BeginEditorFrame(float dt) {
    ImGuiIO& io = ImGui::GetIO();
    // ImGui needs a positive DeltaTime, so a zero or negative dt falls back to one sixtieth of a
    // second.
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    int width = 1280, height = 720;
    if (g_window_system != nullptr) {
        Platform::PlatformWindow& window = g_window_system->Window();
        // If the client size cannot be read, the window system's stored size is used. Without a
        // window system, the 1280 x 720 defaults stay and the mouse position is left unchanged.
        if (!window.GetClientSize(width, height)) {
            width = g_window_system->m_winwidth;
            height = g_window_system->m_winheight;
        }
        window.ImGuiNewFrame();
        int x = 0, y = 0;
        window.GetCursorClientPosition(x, y);
        io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    }
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    ImGui::NewFrame();
}

}  // namespace

void LevelEditorState::Load() {
    // Cleared on each entry so HandleMessage acts on messages again.
    m_leaving = false;
    // 1.-2. The editor camera, under the name the units save leaves out.
    //    Without its archetype the editor has no camera of its own: the view
    //    stays where it is and cannot be moved.
    g_level_editor_camera = g_factory->CreateFromArchetype("camera", true);
    if (g_level_editor_camera != nullptr) {
        g_level_editor_camera->SetActive(true);
        g_level_editor_camera->m_name = "LECamera";
    } else {
        g_factory->ReportMissingArchetype("camera", "Level editor: no \"camera\" archetype; the view cannot be moved");
    }
    // 3.-4. Nothing is being dragged, and the game's steps stand still while editing.
    g_level_editor_dragging = false;
    // Paused rather than stopped, so the scene stays drawn while nothing moves; Leave clears it.
    g_core->m_paused = true;
    StartEditorUi();
}

void LevelEditorState::Update(float dt) {
    // Before Load or after Exit there is no context, so nothing is laid out.
    if (ImGui::GetCurrentContext() == nullptr) return;
    BeginEditorFrame(dt);
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin("Level Editor");
    const std::vector<std::string>& tools = g_level_editor.m_tool_names;
    const int tool = g_level_editor_tool;
    // The index is checked against the list size, so a tool number without a name shows "?".
    ImGui::Text("Tool: %s (W/R/E)", tool >= 0 && tool < static_cast<int>(tools.size()) ? tools[tool].c_str() : "?");
    if (const Transform* t = CameraTransform())
        ImGui::Text("Camera: %.0f, %.0f, zoom %.0f", t->m_local_pos.x, t->m_local_pos.y, t->m_local_pos.z);
    ImGui::Text("Level: %s", g_level_editor_level_name.empty() ? "(none)" : g_level_editor_level_name.c_str());
    ImGui::Text(g_level_editor_modified ? "Ctrl+S saves" : "Saving is off");
    ImGui::Text("Right drag: pan  Wheel: zoom  C: centre  F5: leave");
    ImGui::End();
    // Ends the frame's layout; the draw data is drawn later by the render system's overlay when
    // one is installed.
    ImGui::Render();
}

void LevelEditorState::Exit() { StopEditorUi(); }

void LevelEditorState::HandleMessage(Message* message) {
    if (m_leaving) return;  // the camera and every object are gone
    // Cleared only by the KeyUp of Ctrl, which skips the Ctrl+S test for that message.
    bool ctrl_s_test = true;

    if (auto* button = MessageAs<MouseButton>(message)) {
        // A button message outside the viewport ends any drag, whichever button it names.
        if (!IsInEditorViewport()) {
            g_level_editor_dragging = false;
        } else if (button->m_button == 1) {
            if (button->m_pressed) {
                if (!g_level_editor_dragging) {
                    g_level_editor_drag_anchor = GetMouseWorldPosition();
                    g_level_editor_dragging = true;
                }
                Pan();
            } else {
                g_level_editor_dragging = false;
            }
        } else if (g_level_editor_dragging) {
            // During a drag, any other button message inside the viewport also moves one pan step.
            Pan();
        }
    } else if (auto* down = MessageAs<KeyDown>(message)) {
        switch (down->m_key) {
            case Platform::KEY_CTRL: g_level_editor_ctrl_held = true; break;
            // Each arrow KeyDown moves the camera 10 units; y grows upward.
            case Platform::KEY_LEFT: MoveCamera(-10.0f, 0.0f, 0.0f); break;
            case Platform::KEY_UP: MoveCamera(0.0f, 10.0f, 0.0f); break;
            case Platform::KEY_RIGHT: MoveCamera(10.0f, 0.0f, 0.0f); break;
            case Platform::KEY_DOWN: MoveCamera(0.0f, -10.0f, 0.0f); break;
            case Platform::KEY_C:
                // C returns the camera to the origin, zoom included.
                if (Transform* t = CameraTransform()) t->m_local_pos = MakeVector3D(0.0f, 0.0f, 0.0f);
                break;
            default: break;
        }
    } else if (auto* up = MessageAs<KeyUp>(message)) {
        switch (up->m_key) {
            case Platform::KEY_CTRL:
                g_level_editor_ctrl_held = false;
                ctrl_s_test = false;
                break;
            // Tools change on key release; these numbers index m_tool_names.
            case Platform::KEY_E: g_level_editor_tool = 2; break;
            case Platform::KEY_R: g_level_editor_tool = 1; break;
            case Platform::KEY_W: g_level_editor_tool = 0; break;
            // The return skips the Ctrl+S test, since after Leave the camera and objects are gone.
            case Platform::KEY_F5: Leave(); return;
            case Platform::KEY_F7:
                // F7 returns to a window of the stored size; F8 goes fullscreen, with zero width
                // and height passed.
                if (g_window_system != nullptr)
                    g_window_system->SetFullscreen(false, g_window_system->m_winwidth, g_window_system->m_winheight);
                break;
            case Platform::KEY_F8:
                if (g_window_system != nullptr) g_window_system->SetFullscreen(true, 0, 0);
                break;
            default: break;
        }
    } else if (auto* scroll = MessageAs<MouseScroll>(message)) {
        // Direction 0 moves z by +15, any other value by -15; scrolling outside the viewport does
        // nothing.
        if (IsInEditorViewport()) MoveCamera(0.0f, 0.0f, scroll->m_direction == 0 ? 15.0f : -15.0f);
    } else if (auto* dropped = MessageAs<DroppedFile>(message)) {
        // Dropped files are imported only while g_level_editor_modified is set.
        if (g_level_editor_modified) ImportDroppedFiles(g_level_editor_import_folder, dropped->m_paths);
    }

    // Ctrl+S: some message arrives every step, so S pressed while Ctrl is
    // held saves within one step, once.
    if (ctrl_s_test && g_level_editor_ctrl_held && SKeyDown()) {
        Save();
        // Ctrl is disarmed after the save, so S held down saves once until Ctrl is pressed again.
        g_level_editor_ctrl_held = false;
    }
}

void LevelEditorState::Save() {
    // While g_level_editor_modified is clear, neither Ctrl+S nor Leave writes anything.
    if (!g_level_editor_modified) return;
    const std::string bgm;  // the editor's scene plays no music of its own
    SaveLevelSequence(bgm);
}

void LevelEditorState::Leave() {
    // Saving runs first, while the tiles still exist, because ClearTiles destroys them.
    Save();
    ClearTiles();
    if (g_window_system != nullptr) g_window_system->SetFullscreen(false, 1280, 720);
    g_core->m_paused = false;
    if (g_level_editor_camera != nullptr) g_level_editor_camera->SetActive(false);
    // ChangeState destroys every object, the camera included.
    g_level_editor_camera = nullptr;
    g_level_editor_dragging = false;
    // Set before ChangeState so any message that arrives during or after the switch is ignored.
    m_leaving = true;
    ChangeState(STATE_SPLASH, "");
}

Vector3D EditorViewportPoint() {
    // Without a context the point is put at y 10000, beyond the -540..540 band, so
    // IsInEditorViewport is false.
    if (ImGui::GetCurrentContext() == nullptr) return MakeVector3D(0.0f, 10000.0f, 1.5f);
    const ImGuiIO& io = ImGui::GetIO();
    const float w = io.DisplaySize.x, h = io.DisplaySize.y;
    const float mx = io.MousePos.x, my = io.MousePos.y;
    // Example: on a 1280 x 720 display with the cursor at (640, 360), x = (640 - 640 + 70) * 1.5 =
    // 105 and y = (360 - 360 - 0) * 1.5 = 0. For any height, the y term reduces to (360 - my) *
    // 1.5.
    return MakeVector3D((mx - w / 2.0f + 70.0f) * 1.5f, (h / 2.0f - my - (h - 720.0f) / 2.0f) * 1.5f, 1.5f);
}

bool IsInEditorViewport() {
    const Vector3D p = EditorViewportPoint();
    return p.x >= -960.0f && p.x <= 960.0f && p.y >= -540.0f && p.y <= 540.0f;
}

std::string GetFileType(const std::string& path) {
    // rfind takes the last dot, so "a.tar.png" is an image and a name with no dot is "Invalid".
    // Matching is case-sensitive apart from "JPG", so "x.PNG" is "Invalid".
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return "Invalid";
    const std::string ext = path.substr(dot + 1);
    if (ext == "json") return "json";
    if (ext == "object") return "object";
    if (ext == "dds" || ext == "png" || ext == "jpg" || ext == "JPG") return "image";
    if (ext == "ogg" || ext == "mp3" || ext == "wav") return "sound";
    return "Invalid";
}

int ImportDroppedFiles(const std::string& folder, const std::vector<std::string>& paths) {
    std::error_code error;
    const fs::path destination_folder(folder);
    const fs::path here = fs::current_path(error);
    // An empty, missing or outside folder copies nothing and returns 0.
    if (folder.empty() || !fs::is_directory(destination_folder, error) || !InsideDataTree(destination_folder)) {
        std::cout << "Import refused: \"" << folder << "\" is not a folder inside the data tree" << std::endl;
        return 0;
    }
    int copied = 0;
    bool textures_added = false;
    for (const std::string& path : paths) {
        const std::string kind = GetFileType(path);
        // Only images and sounds are copied; json and object files are skipped.
        if (kind != "image" && kind != "sound") continue;
        // The dropped file's own name, whichever separator its path uses.
        const std::size_t slash = path.find_last_of("/\\");
        // Either separator counts, so both Windows and POSIX paths yield the bare file name.
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // These names would aim the copy at the folder itself or its parent.
        if (name.empty() || name == "." || name == "..") continue;
        const fs::path target = destination_folder / name;
        // An existing target is never replaced; copy_options::none also makes copy_file fail if
        // the file appears in between.
        if (fs::exists(target, error)) {
            std::cout << "File Exist!" << std::endl;
            continue;
        }
        if (!fs::copy_file(path, target, fs::copy_options::none, error)) {
            std::cout << "Cannot import " << path << ": " << error.message() << std::endl;
            continue;
        }
        ++copied;
        // An image joins the texture list under its path below the data
        // tree, when it landed where textures are loaded from.
        const fs::path relative = fs::relative(fs::absolute(target, error), here, error);
        // The path relative to the working folder must have "Resources/Textures" as its parent,
        // written with forward slashes, for the image to join the texture list.
        if (kind == "image" && g_render_system != nullptr &&
            relative.parent_path().generic_string() == "Resources/Textures") {
            g_render_system->m_texture_paths.push_back(relative.generic_string());
            textures_added = true;
        }
    }
    // Textures are reloaded once after the loop, however many images were added. textures_added is
    // only set when g_render_system is non-null, so the call here has a render system.
    if (textures_added) g_render_system->LoadTexture();
    return copied;
}

}  // namespace VelkEngine
