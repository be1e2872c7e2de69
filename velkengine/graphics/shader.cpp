#include "graphics/shader.h"

#include <GL/glew.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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
    ShaderSources sources;
    std::ifstream vertex_file;
    std::ifstream fragment_file;
    vertex_file.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    fragment_file.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    try {
        vertex_file.open(vertex_path);
        fragment_file.open(fragment_path);
        std::stringstream vertex_stream;
        std::stringstream fragment_stream;
        vertex_stream << vertex_file.rdbuf();
        fragment_stream << fragment_file.rdbuf();
        vertex_file.close();
        fragment_file.close();
        sources.vertex = vertex_stream.str();
        sources.fragment = fragment_stream.str();
        sources.read = true;
    } catch (const std::ios_base::failure&) {
        std::printf("Error: Shader file not successfully read.\n");
    }
    return sources;
}

Shader::Shader(const char* vertex_path, const char* fragment_path) {
    const ShaderSources sources = ReadShaderSources(vertex_path, fragment_path);
    bool linked = false;
    m_program = LinkProgram(sources.vertex, sources.fragment, true, linked);
}

std::uint32_t BuildQuietProgram(const char* vertex_path, const char* fragment_path) {
    std::ifstream vertex_file(vertex_path);
    if (!vertex_file) return 0;
    std::stringstream vertex_text;
    vertex_text << vertex_file.rdbuf();
    std::string fragment_text = "#version 330 core\nvoid main()\n{\n}\n";
    if (fragment_path != nullptr) {
        std::ifstream fragment_file(fragment_path);
        if (!fragment_file) return 0;
        std::stringstream text;
        text << fragment_file.rdbuf();
        fragment_text = text.str();
    }
    bool linked = false;
    const GLuint program = LinkProgram(vertex_text.str(), fragment_text, false, linked);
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
