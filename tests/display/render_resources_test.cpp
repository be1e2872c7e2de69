// Render resources on a real GL context: the shipped shader programs, the
// texture store with its keys, and the glyphs of the shipped font.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "glcontext.h"
#include "core/factory.h"
#include "graphics/camera.h"
#include "graphics/imagefile.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/transform.h"
#include "graphics/shader.h"
#include "testsupport.h"

#include <stb_image_write.h>

using namespace VelkEngine;

namespace {

// Runs fn with standard output captured and returns what it printed.
template <typename Fn>
std::string CaptureOutput(Fn fn) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

bool Linked(std::uint32_t program) {
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok != 0;
}

// The shipped settings, read from the data folder.
GraphicsSettings ShippedSettings() {
    GraphicsSettings settings;
    ReadGraphicsSettings(kGraphicsSettingsPath, settings);
    return settings;
}

// The texture bound to unit 0, and the size of its level 0.
std::uint32_t BoundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<std::uint32_t>(name);
}
std::pair<GLint, GLint> BoundTextureSize() {
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    return {width, height};
}

// zlib data of text, as a PNG's image data are stored.
std::string Deflated(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string data(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&data[0]), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), Z_BEST_COMPRESSION);
    data.resize(size);
    return data;
}

// The image data, before compression, of width x height opaque white texels
// (8-bit RGBA): each row its filter byte (none), then the row.
std::string OpaqueWhiteRows(std::uint32_t width, std::uint32_t height) {
    const std::string row = std::string(1, '\0') + std::string(std::size_t{width} * 4, '\xff');
    std::string rows;
    rows.reserve(row.size() * height);
    for (std::uint32_t y = 0; y < height; ++y) rows += row;
    return rows;
}

// Writes a PNG file whose header says width x height texels of 8-bit RGBA and
// whose image data are zlib_data as they are, so that a test may make the
// header say more or less than the data hold.
void WritePng(const std::string& path, std::uint32_t width, std::uint32_t height, const std::string& zlib_data) {
    auto big_endian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    auto chunk = [&big_endian](const std::string& type, const std::string& body) {
        const std::string typed = type + body;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        const std::uint32_t length = static_cast<std::uint32_t>(body.size());
        return big_endian(length) + typed + big_endian(static_cast<std::uint32_t>(crc));
    };
    const std::string header = big_endian(width) + big_endian(height) + std::string{8, 6, 0, 0, 0};
    VelkTest::WriteFile(path, std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib_data) +
                                  chunk("IEND", ""));
}

// A JPEG of 16 x 8 grey texels (128) in six parts: the start of image with
// a quantization table, the frame header, a Huffman table for the DC and one
// for the AC coefficients (each of a single one-bit code: a DC difference of
// 0, the end of a block), the scan of the two blocks, and the end of image.
std::vector<std::string> GreyJpegParts() {
    auto segment = [](char marker, const std::string& body) {
        const std::size_t length = body.size() + 2;
        return std::string{'\xff', marker, static_cast<char>(length >> 8), static_cast<char>(length)} + body;
    };
    auto table = [](char kind) { return std::string{kind, 1} + std::string(16, '\0'); };
    return {"\xff\xd8" + segment('\xdb', std::string(1, '\0') + std::string(64, '\1')),
            segment('\xc0', std::string("\x08\x00\x08\x00\x10\x01\x01\x11\x00", 9)),
            segment('\xc4', table('\x00')),
            segment('\xc4', table('\x10')),
            segment('\xda', std::string("\x01\x01\x00\x00\x3f\x00", 6)) + "\x0f",
            "\xff\xd9"};
}

}  // namespace

