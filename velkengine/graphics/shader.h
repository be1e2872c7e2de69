// Shader: builds one GL program from a vertex shader file and a fragment
// shader file. The render system builds its four programs this way once at
// start-up and keeps only the program names; programs are never deleted.
// Failures are reported on the console and never stop the start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace VelkEngine {

class Shader {
public:
    // Reads both files, compiles and links; m_program holds the program name
    // afterwards, or 0 when the program did not link (each failure is printed
    // with the GL info log, then one line naming both files). Needs a current
    // GL context.
    Shader(const char* vertex_path, const char* fragment_path);

    std::uint32_t m_program = 0;
};

// The two source texts of a program as read from their files.
struct ShaderSources {
    std::string vertex;
    std::string fragment;
    bool read = false;  // both files taken whole
};

// The largest shader file read: the shipped ones are a few kB.
constexpr std::size_t kMaxShaderFileBytes = std::size_t{1} << 20;

// Reads both files (vertex first) as the data files are read: a file that is
// not a regular file or is larger than kMaxShaderFileBytes is refused, with
// a line naming its path and why ("Shader file PATH: WHY"); a missing file
// has no line of its own. When either is missing or refused, prints
// "Error: Shader file not successfully read." and returns both texts empty.
ShaderSources ReadShaderSources(const char* vertex_path, const char* fragment_path);

// Builds, without a word on the console, a program of two shader files (a
// fragment shader that writes nothing when fragment_path is null). 0 when a
// file cannot be read or the program does not link.
std::uint32_t BuildQuietProgram(const char* vertex_path, const char* fragment_path);

// Builds, without a word on the console, a program of the vertex shader file
// and a fragment shader that writes nothing: it covers exactly the pixels
// that any program of that vertex shader covers, at no shading cost. 0 when
// the file cannot be read or the program does not link.
std::uint32_t BuildCoverageProgram(const char* vertex_path);

}  // namespace VelkEngine

#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace VelkEngine {

// The seven uniforms of one light, in upload order, and the full name of one
// of them: "lights[" + index + "]" + suffix.
constexpr int kLightFieldCount = 7;
extern const char* const kLightFieldSuffixes[kLightFieldCount];
std::string LightUniformName(int index, int field);

// The locations of the uniforms the render system sets on one program, looked
// up by name once, when the program is built (its uniforms do not move after
// linking). A uniform the program does not declare has location -1, and
// setting it does nothing.
struct UniformLocations {
    int view = -1;
    int ratio = -1;
    int our_colour = -1;
    int view_pos = -1;
    int translate = -1;
    int rotate = -1;
    int scale = -1;
    int material_specular = -1;
    int material_shine = -1;
    int size = -1;
    int text_colour = -1;
    int layered = -1;  // text drawn from the glyph layers
    // The switch and per-instance inputs of batched quads: many quads of one
    // texture, program and colour placed by instance attributes in one draw.
    int batched = -1;
    int batch_translate_attribute = -1;
    std::vector<std::array<int, kLightFieldCount>> lights;  // per light index
};

// Looks up every location of program, light uniforms for light_count lights.
UniformLocations FindUniformLocations(std::uint32_t program, int light_count);

// The location of a uniform of program by name (-1 when it has none).
int UniformLocation(std::uint32_t program, const char* name);

// Uniform setters by location on the current program (-1 does nothing).
void SetUniform(int location, const glm::mat4& value);
void SetUniform(int location, const glm::vec4& value);
void SetUniform(int location, const glm::vec3& value);
void SetUniform(int location, float value);
void SetUniform(int location, int value);

// Uniform setter by name: looks the location up in program (which must be
// current) and sets it. Used outside the frame (start-up).
template <typename T>
void SetUniform(std::uint32_t program, const char* name, const T& value) {
    SetUniform(UniformLocation(program, name), value);
}

}  // namespace VelkEngine
