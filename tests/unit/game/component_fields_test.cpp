// What the game's components without a field list of their own store and
// reflect: the exact JSON text each writes, what reading it back and reading
// {} print, and the properties the editor lists (see
// tests/unit/core/component_fields_test.cpp for the engine's).
#include <gtest/gtest.h>

#include "componenttext.h"
#include "game/environment/environmentground.h"
#include "ui/mainmenucontroller.h"
#include "ui/splashcontroller.h"

namespace VelkEngine {
namespace {

using VelkTest::Fill;
using VelkTest::Make;

const VelkTest::FieldCase kCases[] = {
    {"VelkEngine::SplashController", Make<SplashController>(),
     Fill<SplashController>([](SplashController& s) {
         s.m_fade_time = 3.0f;
         s.m_first_logo_done = true;
     }),
     "{}",
     "",
     "<none>"},
    {"VelkEngine::MainMenuController", Make<MainMenuController>(),
     Fill<MainMenuController>([](MainMenuController& m) {
         m.m_ui_screen = "menu_default";
         m.m_level_path = "Level Editor/Levels/Level02/Level02.json";
     }),
     "{}",
     "",
     "<none>"},
    {"VelkEngine::EnvironmentDamage", Make<EnvironmentDamage>(), Fill<EnvironmentDamage>([](EnvironmentDamage& e) {
         e.m_active = false;
     }),
     "{}",
     "",
     "componentname=EnvironmentDamage isInspect=true\n"
     "m_active|Active|bool|true|default|0|0\n"},
    {"VelkEngine::EnvironmentRough", Make<EnvironmentRough>(), Fill<EnvironmentRough>([](EnvironmentRough& e) {
         e.m_active = false;
     }),
     "{}",
     "",
     "componentname=EnvironmentRough isInspect=true\n"
     "m_active|Active|bool|true|default|0|0\n"},
};

TEST(GameComponentFieldsTest, EachComponentWritesReadsAndReflectsAsPinned) { VelkTest::CheckFieldCases(kCases); }

}  // namespace
}  // namespace VelkEngine