TEST(ShaderPrograms, ShippedFilesCompileLinkAndDeclareTheUniformsTheRendererSets) {
    VelkTest::TestGLContext gl;
    ASSERT_TRUE(gl.ok());
    const GraphicsSettings settings = ShippedSettings();

    struct Case {
        const ShaderEntry* entry;
        std::vector<const char*> uniforms;
    } cases[] = {
        {&settings.default_shader, {"view", "ratio", "translate", "rotate", "scale", "ourColour"}},
        {&settings.light_shader,
         {"view", "ratio", "translate", "rotate", "scale", "ourColour", "viewPos", "material.specular",
          "material.shine", "size", "lights[0].position", "lights[0].ambient", "lights[0].diffuse",
          "lights[0].specular", "lights[0].ambientStr", "lights[0].diffuseStr", "lights[0].specularStr",
          "lights[31].position"}},
        {&settings.instance_shader,
         {"view", "ratio", "ourColour", "viewPos", "material.specular", "material.shine", "size",
          "lights[0].position", "lights[31].specularStr"}},
        {&settings.font_shader, {"view", "ratio", "textColour"}},
    };
    for (const Case& c : cases) {
        std::uint32_t program = 0;
        const std::string output = CaptureOutput([&] {
            program = Shader(c.entry->vertex_path.c_str(), c.entry->fragment_path.c_str()).m_program;
        });
        SCOPED_TRACE(c.entry->vertex_path);
        EXPECT_EQ(output, "");
        ASSERT_TRUE(Linked(program));
        for (const char* name : c.uniforms) EXPECT_NE(glGetUniformLocation(program, name), -1) << name;
    }
}

TEST(ShaderPrograms, InstancedVertexShaderTakesItsMatrixAtAttributesTwoToFive) {
    VelkTest::TestGLContext gl;
    ASSERT_TRUE(gl.ok());
    const GraphicsSettings settings = ShippedSettings();
    const std::uint32_t program =
        Shader(settings.instance_shader.vertex_path.c_str(), settings.instance_shader.fragment_path.c_str()).m_program;
    EXPECT_EQ(glGetAttribLocation(program, "instanceMatrix"), 2);
}

TEST(ShaderPrograms, MissingOrBrokenFilesPrintTheirLinesAndGiveNoProgram) {
    VelkTest::TestGLContext gl;
    ASSERT_TRUE(gl.ok());
    const std::string dir = VelkTest::MakeTempDir("shader");
    const std::string good_vertex = "Resources/Shaders/default.vert";
    const std::string good_fragment = "Resources/Shaders/default.frag";
    const std::string missing = dir + "/missing.vert";
    const std::string broken = dir + "/broken.frag";
    VelkTest::WriteFile(broken, "#version 330 core\nvoid main() { this is not glsl }\n");

    // A missing file: one read line and nothing more of the files, then both
    // stages compile empty texts; the program that did not build is named and
    // not kept.
    for (const auto& paths : {std::pair{missing, good_fragment}, std::pair{good_vertex, missing}}) {
        const std::string& vertex = paths.first;  // named references: lambdas may capture these
        const std::string& fragment = paths.second;
        std::uint32_t program = 0;
        const std::string output =
            CaptureOutput([&] { program = Shader(vertex.c_str(), fragment.c_str()).m_program; });
        const std::string read_line = "Error: Shader file not successfully read.\n";
        EXPECT_EQ(output.find(read_line), 0u) << output;
        EXPECT_EQ(output.find("Shader file", read_line.size()), std::string::npos) << output;
        EXPECT_NE(output.find("Error: Vertex shader compilation failed."), std::string::npos);
        EXPECT_NE(output.find("Error: Fragment shader compilation failed."), std::string::npos);
        EXPECT_NE(output.find("Shader program of " + vertex + " and " + fragment + " did not build: it is not used\n"),
                  std::string::npos);
        EXPECT_EQ(program, 0u);
    }

    // A fragment shader that does not compile: its line, then the link failure.
    std::uint32_t program = 0;
    const std::string output =
        CaptureOutput([&] { program = Shader(good_vertex.c_str(), broken.c_str()).m_program; });
    EXPECT_EQ(output.find("Error: Shader file not successfully read."), std::string::npos);
    EXPECT_EQ(output.find("Error: Vertex shader compilation failed."), std::string::npos);
    EXPECT_NE(output.find("Error: Fragment shader compilation failed."), std::string::npos);
    EXPECT_NE(output.find("Error: Shader program linking failed."), std::string::npos);
    EXPECT_EQ(program, 0u);
}

