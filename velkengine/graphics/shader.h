// Shader: builds one GL program from a vertex shader file and a fragment
// shader file. The render system builds its four programs this way once at
// start-up and keeps only the program names; programs are never deleted.
// Failures are reported on the console and never stop the start-up.
#pragma once

#include <cstdint>
#include <string>

namespace VelkEngine {

class Shader {
public:
    // Reads both files, compiles and links; m_program holds the program name
    // afterwards, also when a step failed (the failure is printed with the
    // GL info log). Needs a current GL context.
    Shader(const char* vertex_path, const char* fragment_path);

    std::uint32_t m_program = 0;
};

// The two source texts of a program as read from their files.
struct ShaderSources {
    std::string vertex;
    std::string fragment;
    bool read = false;  // both files opened, copied and closed
};

// Opens both files (vertex first) before reading either; when either cannot
// be opened or read, prints "Error: Shader file not successfully read." and
// returns the texts as far as they were taken (both empty when a file cannot
// be opened).
ShaderSources ReadShaderSources(const char* vertex_path, const char* fragment_path);

}  // namespace VelkEngine

#include <glm/glm.hpp>

namespace VelkEngine {

// Uniform setters of the render system: each looks the location up by name
// in program (which must be current) and sets it; a name the program does not
// declare has location -1 and the set does nothing.
void SetUniform(std::uint32_t program, const char* name, const glm::mat4& value);
void SetUniform(std::uint32_t program, const char* name, const glm::vec4& value);
void SetUniform(std::uint32_t program, const char* name, const glm::vec3& value);
void SetUniform(std::uint32_t program, const char* name, float value);
void SetUniform(std::uint32_t program, const char* name, int value);

}  // namespace VelkEngine
