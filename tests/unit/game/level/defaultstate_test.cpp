// The play state: reading a level file, loading its objects, handing every
// message to the level's controllers before its buttons; and what is heard
// when a level is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "game/gamestates.h"
#include "game/level/defaultstate.h"
#include "game/level/gamecontroller.h"
#include "gamefixture.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class DefaultStateTest : public GameFixture {};

TEST_F(DefaultStateTest, LevelFileWithoutTileMapLoadsItsObjects) {
    const std::string objects = Write("units.json", SmallLevel());
    DefaultState state;
    LoadLevelFile(state, Write("level.json", R"({"Objects": ")" + objects + R"("})"));
    EXPECT_EQ(state.m_objects_path, objects);
    EXPECT_NE(Find("Level"), nullptr);
    EXPECT_NE(Output().find("Cant find Key: TileMap"), std::string::npos);
}

// A level file without "Objects" loads nothing, not the previous level again.
TEST_F(DefaultStateTest, LevelFileWithoutObjectsLoadsNothing) {
    const std::string objects = Write("units.json", SmallLevel());
    DefaultState state;
    LoadLevelFile(state, Write("first.json", R"({"TileMap": "map.json", "Objects": ")" + objects + R"("})"));
    factory->DestroyAll();
    ClearOutput();
    LoadLevelFile(state, Write("second.json", R"({"TileMap": "map.json"})"));
    EXPECT_TRUE(factory->m_objects.empty());
    EXPECT_EQ(state.m_objects_path, "");
    EXPECT_NE(Output().find("Cant find Key: Objects"), std::string::npos);
    EXPECT_NE(Output().find("file not found"), std::string::npos);
    LoadLevelFile(state, dir + "/absent.json");  // reported, not fatal
    EXPECT_TRUE(factory->m_objects.empty());
}

// A level keeps the background of the screen before it: a "Background" in
// its level file (the editor writes one) is not read, and sends nothing.
TEST_F(DefaultStateTest, LevelKeepsTheBackgroundOfTheScreenBeforeIt) {
    const std::string objects = Write("units.json", SmallLevel());
    render->m_background = "BG_Menu";  // as the main menu's screen file set it
    DefaultState state;
    LoadLevelFile(state, Write("own.json", R"({"TileMap": "m.json", "Objects": ")" + objects +
                                               R"(", "Background": "BG_Other"})"));
    ASSERT_NE(Find("Level"), nullptr);
    EXPECT_EQ(render->m_background, "BG_Menu");
    EXPECT_EQ(Output().find("Background"), std::string::npos);
}

TEST_F(DefaultStateTest, ShippedLevelsPlayOnTheMenuBackground) {
    ASSERT_NO_FATAL_FAILURE(UseShippedContent());
    for (const std::string level : {"Level01", "Level02", "Level03", "Level04"}) {
        render->m_background = "BG_Menu";
        g_current_level_path = "Level Editor/Levels/" + level + "/" + level + ".json";
        ChangeState(STATE_DEFAULT, "");
        Step(5);
        ASSERT_NE(Controller(), nullptr) << level;
        EXPECT_EQ(render->m_background, "BG_Menu") << level;
    }
}

TEST_F(DefaultStateTest, LoadingTheCurrentLevelRunsItsController) {
    LoadLevel(SmallLevel());
    EXPECT_EQ(CurrentState(), STATE_DEFAULT);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_TRUE(Controller()->m_initialized);
}

// Logic components standing in for controllers and buttons: they log each
// message they receive.
std::vector<std::string> g_received;
template <int Tag>
class Receiver : public LogicComponent {
public:
    explicit Receiver(GameObject* owner) : LogicComponent(owner) {}
    void Deserialize(const JsonValue&) override {}
    void Serialize(JsonSerializer&) override {}
    void Init() override { m_initialized = true; }
    void Update(float) override {}
    void Destroy() override {}
    void HandleMessage(Message* message) override {
        if (message->m_id == MSG_KEY_UP) g_received.push_back(m_owner->m_name);
    }
};

class PlayStateMessagesTest : public GameFixture {
protected:
    void SetUp() override {
        saved = LogicTypeRegistration::All();
        LogicTypeRegistration controller(LogicTypeHooksFor<Receiver<0>>("GameController"));
        LogicTypeRegistration button(LogicTypeHooksFor<Receiver<1>>("Button"));
        g_received.clear();
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        LogicTypeRegistration::All() = saved;
    }
    std::vector<LogicTypeHooks> saved;
};

TEST_F(PlayStateMessagesTest, KeyReleaseReachesControllersBeforeButtonsActiveOrNot) {
    LoadLevel(ObjectsFile({ObjectRecord("ButtonA", {"Button"}), ObjectRecord("Referee", {"GameController"}),
                           ObjectRecord("ButtonB", {"Button"}, "", {}, false)}));
    Queue<KeyUp>(27u);
    Step();
    EXPECT_EQ(g_received, (std::vector<std::string>{"Referee", "ButtonA", "ButtonB"}));
}

// Leaving a level: its theme stops with it, and the click of the button that
// left it is heard whether the change comes a step after the click or in
// the same step.
class LeaveLevelTest : public GameFixture {
protected:
    int PlayingChannels(const std::string& entry) const {
        int n = 0;
        for (const auto& channel : sound->channels)
            n += channel.second.playing && channel.second.path == "Resources/Sound/BGM/" + entry ? 1 : 0;
        return n;
    }
};

TEST_F(LeaveLevelTest, NoThemeOutlivesTheLevelAndTheClickIsHeard) {
    struct Case {
        const char* name;
        int state;
        bool same_step;  // the change is requested before the click's audio step
        int themes_after;  // a restart starts the new level's theme
    } cases[] = {
        {"restart a step after the click", STATE_RELOAD, false, 1},
        {"restart in the click's step", STATE_RELOAD, true, 1},
        {"quit a step after the click", STATE_MAIN_MENU, false, 0},
        {"quit in the click's step", STATE_MAIN_MENU, true, 0},
    };
    for (const Case& c : cases) {
        LoadLevel(SmallLevel());
        Step();
        ASSERT_EQ(PlayingChannels("maintheme03.ogg"), 1) << c.name;
        const int clicks = Plays("button_click.ogg");
        AudioSource* speaker = Get<AudioSource>("Level");
        speaker->Play("button_click.ogg");
        speaker->StopAll();
        if (!c.same_step) Step();
        ChangeState(c.state, "");
        Step();
        EXPECT_EQ(PlayingChannels("maintheme03.ogg"), c.themes_after) << c.name;
        EXPECT_GE(Plays("button_click.ogg"), clicks + 1) << c.name;
        EXPECT_TRUE(Playing("button_click.ogg")) << c.name;
        if (c.state == STATE_MAIN_MENU) {
            EXPECT_EQ(CurrentState(), STATE_MAIN_MENU) << c.name;
            EXPECT_TRUE(factory->m_objects.empty()) << c.name;
        }
        for (auto& channel : sound->channels) channel.second.playing = false;
    }
}

}  // namespace
}  // namespace VelkTest