TEST(TextureStore, KeysDuplicatesFailuresAndTheFirstTextureFallback) {
    VelkTest::TestGLContext gl;
    ASSERT_TRUE(gl.ok());
    GameObjFactory factory;
    RenderSystem render;
    render.m_texture_paths = {
        "Resources/Textures/default.png",
        "Resources/Textures/yellow.png",
        "Resources/Textures/missing.png",
        "Resources/Textures/default.png",  // same key: the first stays
    };
    const std::string output = CaptureOutput([&] { render.LoadTexture(); });
    EXPECT_EQ(output, "ERROR: Failed to load texture.\n");
    ASSERT_EQ(render.m_texture_ids.size(), 4u);
    EXPECT_EQ(render.m_textures, (std::map<std::string, std::uint32_t>{{"default", 0}, {"yellow", 1}}));

    render.BindTexture("yellow");
    EXPECT_EQ(BoundTexture(), render.m_texture_ids[1]);
    render.BindTexture("NeverLoaded");
    EXPECT_EQ(BoundTexture(), render.m_texture_ids[0]);
    EXPECT_EQ(render.m_textures.at("NeverLoaded"), 0u);

    // Loading again frees the earlier names and forgets keys entered by lookups.
    const std::vector<std::uint32_t> old_ids = render.m_texture_ids;
    render.m_texture_paths.push_back("Resources/Textures/Crosshair.png");
    CaptureOutput([&] { render.LoadTexture(); });
    for (std::uint32_t id : old_ids) {
        const bool reused = std::count(render.m_texture_ids.begin(), render.m_texture_ids.end(), id) > 0;
        if (!reused) {
            EXPECT_FALSE(glIsTexture(id)) << id;
        }
    }
    EXPECT_EQ(render.m_texture_ids.size(), 5u);
    EXPECT_EQ(render.m_textures.count("NeverLoaded"), 0u);
    EXPECT_EQ(render.m_textures.at("Crosshair"), 4u);
}

namespace {

// A texture store over a fresh data folder whose first image is "first"
// (8 x 8 yellow texels): a test writes its images into folder and loads them
// by name.
class TextureFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file("Resources/Textures/yellow.png", folder + "first.png");
    }
    // Loads first.png and the images named, as paths below the data folder;
    // returns what the load printed.
    std::string Load(const std::vector<std::string>& names) {
        render.m_texture_paths = {"Resources/Textures/first.png"};
        for (const std::string& name : names) render.m_texture_paths.push_back("Resources/Textures/" + name);
        const std::filesystem::path data = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        const std::string output = CaptureOutput([this] { render.LoadTexture(); });
        std::filesystem::current_path(data);
        return output;
    }

    VelkTest::TestGLContext gl;
    GameObjFactory factory;
    RenderSystem render;
    const std::string dir = VelkTest::MakeTempDir("textures");
    const std::string folder = dir + "/Resources/Textures/";
};

}  // namespace

// An image is refused by its header, before its pixels are decoded, when it
// has more than 4096 x 4096 texels or a side past the GL limit (a strip of
// 8192 x 512 is taken), and a path that is no regular file (a FIFO would
// block the open) is refused unopened; each is named with its reason, then
// the image's failure line. A file replaced by a larger image after the load
// is checked again before it is decoded, and binds the first texture.
TEST_F(TextureFiles, ImagesPastTheTexelBoundOrTheGLSideAndNoRegularFilesAreRefusedByPath) {
    GLint gl_limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gl_limit);
    const std::uint32_t side = static_cast<std::uint32_t>(gl_limit);
    const std::uint32_t strip_width = std::min<std::uint32_t>(8192, side);
    // The strip is a whole image; the others are refused or never decoded
    // here, and need their headers only.
    WritePng(folder + "strip.png", strip_width, 512, Deflated(OpaqueWhiteRows(strip_width, 512)));
    WritePng(folder + "square.png", 4096, 4096, "");
    WritePng(folder + "too_many.png", 4097, 4096, "");
    WritePng(folder + "too_tall.png", 1, side + 1, "");
    ASSERT_EQ(mkfifo((folder + "fifo.png").c_str(), 0600), 0);
    const std::string output = Load({"strip.png", "square.png", "too_many.png", "too_tall.png", "fifo.png"});
    const std::string failed = "ERROR: Failed to load texture.\n";
    const std::string too_many = "4097 x 4096 texels, above the bound of 16777216 texels; not loaded\n";
    EXPECT_EQ(output, "Texture Resources/Textures/too_many.png: " + too_many + failed +
                          "Texture Resources/Textures/too_tall.png: 1 x " + std::to_string(side + 1) +
                          " texels, a side above the GL limit of " + std::to_string(side) +
                          " texels; not loaded\n" + failed +
                          "Texture Resources/Textures/fifo.png: not a regular file\n" + failed);
    EXPECT_EQ(render.m_textures, (std::map<std::string, std::uint32_t>{{"first", 0}, {"strip", 1}, {"square", 2}}));

    // The strip decodes and uploads whole.
    EXPECT_EQ(CaptureOutput([&] { render.BindTexture("strip"); }), "");
    EXPECT_EQ(BoundTextureSize(), std::make_pair(static_cast<GLint>(strip_width), 512));

    // Larger now than when its header was read: refused before decoding.
    std::filesystem::remove(folder + "square.png");
    std::filesystem::rename(folder + "too_many.png", folder + "square.png");
    EXPECT_EQ(CaptureOutput([&] { render.BindTexture("square"); }),
              "Texture " + folder + "square.png: " + too_many + failed);
    EXPECT_EQ(BoundTexture(), render.m_texture_ids[0]);
}

