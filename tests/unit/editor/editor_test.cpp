// The level editor: its save sequence and the names it refuses, dropped-file
// imports, the editor state's keys and viewport, and the property rows.
#include <gtest/gtest.h>
#include <imgui.h>
#include <rttr/registration>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/component.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/gamestatemachine.h"
#include "editor/leveleditorstate.h"
#include "editor/levelsaving.h"
#include "editor/propertyeditor.h"
#include "game/gamestates.h"
#include "game/level/tilegrid.h"
#include "gamefixture.h"
#include "physics/transform.h"
#include "fakewindow.h"
#include "platform/windowsystem.h"
#include "testsupport.h"

namespace VelkEngine {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A tile object at (x, y): Transform and a Render with m_tile set.
VelkTest::ObjectBuilder Tile(const std::string& name, float x, float y, bool active = true) {
    return VelkTest::ObjectBuilder(name, active).With("Transform", {{"m_pos", {x, y, 0.0f}}}).With("Render", {{"m_tile", true}});
}

// The editor's settings and globals, put back after each test.
class EditorTest : public VelkTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        m_saved_settings = g_level_editor;
        m_saved_name = g_level_editor_level_name;
        m_saved_modified = g_level_editor_modified;
        m_saved_folder = g_level_editor_import_folder;
        // Where a save writes the graphics settings.
        fs::create_directories("Resources/Textures");
    }
    void TearDown() override {
        g_level_editor = m_saved_settings;
        g_level_editor_level_name = m_saved_name;
        g_level_editor_modified = m_saved_modified;
        g_level_editor_import_folder = m_saved_folder;
        g_level_editor_ctrl_held = false;
        g_level_editor_dragging = false;
        g_level_editor_camera = nullptr;
        GameFixture::TearDown();
    }
    // A scene of two active tiles, one inactive tile and a unit.
    void LoadTiles() {
        LoadLevel(VelkTest::ObjectsFile({VelkTest::ObjectRecord("Unit", {"Transform"}), Tile("Tile_Wall", -30, 30),
                                         Tile("Tile_Metal", 30, -30), Tile("Tile_Wall", 30, 30, false)}));
    }
    void NameLevel(const std::string& name) {
        g_level_editor_level_name = name;
        g_level_editor.m_map_folder = "Level Editor/Levels/" + name + "/Map/";
        g_level_editor.m_map_name = name;
        g_level_editor.m_width = 2;
        g_level_editor.m_height = 2;
        g_level_editor.m_tile_size = 60;
        fs::create_directories(g_level_editor.m_map_folder);
    }

    LevelEditorSettings m_saved_settings;
    std::string m_saved_name, m_saved_folder;
    bool m_saved_modified = false;
};

TEST_F(EditorTest, SaveSequenceWritesFilesTheGameLoadsAgain) {
    LoadTiles();
    NameLevel("Test01");
    ASSERT_TRUE(SaveLevelSequence("maintheme02.ogg"));

    EXPECT_EQ(ReadFile("Level Editor/Levels/Test01/Test01.json"),
              "{\n    \"TileMap\": \"Level Editor/Levels/Test01/Map/Test01.json\",\n"
              "    \"Tiles\": \"Level Editor/Levels/Test01/Map/tiles.json\",\n"
              "    \"Objects\": \"Level Editor/Levels/Test01/Entity/Units.json\",\n"
              "    \"Background\": \"\",\n    \"BGM\": \"maintheme02.ogg\"\n}");
    EXPECT_EQ(ReadFile("Level Editor/Levels/Test01/Map/Test01.json"),
              "{\n    \"Width\": 2,\n    \"Height\": 2,\n    \"TileSize\": 60,\n    \"TileObjects\": {\n"
              "        \"1\": \"Tile_Wall\",\n        \"2\": \"Tile_Metal\"\n    },\n"
              "    \"TileMap\": [[1, 0], [0, 2]]\n}");

    // The tiles file holds the active tiles; the units file everything else.
    const std::string tiles = ReadFile("Level Editor/Levels/Test01/Map/tiles.json");
    EXPECT_NE(tiles.find("Tile_Metal"), std::string::npos);
    EXPECT_EQ(tiles.find("\"active\": false"), std::string::npos);
    const std::string units = ReadFile("Level Editor/Levels/Test01/Entity/Units.json");
    EXPECT_NE(units.find("\"Unit\""), std::string::npos);
    EXPECT_EQ(units.find("Tile_"), std::string::npos);

    TileGrid grid;
    ASSERT_TRUE(grid.Load("Level Editor/Levels/Test01/Map/Test01.json"));
    EXPECT_EQ(grid.m_cells[0][0], 1u);
    EXPECT_EQ(grid.m_cells[1][1], 2u);
    EXPECT_EQ(grid.m_tile_names.at(2), "Tile_Metal");
}

