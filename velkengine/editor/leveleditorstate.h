// LevelEditorState: game state 4, the level editor. Entering it creates only a
// free camera ("LECamera") and pauses the simulation, so the render system
// keeps drawing while nothing moves. It handles every message itself: the
// right button pans inside the editor viewport, the arrow keys and C move the
// camera, the wheel zooms, W/R/E pick a tool, F7/F8 switch the window mode,
// Ctrl+S saves and F5 leaves for the splash screen. Files dropped on the
// window are copied into the import folder. Saving and importing run only
// while g_level_editor_modified is set. The program enters this state when it
// is started with "--editor"; while it runs, an ImGui context lays out the
// editor's panel every step and the render system draws it over the scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mathlib.h"
#include "core/state.h"

namespace VelkEngine {

class GameObject;

extern GameObject* g_level_editor_camera;      // the editor camera "LECamera", or null
extern bool g_level_editor_dragging;           // a right-button pan is in progress
extern Vector3D g_level_editor_drag_anchor;    // mouse world position at the last pan step
extern bool g_level_editor_ctrl_held;          // Ctrl armed for the Ctrl+S test
extern std::int32_t g_level_editor_tool;       // 0 after W, 1 after R, 2 after E
extern bool g_level_editor_modified;           // saving and importing allowed
extern std::string g_level_editor_import_folder;  // where dropped files are copied

class LevelEditorState : public State {
public:
    // Creates the editor camera, clears the drag, pauses the simulation and
    // starts the editor's ImGui context.
    void Load() override;
    // Lays out the editor panel for this step (tool, camera, level name).
    void Update(float dt) override;
    // Ends the editor's ImGui context.
    void Exit() override;
    // Acts on MouseButton, KeyDown, KeyUp, MouseScroll and DroppedFile, then
    // runs the Ctrl+S test (except for the KeyUp of Ctrl).
    void HandleMessage(Message* message) override;

private:
    // Runs the save sequence when the editor may save.
    void Save();
    // Saves (when allowed), removes the tiles, restores a 1280 x 720 window,
    // unpauses and changes to the splash screen.
    void Leave();
    bool m_leaving = false;  // set once the switch to the splash screen is requested
};

// The cursor in world units of the editor viewport, from ImGui's display size
// and mouse position: x = (mx - W/2 + 70) * 1.5, y = (360 - my) * 1.5, z 1.5.
Vector3D EditorViewportPoint();
// True when EditorViewportPoint lies within -960..960 x -540..540.
bool IsInEditorViewport();

// The kind of a file by the characters after its last ".": "json",
// "object", "image" (dds, png, jpg, JPG), "sound" (ogg, mp3, wav), else
// "Invalid".
std::string GetFileType(const std::string& path);

// Copies each image and sound file of paths into folder under its own file
// name (never overwriting: "File Exist!" when the name is taken); an image
// copied into "Resources/Textures/" is added to the texture list and the
// textures are loaded again. folder must be an existing folder inside the
// working directory. Returns the number of files copied.
int ImportDroppedFiles(const std::string& folder, const std::vector<std::string>& paths);

}  // namespace VelkEngine