// An image's decoding may hold what an image of its header's size needs: a
// header of 16 x 16 texels over data that inflate to 64 MiB (a few hundred
// kB on disk) is refused at the first use, named with the bytes it may hold,
// and binds the first texture; an honest image of that size decodes.
TEST_F(TextureFiles, ImageDataPastWhatTheHeaderAllowsAreRefusedWhenDecoded) {
    WritePng(folder + "honest.png", 16, 16, Deflated(OpaqueWhiteRows(16, 16)));
    WritePng(folder + "lying.png", 16, 16, Deflated(std::string(std::size_t{64} << 20, '\0')));
    EXPECT_EQ(Load({"honest.png", "lying.png"}), "");

    EXPECT_EQ(CaptureOutput([&] { render.BindTexture("honest"); }), "");
    EXPECT_EQ(BoundTextureSize(), std::make_pair(16, 16));

    EXPECT_EQ(CaptureOutput([&] { render.BindTexture("lying"); }),
              "Texture " + folder + "lying.png: 16 x 16 texels whose decoding needs more than 1119264 bytes; "
              "not loaded\nERROR: Failed to load texture.\n");
    EXPECT_EQ(BoundTexture(), render.m_texture_ids[0]);
}

// stb_image would write past its arrays for a JPEG Huffman table whose 16
// code counts add up to more than the 256 symbols a table holds, and decode
// a scan whose table no segment defined from memory it never set: such a
// file is refused with the failure line of an image that does not decode,
// and binds the first texture. A table before the frame header, where the
// header read meets it, is refused at the load; one before the scan or after
// it (where tables may be defined again), or a missing one, at the first
// use. The JPEG they were made from loads.
TEST_F(TextureFiles, JpegHuffmanTablesPastTheirArraysOrNeverDefinedAreRefused) {
    const std::vector<std::string> parts = GreyJpegParts();
    // 16 counts of 255: 4080 symbols, all in the segment.
    const std::size_t length = 2 + 17 + 16 * 255;
    const std::string oversized = std::string{'\xff', '\xc4', static_cast<char>(length >> 8),
                                              static_cast<char>(length), '\0'} +
                                  std::string(16, '\xff') + std::string(16 * 255, '\0');
    // The parts of the grey JPEG, with the oversized table before the part
    // table_before and without the AC table (part 3) when ac_table is false.
    auto jpeg = [&](std::size_t table_before, bool ac_table) {
        std::string text;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i == table_before) text += oversized;
            if (i != 3 || ac_table) text += parts[i];
        }
        return text;
    };
    const std::size_t none = parts.size();
    VelkTest::WriteFile(folder + "valid.jpg", jpeg(none, true));
    const struct {
        std::string name;
        std::size_t table_before;
        bool ac_table;
    } bad[] = {{"before_frame", 1, true}, {"before_scan", 4, true}, {"after_scan", 5, true}, {"no_ac_table", none, false}};
    std::vector<std::string> names = {"valid.jpg"};
    for (const auto& file : bad) {
        VelkTest::WriteFile(folder + file.name + ".jpg", jpeg(file.table_before, file.ac_table));
        names.push_back(file.name + ".jpg");
    }
    const std::string failed = "ERROR: Failed to load texture.\n";
    EXPECT_EQ(Load(names), failed);
    EXPECT_EQ(render.m_textures, (std::map<std::string, std::uint32_t>{
                                     {"first", 0}, {"valid", 1}, {"before_scan", 3}, {"after_scan", 4}, {"no_ac_table", 5}}));

    EXPECT_EQ(CaptureOutput([&] { render.BindTexture("valid"); }), "");
    EXPECT_EQ(BoundTextureSize(), std::make_pair(16, 8));
    for (const auto& file : bad) {
        const std::string output = CaptureOutput([&] { render.BindTexture(file.name); });
        EXPECT_EQ(output, file.name == "before_frame" ? "" : failed) << file.name;
        EXPECT_EQ(BoundTexture(), render.m_texture_ids[0]) << file.name;
    }
}