TEST_F(EditorTest, UnsafeOrEmptyNamesRefuseTheSave) {
    LoadTiles();
    const char* refused[] = {"", "..", "/tmp/x", "a/b", "a\\b", "x y", "../Level01"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        g_level_editor_level_name = name;
        EXPECT_FALSE(SaveLevelUnits());
        EXPECT_FALSE(SaveLevel("x.ogg"));
    }
    EXPECT_FALSE(fs::exists("Level Editor/Levels/Entity"));
    EXPECT_NE(Output().find("refused"), std::string::npos);

    NameLevel("Good");
    g_level_editor.m_map_folder = "/tmp/";
    EXPECT_FALSE(SaveTileLayout());
    NameLevel("Good");
    g_level_editor.m_width = 0;  // a grid of size 0 would wipe the map
    EXPECT_FALSE(SaveTileLayout());
    EXPECT_FALSE(fs::exists("Level Editor/Levels/Good/Map/tiles.json"));
}

// The temporary files a save leaves in folder (none once a save has ended).
int Temporaries(const fs::path& folder) {
    int count = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".tmp") ++count;
    return count;
}

// A save writes every file before it replaces any: when one cannot be
// written, the sequence stops and the old set stays whole.
TEST_F(EditorTest, FailedWriteLeavesTheOldFiles) {
    LoadTiles();
    NameLevel("Kept");
    const std::string level = "Level Editor/Levels/Kept/";
    fs::create_directories(level + "Entity");
    // A folder stands where one file of the save goes: the grid file, written
    // first, or the level file, written last.
    for (const char* blocked : {"Map/Kept.json", "Kept.json"}) {
        SCOPED_TRACE(blocked);
        for (const char* file : {"Map/tiles.json", "Entity/Units.json"}) std::ofstream(level + file) << "old";
        fs::create_directories(level + blocked + "/x");
        EXPECT_FALSE(SaveLevelSequence("x.ogg"));
        EXPECT_EQ(ReadFile(level + "Map/tiles.json"), "old");
        EXPECT_EQ(ReadFile(level + "Entity/Units.json"), "old");
        EXPECT_EQ(Temporaries(level), 0);
        fs::remove_all(level + blocked);
    }
    EXPECT_NE(Output().find("Save stopped: no file was replaced"), std::string::npos);
}

// Links cannot lead a save out of the data tree: a map or level folder that
// is a link to a folder outside is refused, and a link standing at the
// target or at the old temporary name is replaced, never written through.
TEST_F(EditorTest, SavesStayInsideTheDataTree) {
    LoadTiles();
    const fs::path outside = VelkTest::MakeTempDir("outside");
    NameLevel("Linked");
    fs::create_directory_symlink(outside, "Level Editor/Levels/Linked/Out");
    g_level_editor.m_map_folder = "Level Editor/Levels/Linked/Out/";
    EXPECT_FALSE(SaveTileLayout());
    fs::create_directory_symlink(outside, "Level Editor/Levels/Away");
    g_level_editor_level_name = "Away";
    EXPECT_FALSE(SaveLevelUnits());
    EXPECT_FALSE(SaveLevel("x.ogg"));
    // The level's own units folder a link out, to a folder or to none yet.
    NameLevel("Units");
    fs::create_directory_symlink(outside, "Level Editor/Levels/Units/Entity");
    EXPECT_FALSE(SaveLevelUnits());
    EXPECT_FALSE(SaveLevelSequence("x.ogg"));
    fs::remove("Level Editor/Levels/Units/Entity");
    fs::create_directory_symlink(outside / "made", "Level Editor/Levels/Units/Entity");
    EXPECT_FALSE(SaveLevelUnits());
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_NE(Output().find("leads outside the data tree"), std::string::npos);
    EXPECT_NE(Output().find("SaveLevelUnits: units folder \"Level Editor/Levels/Units/Entity\" leads outside"),
              std::string::npos);

    NameLevel("Linked");
    const std::string map = g_level_editor.m_map_folder;
    std::ofstream(outside / "secret") << "outside";
    fs::create_symlink(outside / "secret", map + "tiles.json");     // a link at the target
    fs::create_symlink(outside / "secret", map + "Linked.json.tmp");  // a link at the old temporary name
    ASSERT_TRUE(SaveTileLayout());
    EXPECT_EQ(ReadFile(outside / "secret"), "outside");
    EXPECT_FALSE(fs::is_symlink(map + "tiles.json"));
    EXPECT_NE(ReadFile(map + "tiles.json").find("Tile_Metal"), std::string::npos);
    EXPECT_NE(ReadFile(map + "Linked.json").find("\"Width\": 2"), std::string::npos);
}

