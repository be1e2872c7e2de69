// Objects files and archetype files: reading records into objects, the
// archetype folder walk, and writing objects back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "objtest.h"
#include "testsupport.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

// Fixture whose files all go into one temporary folder per test, created on first use.
class ObjectsFileTest : public FactoryTest {
protected:
    // Writes text to a file in a fresh folder; returns its path.
    std::string File(const std::string& text, const std::string& name = "objects.json") {
        // The folder is made once, so later File calls in the same test share it.
        if (dir.empty()) dir = MakeTempDir("objects");
        WriteFile(dir + "/" + name, text);
        return dir + "/" + name;
    }
    // What LoadLevelObjects prints for the file holding text.
    std::string Load(const std::string& text) {
        const std::string path = File(text);
        testing::internal::CaptureStdout();
        // The output is captured around LoadLevelObjects only, so each Load result holds just that
        // file's lines.
        LoadLevelObjects(path);
        return testing::internal::GetCapturedStdout();
    }
    // The objects file text WriteFactory gives for the live objects.
    std::string Saved() {
        JsonSerializer s;
        s.Open("unused.json");
        // WriteFactory opens and closes the root object itself; Saved adds no StartObject or
        // EndObject.
        WriteFactory(s);
        return s.Text();
    }
    std::string dir;
};

}  // namespace

// Each record holds name, active and components, then one block per component named after it.
// Probe writes both members, including m_count at its default of 7, though only m_speed was read.
// Empty writes {}. Childs is written even when empty, and each nesting level adds indent.
TEST_F(ObjectsFileTest, WritesANestedRecordInTheFileLayout) {
    GameObject* root = ReadLive(R"({"name":"root","active":true,"components":["Probe","Empty"],
        "Probe":{"m_speed":0.1},"Childs":[{"name":"kid","active":false,"components":[]}]})");
    (void)root;
    EXPECT_EQ(Saved(),
              "{\n"
              "    \"GameObjFactory\": [{\n"
              "            \"name\": \"root\",\n"
              "            \"active\": true,\n"
              "            \"components\": [\"Probe\", \"Empty\"],\n"
              "            \"Probe\": {\n"
              "                \"m_speed\": 0.10000000149011612,\n"
              "                \"m_count\": 7\n"
              "            },\n"
              "            \"Empty\": {},\n"
              "            \"Childs\": [{\n"
              "                    \"name\": \"kid\",\n"
              "                    \"active\": false,\n"
              "                    \"components\": [],\n"
              "                    \"Childs\": []\n"
              "                }]\n"
              "        }]\n"
              "}");
}

TEST_F(ObjectsFileTest, RecordsBecomeObjectsInPreOrder) {
    // An empty "GameObjFactory" array, or a file without that key, loads nothing and prints
    // nothing.
    EXPECT_EQ(Load(R"({"GameObjFactory": []})"), "");
    EXPECT_TRUE(factory->m_objects.empty());
    EXPECT_EQ(Load(R"({"other": 1})"), "");

    const std::string out = Load(R"({"GameObjFactory": [
        {"name":"r1","active":true,"components":[],"Childs":[{"name":"c1","active":true,"components":[]}]},
        {"name":"r2","active":false,"components":["Probe","Unknown"],"Childs":[{"name":"c2","active":true,"components":[]}]},
        {"name":"noflag","components":[]}]})");
    // Pre-order: each object is created before its children, and roots keep file order.
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"r1", "c1", "r2", "c2", "noflag"}));
    // r2 names Probe but has no "Probe" block, so both of its members are reported. noflag lacks
    // "active". The unknown component and the missing "Childs" keys print nothing.
    EXPECT_EQ(out, "Cant find Key: m_speed\nCant find Key: m_count\nCant find Key: active\n");
    EXPECT_EQ(Live(1)->m_parent, Live(0));
    EXPECT_EQ(Live(3)->m_parent, Live(2));
    // The flag is the object's own: its components and children keep theirs.
    EXPECT_FALSE(Live(2)->m_active);
    EXPECT_TRUE(Live(2)->GetComponent<Probe>()->m_active);
    EXPECT_TRUE(Live(3)->m_active);
    EXPECT_TRUE(Live(4)->m_active);  // no "active": active
    // The unknown component name is skipped; the missing member leaves defaults.
    EXPECT_EQ(Live(2)->m_component_types.size(), 1u);
    EXPECT_EQ(Live(2)->GetComponent<Probe>()->m_count, 7);
}

// Empty text, an array root and unparsable text all print "<path> Not Object" and create no
// object.
TEST_F(ObjectsFileTest, RootThatIsNoObjectLoadsNothing) {
    for (const char* text : {"", "[]", "{oops}"}) {
        const std::string out = Load(text);
        EXPECT_NE(out.find(dir + "/objects.json Not Object\n"), std::string::npos) << out;
        EXPECT_TRUE(factory->m_objects.empty());
    }
}

// Archetype records are marked m_archetype and are active whatever "active" says, children
// included. The child takes index 1 while the live list stays empty.
TEST_F(ObjectsFileTest, ArchetypeRecordsIgnoreActive) {
    GameObject* a = ReadArchetype(R"({"name":"Enemy","active":false,"components":["Probe"],"Probe":{"m_count":2},
        "Childs":[{"name":"gun","active":false}]})");
    EXPECT_TRUE(a->m_archetype);
    EXPECT_TRUE(a->m_active);
    EXPECT_TRUE(a->m_children[0]->m_active);
    EXPECT_EQ(a->m_children[0]->m_index, 1u);
    EXPECT_EQ(a->GetComponent<Probe>()->m_count, 2);
    EXPECT_TRUE(factory->m_objects.empty());
}