// stb_image reads 0s past the end of a file, and a run-length coded row of
// an HDR image that the file ends within never adds up to its width: such a
// file is refused at its first use with the failure line, and binds the
// first texture, where it would hang the decode; the whole file loads.
TEST_F(TextureFiles, HdrImagesThatEndWithinACodedRowAreRefusedWhenDecoded) {
    // 16 x 2 texels, each row four runs of 16 (one a component).
    std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 16\n";
    for (int row = 0; row < 2; ++row) hdr += std::string("\x02\x02\x00\x10\x90\x40\x90\x60\x90\x20\x90\x81", 12);
    VelkTest::WriteFile(folder + "whole.hdr", hdr);
    VelkTest::WriteFile(folder + "cut.hdr", hdr.substr(0, hdr.size() - 3));
    EXPECT_EQ(Load({"whole.hdr", "cut.hdr"}), "");

    EXPECT_EQ(CaptureOutput([&] { render.BindTexture("whole"); }), "");
    EXPECT_EQ(BoundTextureSize(), std::make_pair(16, 2));
    EXPECT_EQ(CaptureOutput([&] { render.BindTexture("cut"); }), "ERROR: Failed to load texture.\n");
    EXPECT_EQ(BoundTexture(), render.m_texture_ids[0]);
}

namespace {

// The read calls this thread has made so far and the bytes they gave
// (/proc/thread-self/io): a reader that takes a file in one piece makes a
// few, one that reads or seeks a byte at a time one per buffer it refills.
struct ThreadReads {
    long long calls = -1;
    long long bytes = -1;
};
ThreadReads ReadsSoFar() {
    ThreadReads reads;
    std::FILE* io = std::fopen("/proc/thread-self/io", "r");
    if (io == nullptr) return reads;
    char name[32];
    long long value = 0;
    while (std::fscanf(io, "%31s %lld", name, &value) == 2) {
        if (std::string(name) == "rchar:") reads.bytes = value;
        if (std::string(name) == "syscr:") reads.calls = value;
    }
    std::fclose(io);
    return reads;
}

// The bytes of a 16 x 16 image of 24-bit texels as stb_image_write writes a
// BMP, and as a PSD of three raw 8-bit channels.
std::string Bmp16() {
    std::string bmp;
    const std::vector<unsigned char> texels(16 * 16 * 3, 0x80);
    stbi_write_bmp_to_func([](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }, &bmp, 16, 16, 3, texels.data());
    return bmp;
}
std::string Psd16() {
    auto u16 = [](int v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; };
    auto u32 = [&u16](int v) { return u16(v >> 16) + u16(v & 0xFFFF); };
    return "8BPS" + u16(1) + std::string(6, '\0') + u16(3) + u32(16) + u32(16) + u16(8) + u16(3) + u32(0) + u32(0) +
           u32(0) + u16(0) + std::string(3 * 16 * 16, '\x80');
}

}  // namespace