// A save killed mid-way leaves its temporaries: the next save of the level
// removes those of each file it writes once they are older than any save
// lasts (of a process no longer running, or of this process's id from an
// earlier process), and leaves the others. A young one may be a live save's
// of a process in another process-id namespace, which looks gone from here.
TEST_F(EditorTest, NextSaveRemovesTheStaleTemporariesOfItsFiles) {
    using namespace std::chrono_literals;
    LoadTiles();
    NameLevel("Stale");
    const std::string level = "Level Editor/Levels/Stale/";
    fs::create_directories(level + "Entity");
    // A process id no process has: above the kernel's largest.
    const std::string gone = "4194305", own = std::to_string(getpid());
    const struct {
        std::string file;
        fs::file_time_type::duration age;  // since its last write
        bool removed;
    } cases[] = {
        {level + "Map/tiles.json." + gone + ".1.tmp", 1h, true},
        {level + "Map/Stale.json." + own + ".7.tmp", 1h, true},
        {level + "Entity/Units.json." + gone + ".3.tmp", 1h, true},
        {level + "Stale.json." + gone + ".2.tmp", 1h, true},
        {level + "Map/other.json." + gone + ".1.tmp", 1h, false},  // of no file this save writes
        {level + "Map/tiles.json.x.1.tmp", 1h, false},
        {level + "Map/tiles.json.1.1.tmp", 1h, false},  // process 1 runs
        {level + "Map/tiles.json." + gone + ".4.tmp", 0s, false},  // a live save we cannot see
        {level + "Map/Stale.json." + own + ".8.tmp", 0s, false},
        {level + "Stale.json." + gone + ".5.tmp", -1h, false},  // stamped by a clock ahead of ours
    };
    int kept = 0;
    for (const auto& c : cases) {
        std::ofstream(c.file) << "partial";
        fs::last_write_time(c.file, fs::file_time_type::clock::now() - c.age);
        kept += c.removed ? 0 : 1;
    }
    ASSERT_TRUE(SaveLevelSequence("x.ogg"));
    for (const auto& c : cases) EXPECT_EQ(fs::exists(c.file), !c.removed) << c.file;
    EXPECT_EQ(Temporaries(level), kept);
}

TEST_F(EditorTest, ClearTilesRemovesEveryTileAndNothingElse) {
    LoadTiles();
    ClearTiles();
    EXPECT_NE(Find("Unit"), nullptr);
    EXPECT_EQ(Find("Tile_Wall"), nullptr);
    EXPECT_EQ(Find("Tile_Metal"), nullptr);
}

TEST(FileTypeTest, KindByTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.json", "json"},   {"a.object", "object"}, {"a.png", "image"},     {"a.JPG", "image"},
        {"a.jpg", "image"},   {"a.dds", "image"},     {"a.PNG", "Invalid"},   {"a.jpeg", "Invalid"},
        {"a.ogg", "sound"},   {"a.wav", "sound"},     {"a.mp3", "sound"},     {"noext", "Invalid"},
        {"x.tar.ogg", "sound"}, {"x.ogg.zip", "Invalid"}};
    for (const auto& [path, kind] : cases) EXPECT_EQ(GetFileType(path), kind) << path;
}

