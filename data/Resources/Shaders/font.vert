#version 330 core
// Text: one glyph quad in world coordinates.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoord;

uniform mat4 view;
uniform mat4 ratio;

out vec2 TexCoord;

void main()
{
    gl_Position = ratio * view * vec4(aPos, 1.0);
    TexCoord = aTexCoord;
}