// An image file is read whole and once, within its bound, and its checks
// read that copy only as far as stb_image reads it: a short image before a
// hole of gigabytes (a few kB on disk) is refused by its size, unread; an
// image before a hole within the bound, an HDR image that ends after a
// megabyte of zero counts within a run-length coded row, the start of a
// JPEG before a hole, a JPEG without its end before one, and a JPEG with a
// megabyte of empty comments each load or fail as stb_image has them, in a
// few read calls each time the file is read, where a reader that read or
// sought a byte at a time made one a buffer (thousands to millions).
TEST_F(TextureFiles, HostileImageFilesAreReadOnceWithinTheBoundAndCheckedAsTheDecoderReads) {
    ASSERT_GE(ReadsSoFar().calls, 0) << "no /proc/thread-self/io";
    const std::vector<std::string> jpeg = GreyJpegParts();
    std::string whole_jpeg, unended_jpeg;
    for (std::size_t i = 0; i < jpeg.size(); ++i) {
        whole_jpeg += jpeg[i];
        if (i + 1 < jpeg.size()) unended_jpeg += jpeg[i];
    }
    std::string comments;
    for (int i = 0; i < (1 << 18); ++i) comments += std::string("\xff\xfe\x00\x02", 4);
    const std::string hdr_row = std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 16\n") +
                                std::string("\x02\x02\x00\x10", 4);
    const std::uintmax_t hole = std::uintmax_t{64} << 20;
    const std::string failed = "ERROR: Failed to load texture.\n";
    const struct {
        std::string name;
        std::string bytes;
        std::uintmax_t size;  // the file's size, past its bytes a hole; 0: its bytes
        std::string load;     // what loading it prints
        std::string use;      // what its first use prints
        std::pair<GLint, GLint> texels;
    } cases[] = {
        {"bmp_4gib.bmp", Bmp16(), std::uintmax_t{4} << 30,
         "Texture Resources/Textures/bmp_4gib.bmp: larger than 167772160 bytes\n" + failed, "", {0, 0}},
        {"bmp_hole.bmp", Bmp16(), hole, "", "", {16, 16}},
        {"psd_hole.psd", Psd16(), hole, "", "", {16, 16}},
        {"hdr_row.hdr", hdr_row, hdr_row.size() + (1 << 20), "", failed, {0, 0}},
        {"jpeg_start.jpg", "\xff\xd8", hole, failed, "", {0, 0}},
        {"jpeg_unended.jpg", unended_jpeg, hole, "", failed, {0, 0}},
        {"jpeg_comments.jpg", "\xff\xd8" + comments + whole_jpeg.substr(2), 0, "", "", {16, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VelkTest::WriteFile(folder + c.name, c.bytes);
        if (c.size > 0) std::filesystem::resize_file(folder + c.name, c.size);
        const ThreadReads before = ReadsSoFar();
        EXPECT_EQ(Load({c.name}), c.load);
        const std::string key = c.name.substr(0, c.name.find('.'));
        const bool loaded = render.m_textures.count(key) != 0;
        EXPECT_EQ(loaded, c.load.empty());
        if (loaded) {
            EXPECT_EQ(CaptureOutput([&] { render.BindTexture(key); }), c.use);
            EXPECT_EQ(BoundTexture(), c.texels.first > 0 ? render.m_texture_ids[1] : render.m_texture_ids[0]);
            if (c.texels.first > 0) {
                EXPECT_EQ(BoundTextureSize(), c.texels);
            }
        }
        // first.png and the image, each read at the load and at the first use;
        // a file past the bound not at all.
        const ThreadReads after = ReadsSoFar();
        EXPECT_LE(after.calls - before.calls, 16);
        const std::uintmax_t file = std::max<std::uintmax_t>(c.size, c.bytes.size());
        EXPECT_LE(after.bytes - before.bytes, (file > kMaxImageFileBytes ? 0 : 2 * file) + (1 << 16));
        std::filesystem::remove(folder + c.name);
    }
}

// Only the formats the game's images come in are decoded: a PNM image (a grey
// 2 x 2 PGM) is refused at the load, as a file that is no image is.
TEST_F(TextureFiles, ImagesOfAFormatTheGameDoesNotUseAreRefused) {
    VelkTest::WriteFile(folder + "grey.pgm", std::string("P5\n2 2\n255\n\x10\x20\x30\x40", 15));
    EXPECT_EQ(Load({"grey.pgm"}), "ERROR: Failed to load texture.\n");
    EXPECT_EQ(render.m_textures, (std::map<std::string, std::uint32_t>{{"first", 0}}));
}

// Images are read when first used, from the folder the store was loaded in,
// and again after a release; the mipmaps go down to 1 x 1, each level the
// rounded 2 x 2 average of the one above; an image that can no longer be
// decoded binds the first texture.
TEST(TextureStore, ImagesUploadOnFirstUseWithEveryMipLevel) {
    VelkTest::TestGLContext gl;
    ASSERT_TRUE(gl.ok());
    GameObjFactory factory;
    RenderSystem render;
    const std::string dir = VelkTest::MakeTempDir("textures");
    std::filesystem::create_directories(dir + "/Resources/Textures");
    // 4 x 2 texels: red 0, 100, 200, 255 in the left 2 x 2 block, 40 in the right one.
    const unsigned char texels[4 * 2 * 4] = {0,   0, 0, 255, 100, 0, 0, 255, 40, 0, 0, 255, 40, 0, 0, 255,
                                             200, 0, 0, 255, 255, 0, 0, 255, 40, 0, 0, 255, 40, 0, 0, 255};
    ASSERT_TRUE(stbi_write_png((dir + "/Resources/Textures/block.png").c_str(), 4, 2, 4, texels, 16));
    std::filesystem::copy_file("Resources/Textures/yellow.png", dir + "/Resources/Textures/first.png");
    std::filesystem::copy_file("Resources/Textures/yellow.png", dir + "/Resources/Textures/gone.png");
    const std::filesystem::path data = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    render.m_texture_paths = {"Resources/Textures/first.png", "Resources/Textures/block.png",
                              "Resources/Textures/gone.png"};
    EXPECT_EQ(CaptureOutput([&] { render.LoadTexture(); }), "");
    std::filesystem::current_path(data);
    std::filesystem::remove(dir + "/Resources/Textures/gone.png");

    auto level_width = [](int level) {
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        return width;
    };
    glBindTexture(GL_TEXTURE_2D, render.m_texture_ids[1]);
    EXPECT_EQ(level_width(0), 0);  // nothing uploaded yet
    EXPECT_EQ(render.m_texture_bytes, 0u);

    render.BindTexture("block");
    EXPECT_EQ(level_width(0), 4);
    EXPECT_EQ(level_width(1), 2);
    EXPECT_EQ(level_width(2), 1);
    unsigned char level1[2 * 1 * 4] = {}, level2[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1);
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, level2);
    EXPECT_EQ(level1[0], 139);  // (0 + 100 + 200 + 255 + 2) / 4
    EXPECT_EQ(level1[4], 40);
    EXPECT_EQ(level2[0], 90);  // (139 + 40 + 1) / 2, a 2 x 1 level halved
    EXPECT_EQ(level2[3], 255);
    EXPECT_GT(render.m_texture_bytes, 0u);

    // Released (as a new scene does), then read again on the next use.
    render.ReleaseTextures();
    EXPECT_EQ(render.m_texture_bytes, 0u);
    glBindTexture(GL_TEXTURE_2D, render.m_texture_ids[1]);
    EXPECT_EQ(level_width(0), 0);
    render.BindTexture("block");
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1);
    EXPECT_EQ(level1[0], 139);

    const std::string output = CaptureOutput([&] { render.BindTexture("gone"); });
    EXPECT_EQ(output, "ERROR: Failed to load texture.\n");
    EXPECT_EQ(BoundTexture(), render.m_texture_ids[0]);
    EXPECT_EQ(level_width(0), 8);  // the first texture (8 x 8), uploaded on this use
}

