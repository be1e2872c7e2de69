// The game's process-wide values, taken before each test and put back after
// it like the engine's (testsupport.cpp), in every test program of the game.
#include "game/gamestates.h"
#include "testsupport.h"

namespace {

const VelkTest::WatchedGlobal s_level_path("g_current_level_path", VelkEngine::g_current_level_path);

}  // namespace