// Names come from the file name alone: a trailing lower-case ".json" is removed, and any other
// case, extra suffix or "jsonx" is refused. A file named just "json" keeps its whole name, and
// ".json" gives an empty name.
TEST(ArchetypeNameTest, OnlyFilesEndingInLowerCaseJsonAreArchetypes) {
    struct Case { const char* file; const char* name; };  // name null: skipped
    for (Case c : {Case{"particle_test.json", "particle_test"}, Case{"a.b.json", "a.b"}, Case{"json", "json"},
                   Case{".json", ""}, Case{"unit.JSON", nullptr}, Case{"unit.Json", nullptr},
                   Case{"notes.txt", nullptr}, Case{"unit.json.bak", nullptr}, Case{"jsonx", nullptr}}) {
        std::string name = "unchanged";
        // The return value says whether the file counts; the name is checked only when it does.
        EXPECT_EQ(ArchetypeNameOf(c.file, name), c.name != nullptr) << c.file;
        if (c.name) {
            EXPECT_EQ(name, c.name) << c.file;
        }
    }
}

// Only the folder's own files are read, not its subfolder. Each archetype is keyed by its file
// name, not by the record's "name": all three carry "Enemy" but are stored under enemy_a, x.y and
// json.
TEST_F(ObjectsFileTest, ArchetypeFolderLoadsItsOwnFilesByFileName) {
    const std::string record = R"({"name":"Enemy","components":["Probe"]})";
    File(record, "enemy_a.json");
    File(record, "x.y.json");
    File(record, "json");
    File(record, "unit.JSON");
    File(record, "notes.txt");
    std::filesystem::create_directories(dir + "/sub");
    WriteFile(dir + "/sub/deep.json", record);

    LoadArchetypeFolder(dir);
    std::vector<std::string> names;
    for (auto& entry : factory->m_archetypes) names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"enemy_a", "json", "x.y"}));
    EXPECT_EQ(factory->CreateFromArchetype("enemy_a", true)->m_name, "Enemy");

    LoadArchetypeFolder(dir);  // names already loaded are not read again
    // The second walk adds no objects, so the count stays at the three archetypes from the first.
    EXPECT_EQ(factory->m_archetype_objects.size(), 3u);
    LoadArchetypeFolder(dir + "/missing");  // nothing, silently
}

// A folder whose name ends in ".json" is reported with "dir.json skipped: not a file", and the
// walk goes on to load the real file.
TEST_F(ObjectsFileTest, FolderNamedLikeAnArchetypeFileIsSkippedWithALine) {
    File("{}", "a.json");
    std::filesystem::create_directories(dir + "/dir.json");
    testing::internal::CaptureStdout();
    LoadArchetypeFolder(dir);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("dir.json skipped: not a file"), std::string::npos) << out;
    EXPECT_EQ(g_factory->m_archetypes.count("a"), 1u);
    EXPECT_EQ(g_factory->m_archetypes.count("dir"), 0u);
}

TEST_F(ObjectsFileTest, WriteFactoryLeavesOutEditorObjectsChildrenAndTiles) {
    // ScopedValue swaps in an is_tile hook for this test and restores the previous one afterwards.
    VelkTest::ScopedValue<bool (*)(const GameObject&)> hook(
        g_object_hooks.is_tile, [](const GameObject& o) { return o.m_name == "painted"; });
    ReadLive(R"({"name":"LECamera"})");
    ReadLive(R"({"name":"tile"})");
    ReadLive(R"({"name":"tile_collider"})");
    ReadLive(R"({"name":"particle_test"})");
    ReadLive(R"({"name":"painted"})");
    ReadLive(R"({"name":"player","Childs":[{"name":"tile"}]})");
    const std::string text = Saved();
    rapidjson::Document saved;
    saved.Parse(text.c_str());
    // Of the six roots only "player" survives: the editor names and the root flagged by is_tile
    // are dropped. The child named "tile" is still written, since in this test only roots are
    // filtered.
    const JsonValue& roots = saved["GameObjFactory"];
    ASSERT_EQ(roots.Size(), 1u);
    EXPECT_STREQ(roots[0]["name"].GetString(), "player");
    EXPECT_STREQ(roots[0]["Childs"][0]["name"].GetString(), "tile");
}

// Round trip: objects loaded from a file, saved, destroyed and loaded again must give the same
// text.
TEST_F(ObjectsFileTest, SavedFileLoadsBackUnchanged) {
    Load(R"({"GameObjFactory": [
        {"name":"a","active":false,"components":["Probe","Listener"],"Probe":{"m_speed":-2.5,"m_count":-1},
         "Childs":[{"name":"b","active":true,"components":["Empty"],"Childs":[{"name":"c","active":false,"components":[]}]}]},
        {"name":"d","active":true,"components":[]}]})");
    const std::string first = Saved();

    JsonSerializer s;
    s.Open(dir + "/saved.json");
    WriteFactory(s);
    ASSERT_TRUE(s.Save());
    factory->DestroyAll();
    testing::internal::CaptureStdout();
    LoadLevelObjects(dir + "/saved.json");
    // The reload prints nothing, because the saved file holds every key the readers look for,
    // "active" and "Childs" included.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Saved(), first);
    // -2.5 is exact in binary, so the float survives the text round trip unchanged.
    EXPECT_EQ(Live(0)->GetComponent<Probe>()->m_speed, -2.5f);
}