TEST(TextureStore, EmptyPathListBindsNoTexture) {
    VelkTest::TestGLContext gl;
    ASSERT_TRUE(gl.ok());
    GameObjFactory factory;
    RenderSystem render;
    render.LoadTexture();
    glBindTexture(GL_TEXTURE_2D, 0);
    render.BindTexture("default");
    GLint name = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    EXPECT_EQ(name, 0);
}

// The font is whatever file FreeType opens, at any size: the shipped font, and
// the same with a hole to 65 MiB after it (a few kB more on disk).
TEST(Glyphs, ShippedFontGivesCharactersZeroTo127WhateverTheFileSize) {
    VelkTest::TestGLContext gl;
    ASSERT_TRUE(gl.ok());
    GameObjFactory factory;
    const std::string shipped = ShippedSettings().font_path;
    const std::string sparse = VelkTest::MakeTempDir("fonts") + "/sparse.ttf";
    std::filesystem::copy_file(shipped, sparse);
    std::filesystem::resize_file(sparse, std::uintmax_t{65} << 20);  // a hole: nothing on disk
    for (const std::string& path : {shipped, sparse}) {
        SCOPED_TRACE(path);
        RenderSystem render;
        GraphicsSettings settings = ShippedSettings();
        settings.font_path = path;
        render.ApplySettings(settings);
        const std::string output = CaptureOutput([&] { render.InitFont(); render.LoadFontGlyphs(); });
        EXPECT_EQ(output, "");
        EXPECT_EQ(render.m_glyphs.size(), 128u);
        const Glyph& a = render.m_glyphs.at('A');
        EXPECT_GT(a.size_x, 20);
        EXPECT_GT(a.size_y, 30);  // about 48 pixels high
        EXPECT_LT(a.size_y, 48);
        EXPECT_GT(a.advance >> 6, 20u);
        EXPECT_TRUE(glIsTexture(a.texture));
        const Glyph& space = render.m_glyphs.at(' ');
        EXPECT_EQ(space.size_x, 0);
        EXPECT_GT(space.advance, 0u);
    }
}

