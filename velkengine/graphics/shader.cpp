#include "graphics/shader.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>
#include <utility>

#include "core/files.h"

namespace VelkEngine {

namespace {

// The size of the buffer that receives a GL info log (511 characters and a zero).
constexpr GLsizei kInfoLogSize = 512;

// Compiles one shader object from text; prints failure_text and the log when
// compilation fails (nothing when failure_text is null). Returns the shader
// name either way.
GLuint CompileStage(GLenum stage, const std::string& text, const char* failure_text) {
    const GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0 && failure_text != nullptr) {
        char log[kInfoLogSize] = {};
        glGetShaderInfoLog(shader, kInfoLogSize, nullptr, log);
        std::printf("%s%s\n", failure_text, log);
    }
    return shader;
}

// Compiles both stages and links them into a new program; the stage objects
// are deleted afterwards. With report set, every failure prints its line and
// the GL log. Sets linked to whether the link succeeded.
GLuint LinkProgram(const std::string& vertex_text, const std::string& fragment_text, bool report, bool& linked) {
    const GLuint vertex =
        CompileStage(GL_VERTEX_SHADER, vertex_text, report ? "Error: Vertex shader compilation failed." : nullptr);
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragment_text,
                                         report ? "Error: Fragment shader compilation failed." : nullptr);

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    linked = ok != 0;
    if (!linked && report) {
        char log[kInfoLogSize] = {};
        glGetProgramInfoLog(program, kInfoLogSize, nullptr, log);
        std::printf("Error: Shader program linking failed.%s\n", log);
    }

    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

}  // namespace

ShaderSources ReadShaderSources(const char* vertex_path, const char* fragment_path) {
    // Both files are taken before either text is used; a file that is no
    // data file (not a regular file, too large) is named, one missing or
    // unreadable told by the read line alone, and both texts stay empty.
    ShaderSources sources;
    bool refused = false;
    const std::pair<const char*, std::string*> files[] = {{vertex_path, &sources.vertex},
                                                          {fragment_path, &sources.fragment}};
    for (const auto& [path, text] : files) {
        if (ReportFileProblem("Shader file", path, ReadBoundedFile(path, kMaxShaderFileBytes, *text))) refused = true;
    }
    if (refused) {
        sources.vertex.clear();
        sources.fragment.clear();
        std::printf("Error: Shader file not successfully read.\n");
        return sources;
    }
    sources.read = true;
    return sources;
}

Shader::Shader(const char* vertex_path, const char* fragment_path) {
    const ShaderSources sources = ReadShaderSources(vertex_path, fragment_path);
    bool linked = false;
    m_program = LinkProgram(sources.vertex, sources.fragment, true, linked);
    if (linked) return;
    // A program that did not link is not kept: made current, it would leave
    // the program before it in use, and every draw meant for it would draw
    // with that program's last placement instead (a whole-window quad per
    // sprite). Draws without a program are skipped.
    glDeleteProgram(m_program);
    m_program = 0;
    std::printf("Shader program of %s and %s did not build: it is not used\n", vertex_path, fragment_path);
}

std::uint32_t BuildQuietProgram(const char* vertex_path, const char* fragment_path) {
    std::string vertex_text;
    if (!ReadBoundedFile(vertex_path, kMaxShaderFileBytes, vertex_text).empty()) return 0;
    std::string fragment_text = "#version 330 core\nvoid main()\n{\n}\n";
    if (fragment_path != nullptr && !ReadBoundedFile(fragment_path, kMaxShaderFileBytes, fragment_text).empty())
        return 0;
    bool linked = false;
    const GLuint program = LinkProgram(vertex_text, fragment_text, false, linked);
    if (linked) return program;
    glDeleteProgram(program);
    return 0;
}

std::uint32_t BuildCoverageProgram(const char* vertex_path) { return BuildQuietProgram(vertex_path, nullptr); }

}  // namespace VelkEngine

namespace VelkEngine {

const char* const kLightFieldSuffixes[kLightFieldCount] = {
    "].position", "].ambient", "].diffuse", "].specular", "].ambientStr", "].diffuseStr", "].specularStr",
};

std::string LightUniformName(int index, int field) {
    return "lights[" + std::to_string(index) + kLightFieldSuffixes[field];
}

UniformLocations FindUniformLocations(std::uint32_t program, int light_count) {
    UniformLocations at;
    auto find = [program](const char* name) { return glGetUniformLocation(program, name); };
    at.view = find("view");
    at.ratio = find("ratio");
    at.our_colour = find("ourColour");
    at.view_pos = find("viewPos");
    at.translate = find("translate");
    at.rotate = find("rotate");
    at.scale = find("scale");
    at.material_specular = find("material.specular");
    at.material_shine = find("material.shine");
    at.size = find("size");
    at.text_colour = find("textColour");
    at.layered = find("layered");
    at.batched = find("batched");
    at.batch_translate_attribute = glGetAttribLocation(program, "batchTranslate");
    at.lights.resize(static_cast<std::size_t>(light_count));
    for (int i = 0; i < light_count; ++i)
        for (int field = 0; field < kLightFieldCount; ++field)
            at.lights[static_cast<std::size_t>(i)][static_cast<std::size_t>(field)] =
                find(LightUniformName(i, field).c_str());
    return at;
}

int UniformLocation(std::uint32_t program, const char* name) { return glGetUniformLocation(program, name); }

void SetUniform(int location, const glm::mat4& value) { glUniformMatrix4fv(location, 1, GL_FALSE, &value[0][0]); }

void SetUniform(int location, const glm::vec4& value) {
    glUniform4f(location, value.x, value.y, value.z, value.w);
}

void SetUniform(int location, const glm::vec3& value) { glUniform3f(location, value.x, value.y, value.z); }

void SetUniform(int location, float value) { glUniform1f(location, value); }

void SetUniform(int location, int value) { glUniform1i(location, value); }

}  // namespace VelkEngine
