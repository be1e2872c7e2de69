// JSON field readers and writers, the written layout, opening, parsing and saving.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"
#include "testsupport.h"

using namespace VelkEngine;

namespace {

// The text one writer call produces inside an otherwise empty root object.
std::string Written(const std::function<void(JsonSerializer&)>& write) {
    // Written never calls Save, so the path given to Open is never written to; Text returns the
    // pretty-printed layout, four spaces of indent per level.
    JsonSerializer s;
    s.Open("unused.json");
    // The root object gives each writer call a place to write its key and value, which is why
    // every expected text in WritesEachShapeOnTheExpectedLine starts with an opening brace, a
    // newline and four spaces.
    s.Writer().StartObject();
    write(s);
    s.Writer().EndObject();
    return s.Text();
}

// What a reader prints for a document text.
std::string Printed(const std::string& text, const std::function<void(const JsonValue&)>& read) {
    rapidjson::Document doc;
    // Parse errors are not checked: for the text "null" the document is a null value rather than
    // an object, and the readers must then report the key as missing.
    doc.Parse(text.c_str());
    // Capture starts only after parsing, so the result holds just what the readers print.
    testing::internal::CaptureStdout();
    read(doc);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// The four documents are an empty object with no key, a null root, a key holding null and a key
// holding an object. Six readers print "Cant find Key: k" and ReadVector3D prints "k not found",
// in call order.
TEST(JsonReaderTest, MissingNullAndWrongTypeAllReadAsMissing) {
    // Each value is given to every scalar reader under key "k"; none of them fits.
    struct Case { const char* doc; };
    for (Case c : {Case{"{}"}, Case{"null"}, Case{R"({"k":null})"}, Case{R"({"k":{"x":1}})"}}) {
        std::string s = "keep";
        bool b = true;
        float f = 2.0f;
        int i = 3;
        Vector3D v = MakeVector3D(1, 2, 3);
        float pair[6] = {9, 9, 9, 9, 9, 9};
        std::vector<std::string> names{"old"};
        const std::string out = Printed(c.doc, [&](const JsonValue& d) {
            ReadString(d, "k", s);
            ReadBool(d, "k", b);
            ReadFloat(d, "k", f);
            ReadInt(d, "k", i);
            ReadVector3D(d, "k", v);
            ReadFloat3Pair(d, "k", pair);
            ReadStringArray(d, "k", names);
        });
        // The fifth line is ReadVector3D's, which uses its own wording for every failure.
        EXPECT_EQ(out, "Cant find Key: k\nCant find Key: k\nCant find Key: k\nCant find Key: k\n"
                       "k not found\nCant find Key: k\nCant find Key: k\n") << c.doc;
        EXPECT_EQ(s, "keep");
        EXPECT_TRUE(b);
        EXPECT_EQ(f, 2.0f);
        EXPECT_EQ(i, 3);
        EXPECT_EQ(v.z, 3.0f);
        EXPECT_EQ(pair[5], 9.0f);
        // The scalar readers keep their targets, but ReadStringArray leaves the vector empty even
        // though the key was never read.
        EXPECT_TRUE(names.empty()) << c.doc;
    }
}

// No reader converts between kinds: "true" and 1 are not bools, "3" is not a float, and 2.5 is not
// truncated to an int. A vector needs three numbers, so [1,2] and [1,"2",3] fail. One fraction
// rejects the whole uint array, and a pair needs two triples.
TEST(JsonReaderTest, ValuesOfTheWrongKindKeepTheTarget) {
    struct Case { const char* doc; const char* reader; };
    for (Case c : {Case{R"({"k":"true"})", "bool"}, Case{R"({"k":1})", "bool"}, Case{R"({"k":"3"})", "float"},
                   Case{R"({"k":2.5})", "int"}, Case{R"({"k":[1,2]})", "vector"}, Case{R"({"k":[1,"2",3]})", "vector"},
                   Case{R"({"k":[1,2.5]})", "uints"}, Case{R"({"k":[[1,2,3]]})", "pair"}}) {
        bool b = true;
        float f = 2.0f;
        int i = 3;
        Vector3D v = MakeVector3D(1, 2, 3);
        std::vector<unsigned> u;
        float pair[6] = {};
        const std::string reader = c.reader;
        const std::string out = Printed(c.doc, [&](const JsonValue& d) {
            if (reader == "bool") ReadBool(d, "k", b);
            if (reader == "float") ReadFloat(d, "k", f);
            if (reader == "int") ReadInt(d, "k", i);
            if (reader == "vector") ReadVector3D(d, "k", v);
            if (reader == "uints") ReadUIntArray(d, "k", u);
            if (reader == "pair") ReadFloat3Pair(d, "k", pair);
        });
        // Only the vector reader words its failure differently.
        EXPECT_EQ(out, reader == "vector" ? "k not found\n" : "Cant find Key: k\n") << c.doc;
        // Only the first pair element is checked; it starts at zero.
        EXPECT_TRUE(b && f == 2.0f && i == 3 && v.x == 1.0f && u.empty() && pair[0] == 0.0f) << c.doc;
    }
}

// Numbers are read in whatever form they are stored in, and each reader converts them to its own
// target type.
TEST(JsonReaderTest, ConvertsNumbersAsStored) {
    rapidjson::Document d;
    d.Parse(R"({"three":3,"big":4294967295,"half":2.5,"neg":-1,"v":[1,2,3,4],"s":"a\u0000b",
               "u":[-1,4294967295,7],"f2":[1,2,3],"f4":[1,2,3,4],"p":[[1,2,3],[4,5,6]],"va":[[1,2,3],[4,5,6]],
               "b":[true,false],"fa":[0.5,1]})");
    float f = 0;
    int i = 0;
    ReadFloat(d, "three", f);
    EXPECT_EQ(f, 3.0f);
    ReadFloat(d, "big", f);
    // 4294967295 needs 32 significant bits and a float holds 24, so it rounds to the nearest
    // float, 2^32 = 4294967296.
    EXPECT_EQ(f, 4294967296.0f);
    ReadFloat(d, "half", f);
    EXPECT_EQ(f, 2.5f);
    ReadInt(d, "big", i);
    // 4294967295 is 0xFFFFFFFF, whose bit pattern as a 32-bit int is -1.
    EXPECT_EQ(i, -1);
    ReadInt(d, "neg", i);
    EXPECT_EQ(i, -1);
    Vector3D v{};
    ReadVector3D(d, "v", v);
    // The fourth element of "v" is ignored; extra elements do not make the read fail.
    EXPECT_EQ((std::vector<float>{v.x, v.y, v.z}), (std::vector<float>{1, 2, 3}));
    std::string s;
    ReadString(d, "s", s);
    EXPECT_EQ(s, "a");
    std::vector<unsigned> u;
    ReadUIntArray(d, "u", u);
    // -1 wraps to 2^32 - 1 = 4294967295, the same value as the stored unsigned number.
    EXPECT_EQ(u, (std::vector<unsigned>{4294967295u, 4294967295u, 7}));
    float f2[2], f4[4], p[6];
    ReadFloat2(d, "f2", f2);
    ReadFloat4(d, "f4", f4);
    ReadFloat3Pair(d, "p", p);
    // WriteFloat2, WriteFloat4 and WriteFloat3Pair read 2, 4 and 6 consecutive floats.
    EXPECT_EQ(f2[1], 2.0f);
    EXPECT_EQ(f4[3], 4.0f);
    EXPECT_EQ(p[3], 4.0f);
    EXPECT_EQ(p[5], 6.0f);
    std::vector<Vector3D> va;
    ReadVector3DArray(d, "va", va);
    ASSERT_EQ(va.size(), 2u);
    EXPECT_EQ(va[1].z, 6.0f);
    std::vector<bool> b;
    ReadBoolArray(d, "b", b);
    EXPECT_EQ(b, (std::vector<bool>{true, false}));
    std::vector<float> fa;
    ReadFloatArray(d, "fa", fa);
    EXPECT_EQ(fa, (std::vector<float>{0.5f, 1.0f}));
}

// Floats always carry a decimal part. 0.1f is printed as the double it widens to, and -0.0 keeps
// its sign. Quotes in strings are escaped. 4294967295 is written as -1, which ReadUIntArray reads
// back as 4294967295. Arrays stay on one line, with ", " between elements.
TEST(JsonWriterTest, WritesEachShapeOnTheExpectedLine) {
    struct Case { std::function<void(JsonSerializer&)> write; const char* text; };
    const float six[6] = {1, 2, 3, 4, 5, 6};
    const Case cases[] = {
        {[](JsonSerializer& s) { WriteFloat(s, "f", 1.0f); }, "\"f\": 1.0"},
        {[](JsonSerializer& s) { WriteFloat(s, "f", 0.1f); }, "\"f\": 0.10000000149011612"},
        {[](JsonSerializer& s) { WriteFloat(s, "f", -0.0f); }, "\"f\": -0.0"},
        {[](JsonSerializer& s) { WriteInt(s, "i", -5); }, "\"i\": -5"},
        {[](JsonSerializer& s) { WriteBool(s, "b", false); }, "\"b\": false"},
        {[](JsonSerializer& s) { WriteString(s, "s", "a\"b"); }, "\"s\": \"a\\\"b\""},
        {[](JsonSerializer& s) { WriteUIntArray(s, "u", {4294967295u, 3}); }, "\"u\": [-1, 3]"},
        {[&](JsonSerializer& s) { WriteFloat3Pair(s, "p", six); }, "\"p\": [[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]]"},
        {[&](JsonSerializer& s) { WriteFloat2(s, "p", six); }, "\"p\": [1.0, 2.0]"},
        {[&](JsonSerializer& s) { WriteFloat4(s, "p", six); }, "\"p\": [1.0, 2.0, 3.0, 4.0]"},
        {[](JsonSerializer& s) { WriteVector3D(s, "v", MakeVector3D(1, 0.5f, 1)); }, "\"v\": [1.0, 0.5, 1.0]"},
        {[](JsonSerializer& s) { WriteVector3DArray(s, "v", {MakeVector3D(1, 2, 3)}); }, "\"v\": [[1.0, 2.0, 3.0]]"},
        {[](JsonSerializer& s) { WriteVector3DArray(s, "v", {}); }, "\"v\": []"},
        {[](JsonSerializer& s) { WriteStringArray(s, "n", {"a", "b"}); }, "\"n\": [\"a\", \"b\"]"},
        {[](JsonSerializer& s) { WriteBoolArray(s, "n", {true}); }, "\"n\": [true]"},
        {[](JsonSerializer& s) { WriteFloatArray(s, "n", {0.25f}); }, "\"n\": [0.25]"},
    };
    // Each case must be exactly one line at the first indent level inside the root object.
    for (const Case& c : cases) EXPECT_EQ(Written(c.write), std::string("{\n    ") + c.text + "\n}");
}

// NaN and infinity have no JSON number form; both WriteFloat and each element of WriteFloatArray
// write 0.0 in their place and print a line containing "Warning".
TEST(JsonWriterTest, NonFiniteFloatIsWrittenAsZeroWithAWarning) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        testing::internal::CaptureStdout();
        const std::string text = Written([&](JsonSerializer& s) {
            WriteFloat(s, "f", bad);
            WriteFloatArray(s, "a", {bad});
        });
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(text, "{\n    \"f\": 0.0,\n    \"a\": [0.0]\n}");
        EXPECT_NE(out.find("Warning"), std::string::npos);
    }
}