TEST_F(EditorTest, ImportsCopyByFileNameAndNeverOverwrite) {
    LoadTiles();
    fs::create_directories("drop");
    fs::create_directories("Imports");
    std::ofstream("drop/new.ogg") << "sound";
    std::ofstream("drop/data.json") << "{}";
    std::ofstream("Imports/taken.ogg") << "old";
    std::ofstream("drop/taken.ogg") << "new";

    EXPECT_EQ(ImportDroppedFiles("Imports", {"drop/new.ogg", "drop/data.json", "drop/taken.ogg"}), 1);
    EXPECT_EQ(ReadFile("Imports/new.ogg"), "sound");
    EXPECT_FALSE(fs::exists("Imports/data.json"));
    EXPECT_EQ(ReadFile("Imports/taken.ogg"), "old");
    EXPECT_NE(Output().find("File Exist!"), std::string::npos);

    // An unset folder or one outside the data tree takes nothing.
    EXPECT_EQ(ImportDroppedFiles("", {"drop/new.ogg"}), 0);
    EXPECT_EQ(ImportDroppedFiles("/tmp", {"drop/new.ogg"}), 0);
    EXPECT_EQ(ImportDroppedFiles("..", {"drop/new.ogg"}), 0);
}

// The editor state under a window whose keys and cursor the test sets.
class EditorStateTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        m_previous_window = g_window_system;
        m_sizes = {g_monitor_width, g_monitor_height, g_windowed_width, g_windowed_height};
        auto fake = std::make_unique<Platform::FakeWindow>();
        m_fake = fake.get();
        m_window = std::make_unique<WindowSystem>(std::move(fake));
        m_window->m_winwidth = 1280;
        m_window->m_winheight = 720;
        logic->m_state_machine.AddState(STATE_LEVEL_EDITOR, new LevelEditorState);
    }
    void TearDown() override {
        if (ImGui::GetCurrentContext() != nullptr) ImGui::DestroyContext();
        m_window.reset();
        g_window_system = m_previous_window;
        g_monitor_width = m_sizes[0];
        g_monitor_height = m_sizes[1];
        g_windowed_width = m_sizes[2];
        g_windowed_height = m_sizes[3];
        EditorTest::TearDown();
    }
    void EnterEditor() {
        LoadTiles();
        ChangeState(STATE_LEVEL_EDITOR, "");
        Step();
        ASSERT_EQ(CurrentState(), STATE_LEVEL_EDITOR);
        ASSERT_NE(g_level_editor_camera, nullptr);
    }
    Vector3D CameraPosition() { return g_level_editor_camera->GetComponent<Transform>()->m_local_pos; }
    void Send(Message&& message) { Broadcast(message); }

    WindowSystem* m_previous_window = nullptr;
    std::array<int, 4> m_sizes{};
    std::unique_ptr<WindowSystem> m_window;
    Platform::FakeWindow* m_fake = nullptr;
};

TEST_F(EditorStateTest, EnteringMakesTheCameraAndPauses) {
    ASSERT_NO_FATAL_FAILURE(EnterEditor());
    EXPECT_EQ(g_level_editor_camera->m_name, "LECamera");
    EXPECT_TRUE(g_core->m_paused);
}

// Without the camera archetype (its file missing from the archetype folder)
// the editor says so once and runs on without a camera of its own: the keys
// and drags that move the camera do nothing, and F5 still leaves.
TEST_F(EditorStateTest, WithoutTheCameraArchetypeTheEditorReportsAndRunsOn) {
    factory->m_archetypes.erase("camera");
    LoadTiles();
    ChangeState(STATE_LEVEL_EDITOR, "");
    Step();
    ASSERT_EQ(CurrentState(), STATE_LEVEL_EDITOR);
    EXPECT_EQ(g_level_editor_camera, nullptr);
    Send(KeyDown(39));
    Send(KeyDown(67));
    Send(MouseButton(1, true, MakeVector3D(0, 0, 0)));
    Send(MouseButton(1, false, MakeVector3D(0, 0, 0)));
    Step(3);
    const std::string report = "Level editor: no \"camera\" archetype";
    const std::size_t first = Output().find(report);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(Output().find(report, first + 1), std::string::npos) << "reported once";
    Send(KeyUp(116));
    Step();
    EXPECT_EQ(CurrentState(), STATE_SPLASH);
}