// A font that cannot be opened gives its failure line once and every glyph's.
// A path that is no regular file (a FIFO, whose open would wait for a writer)
// is named first and never opened; a missing font has the failure line alone.
TEST(Glyphs, FontThatCannotBeOpenedReportsOnceAndEveryGlyph) {
    VelkTest::TestGLContext gl;
    ASSERT_TRUE(gl.ok());
    GameObjFactory factory;
    const std::string dir = VelkTest::MakeTempDir("fonts");
    const std::string fifo = dir + "/fifo.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string report;
    } cases[] = {
        {"Resources/Fonts/missing.ttf", ""},
        {fifo, "Font file " + fifo + ": not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RenderSystem render;
        GraphicsSettings settings = ShippedSettings();
        settings.font_path = c.path;
        render.ApplySettings(settings);
        VelkTest::FifoWatchdog watchdog(fifo, 5.0);
        const std::string output = CaptureOutput([&] { render.InitFont(); render.LoadFontGlyphs(); });
        EXPECT_FALSE(watchdog.Release()) << "the open waited for a writer";
        std::string expected = c.report + "ERROR: Failed to load font \n";
        for (int i = 0; i < 128; ++i) expected += "ERROR: Failed to load glyph\n";
        EXPECT_EQ(output, expected);
        EXPECT_TRUE(render.m_glyphs.empty());
    }
}

TEST(RenderSystemStartUp, TexturesLoadBeforeTheGlyphs) {
    VelkTest::TestGLContext gl;
    ASSERT_TRUE(gl.ok());
    GameObjFactory factory;
    GraphicsSettings settings = ShippedSettings();
    settings.font_path = "Resources/Fonts/missing.ttf";
    settings.texture_paths = {"Resources/Textures/missing.png"};
    const std::string path = VelkTest::MakeTempDir("graphics") + "/graphics.json";
    WriteGraphicsSettings(path, settings);
    auto render = std::make_unique<RenderSystem>();
    render->m_settings_path = path;
    const std::string output = CaptureOutput([&] { render->Initialize(); });
    const std::size_t font = output.find("ERROR: Failed to load font");
    const std::size_t texture = output.find("ERROR: Failed to load texture.");
    const std::size_t glyph = output.find("ERROR: Failed to load glyph");
    ASSERT_NE(glyph, std::string::npos);
    EXPECT_LT(font, texture);
    EXPECT_LT(texture, glyph);
}

TEST(RenderSystemStartUp, ShippedSettingsBuildEverythingWithoutAComplaint) {
    VelkTest::TestGLContext gl;
    ASSERT_TRUE(gl.ok());
    GameObjFactory factory;
    GameObjFactory::RegisterComponent<Transform>("Transform");
    GameObjFactory::RegisterComponent<Camera>("Camera");
    GameObjFactory::RegisterComponent<iModel>("iModel");
    GameObjFactory::RegisterComponent<Light>("Light");
    auto render = std::make_unique<RenderSystem>();
    const std::string output = CaptureOutput([&] { render->Initialize(); });
    EXPECT_EQ(output, "Init RenderSystem\n");
    for (const ShaderEntry* entry : {&render->m_default_shader, &render->m_font_shader, &render->m_instance_shader,
                                     &render->m_light_shader})
        EXPECT_TRUE(Linked(entry->program)) << entry->vertex_path;
    EXPECT_EQ(render->m_textures.count("default"), 1u);
    EXPECT_EQ(render->m_textures.count("yellow"), 1u);
    EXPECT_EQ(render->m_textures.count("Crosshair"), 1u);
    EXPECT_EQ(render->m_glyphs.size(), 128u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_NE(render->m_camera_manager, nullptr);

    // View 1303.5 units back; 45 degrees at 16:9 without a window system.
    EXPECT_FLOAT_EQ(render->m_view[3][2], -1303.5f);
    EXPECT_FLOAT_EQ(render->m_projection[1][1], 1.0f / std::tan(3.14159265f / 8.0f));
    EXPECT_FLOAT_EQ(render->m_projection[0][0], render->m_projection[1][1] * 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(render->m_projection[2][3], -1.0f);

    // Shutdown after the context is gone makes no GL call.
    gl.MakeNoneCurrent();
    render.reset();
}