// While the object is still open, Save returns false, prints "Cannot save <path>" and leaves the
// old content. Once the text is complete it replaces the file whole, and no "<path>.tmp" file is
// left behind. A missing folder also makes it fail with the message.
TEST(JsonFileTest, SaveReplacesTheTargetWholeAndReportsFailure) {
    const std::string dir = VelkTest::MakeTempDir("json_save");
    const std::string path = dir + "/out.json";
    VelkTest::WriteFile(path, "old");

    JsonSerializer s;
    s.Open(path);
    s.Writer().StartObject();
    WriteInt(s, "n", 1);
    // Nothing is written while the text is incomplete.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(s.Save());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Cannot save " + path), std::string::npos);
    EXPECT_EQ(VelkTest::ReadFile(path), "old");

    s.Writer().EndObject();
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(VelkTest::ReadFile(path), "{\n    \"n\": 1\n}");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    JsonSerializer bad;
    bad.Open(dir + "/no/such/folder/out.json");
    bad.Writer().StartObject();
    bad.Writer().EndObject();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bad.Save());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Cannot save"), std::string::npos);
}

// Open succeeds whenever the file exists, whatever it holds. Parse then reports "<path>: JSON
// parse error: " with an offset and leaves Root null. The three texts are empty text, a trailing
// comma, and three bytes placed before the braces.
TEST(JsonFileTest, ParseErrorIsReportedAndLeavesTheDocumentNull) {
    const std::string dir = VelkTest::MakeTempDir("json_parse");
    struct Case { const char* text; };
    for (Case c : {Case{""}, Case{"{\"a\": 1,}"}, Case{"\xEF\xBB\xBF{}"}}) {
        VelkTest::WriteFile(dir + "/f.json", c.text);
        JsonUnserializer file;
        EXPECT_TRUE(file.Open(dir + "/f.json"));
        testing::internal::CaptureStdout();
        file.Parse();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(file.Root().IsNull()) << c.text;
        EXPECT_NE(out.find(dir + "/f.json: JSON parse error: "), std::string::npos) << out;
        EXPECT_NE(out.find("(offset "), std::string::npos) << out;
    }
    VelkTest::WriteFile(dir + "/ok.json", "{\"a\": [1]}");
    JsonUnserializer file;
    file.Open(dir + "/ok.json");
    file.Parse();
    // A well-formed file parses to an object root.
    EXPECT_TRUE(file.Root().IsObject());
}

// Opening a missing file or a folder ends the process. The message joins the path and "file not
// found" with no space, which gives "none.jsonfile not found".
TEST(JsonFileTest, MissingFileOrFolderIsFatal) {
    const std::string dir = VelkTest::MakeTempDir("json_open");
    EXPECT_DEATH(JsonUnserializer().Open(dir + "/none.json"), "none.jsonfile not found");
    EXPECT_DEATH(JsonUnserializer().Open(dir), "file not found");
}