TEST_F(EditorStateTest, KeysMoveTheCameraAndPickTools) {
    ASSERT_NO_FATAL_FAILURE(EnterEditor());
    const Vector3D start = CameraPosition();
    Send(KeyDown(39));
    Send(KeyDown(39));
    Send(KeyDown(38));
    EXPECT_FLOAT_EQ(CameraPosition().x, start.x + 20.0f);
    EXPECT_FLOAT_EQ(CameraPosition().y, start.y + 10.0f);
    Send(KeyDown(67));
    EXPECT_FLOAT_EQ(CameraPosition().z, 0.0f);
    Send(KeyUp(69));
    EXPECT_EQ(g_level_editor_tool, 2);
    Send(KeyUp(82));
    EXPECT_EQ(g_level_editor_tool, 1);
    Send(KeyUp(87));
    EXPECT_EQ(g_level_editor_tool, 0);
}

TEST_F(EditorStateTest, CtrlThenSSavesOnceAndCtrlReleasedFirstSavesNothing) {
    ASSERT_NO_FATAL_FAILURE(EnterEditor());
    NameLevel("CtrlS");
    g_level_editor_modified = true;
    Send(KeyDown(17));
    m_fake->held_keys.insert(83);
    Send(MouseScroll(0));  // any message runs the test
    EXPECT_TRUE(fs::exists("Level Editor/Levels/CtrlS/CtrlS.json"));
    EXPECT_FALSE(g_level_editor_ctrl_held);
    fs::remove("Level Editor/Levels/CtrlS/CtrlS.json");
    Send(MouseScroll(0));
    EXPECT_FALSE(fs::exists("Level Editor/Levels/CtrlS/CtrlS.json"));  // disarmed

    m_fake->held_keys.clear();
    Send(KeyDown(17));
    Send(KeyUp(17));
    m_fake->held_keys.insert(83);
    Send(MouseScroll(0));
    EXPECT_FALSE(fs::exists("Level Editor/Levels/CtrlS/CtrlS.json"));
}

TEST_F(EditorStateTest, ViewportBoundsDecideTheWheelAndThePan) {
    ASSERT_NO_FATAL_FAILURE(EnterEditor());
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280, 720);
    const std::pair<ImVec2, bool> cases[] = {
        {{570, 360}, true},  {{0, 0}, true},       {{1280, 720}, false}, {{1210, 360}, true},
        {{1211, 360}, false}, {{-71, 360}, false}, {{570, 721}, false}};
    for (const auto& [mouse, inside] : cases) {
        io.MousePos = mouse;
        EXPECT_EQ(IsInEditorViewport(), inside) << mouse.x << ", " << mouse.y;
    }
    io.MousePos = ImVec2(570, 360);
    EXPECT_FLOAT_EQ(EditorViewportPoint().x, 0.0f);
    EXPECT_FLOAT_EQ(EditorViewportPoint().y, 0.0f);

    const float z = CameraPosition().z;
    Send(MouseScroll(0));
    EXPECT_FLOAT_EQ(CameraPosition().z, z + 15.0f);
    io.MousePos = ImVec2(1270, 10);
    Send(MouseScroll(1));
    EXPECT_FLOAT_EQ(CameraPosition().z, z + 15.0f);

    // A right-button drag keeps the world under the cursor.
    io.MousePos = ImVec2(570, 360);
    SetMouseWorld(MakeVector3D(100.0f, 50.0f, 1.0f));
    const Vector3D before = CameraPosition();
    Send(MouseButton(1, true, MakeVector3D(0, 0, 0)));
    SetMouseWorld(MakeVector3D(130.0f, 40.0f, 1.0f));
    Send(MouseButton(1, true, MakeVector3D(0, 0, 0)));
    EXPECT_FLOAT_EQ(CameraPosition().x, before.x - 30.0f);
    EXPECT_FLOAT_EQ(CameraPosition().y, before.y + 10.0f);
    Send(MouseButton(1, false, MakeVector3D(0, 0, 0)));
    EXPECT_FALSE(g_level_editor_dragging);
}

