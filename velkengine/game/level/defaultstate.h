// DefaultState: game state 0, the state in which a level is played. Entering
// it reads the level file named by the engine's current-level path and loads
// the level's objects file; the GameController on the level's first object
// does the rest at its first update. While the state is current it hands
// every message to every GameController and then to every Button.
//
// Level file: {"TileMap": "<kept, not used>", "Objects": "<objects file>"};
// other keys (the editor also writes "Background") are not read, so a level
// keeps the background of the screen before it.
#pragma once

#include <string>

#include "core/state.h"
#include "game/gamestates.h"

class DefaultState : public VelkEngine::State {
public:
    // Loads the level named by g_current_level_path (LoadLevelFile).
    void Load() override;
    void Update(float dt) override { (void)dt; }
    void Exit() override {}
    // Hands message to every GameController, then to every Button, active or not.
    void HandleMessage(VelkEngine::Message* message) override;

    std::string m_tile_map_path;  // the level file's "TileMap", kept and never read
    std::string m_objects_path;   // the level file's "Objects", loaded by Load
};

// Reads the level file at path into state's two paths (both cleared first, so
// a key the file lacks stays empty) and loads its objects file. An absent level or objects file is reported
// on standard output and loads nothing.
void LoadLevelFile(DefaultState& state, std::string path);
