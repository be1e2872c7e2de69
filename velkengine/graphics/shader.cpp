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
// compilation fails. Returns the shader name either way.
GLuint CompileStage(GLenum stage, const std::string& text, const char* failure_text) {
    const GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[kInfoLogSize] = {};
        glGetShaderInfoLog(shader, kInfoLogSize, nullptr, log);
        std::printf("%s%s\n", failure_text, log);
    }
    return shader;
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

    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, sources.vertex, "Error: Vertex shader compilation failed.");
    const GLuint fragment =
        CompileStage(GL_FRAGMENT_SHADER, sources.fragment, "Error: Fragment shader compilation failed.");

    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[kInfoLogSize] = {};
        glGetProgramInfoLog(m_program, kInfoLogSize, nullptr, log);
        std::printf("Error: Shader program linking failed.%s\n", log);
    }

    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

std::uint32_t BuildCoverageProgram(const char* vertex_path) {
    std::ifstream file(vertex_path);
    if (!file) return 0;
    std::stringstream text;
    text << file.rdbuf();
    const std::string vertex_text = text.str();
    const char* vertex_source = vertex_text.c_str();
    const char* fragment_source = "#version 330 core\nvoid main()\n{\n}\n";
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(vertex, 1, &vertex_source, nullptr);
    glCompileShader(vertex);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(fragment, 1, &fragment_source, nullptr);
    glCompileShader(fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        glDeleteProgram(program);
        program = 0;
    }
    return program;
}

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