TEST_F(EditorStateTest, F5LeavesForTheSplashScreen) {
    ASSERT_NO_FATAL_FAILURE(EnterEditor());
    Send(KeyUp(116));
    EXPECT_EQ(g_level_editor_camera, nullptr);
    EXPECT_FALSE(g_core->m_paused);
    EXPECT_NE(std::find(m_fake->calls.begin(), m_fake->calls.end(), "EnterWindowed 1280x720"), m_fake->calls.end());
    Send(KeyDown(39));  // handled after the leave request: touches nothing
    Step();
    EXPECT_EQ(CurrentState(), STATE_SPLASH);
    EXPECT_EQ(Find("Tile_Wall"), nullptr);
}

// A reflected record for the property rows.
struct EditedRecord : public GameComponentBase {
    explicit EditedRecord(GameObject* owner) : GameComponentBase(owner) {}
    void Deserialize(const JsonValue&) override {}
    void Serialize(JsonSerializer&) override {}
    float m_speed = 150.0f;
    unsigned m_big = 3000000000u;
    short m_small = -5;
    std::size_t m_count = 5000000000ull;
    std::string m_text;
    double m_ratio = 0.5;
    int m_unknown = 7;
    RTTR_ENABLE(GameComponentBase)
};

class PropertyRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = ImGui::GetCurrentContext();
        m_context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
    }
    void TearDown() override {
        ImGui::Render();
        ImGui::DestroyContext(m_context);
        ImGui::SetCurrentContext(m_previous);
    }
    // Draws the row of property name through its display mode.
    void Row(const char* name) {
        const rttr::property p = rttr::type::get<EditedRecord>().get_property(name);
        ASSERT_TRUE(p.is_valid()) << name;
        rttr::variant value = p.get_value(rttr::instance(&record));
        DisplayModeMap().at(p.get_metadata("DisplayMode").to_string())(p, value, &record);
    }
    ImGuiContext* m_previous = nullptr;
    ImGuiContext* m_context = nullptr;
    EditedRecord record{nullptr};
};

TEST_F(PropertyRowTest, RowsWriteTheirValueBackAtTheFieldsOwnWidth) {
    Row("m_speed");
    Row("m_big");
    Row("m_small");
    Row("m_count");
    EXPECT_FLOAT_EQ(record.m_speed, 150.0f);
    EXPECT_EQ(record.m_big, 3000000000u);  // shown negative, written back unchanged
    EXPECT_EQ(record.m_small, -5);
    EXPECT_EQ(record.m_count, 5000000000ull);
}

TEST_F(PropertyRowTest, LongTextIsCutToTheBuffer) {
    record.m_text = std::string(6000, 'a');
    Row("m_text");
    EXPECT_EQ(record.m_text.size(), kEditStringBuffer - 1);
}

TEST_F(PropertyRowTest, UnsupportedAndUnknownTypesLeaveTheValue) {
    Row("m_ratio");
    Row("m_unknown");
    EXPECT_EQ(record.m_ratio, 0.5);
    EXPECT_EQ(record.m_unknown, 7);
    EXPECT_EQ(TypeEditorMap().count("Vector3"), 1u);
}

}  // namespace
}  // namespace VelkEngine

RTTR_REGISTRATION {
    using VelkEngine::EditedRecord;
    VelkEngine::ReflectComponent<EditedRecord>("EditedRecord")
        .Field("m_speed", &EditedRecord::m_speed, "float", "Speed")
        .Field("m_big", &EditedRecord::m_big, "unsigned", "Big")
        .Field("m_small", &EditedRecord::m_small, "short", "Small")
        .Field("m_count", &EditedRecord::m_count, "size_t", "Count")
        .Field("m_text", &EditedRecord::m_text, "std::string", "Text")
        .Field("m_ratio", &EditedRecord::m_ratio, "double", "Ratio")
        .Field("m_unknown", &EditedRecord::m_unknown, "complex", "Unknown");
}
