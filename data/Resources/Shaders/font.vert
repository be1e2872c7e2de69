#version 330 core
// Text: glyph quads in world coordinates.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoord;
// With the glyph layers: the glyph's bitmap width and height in pixels and
// its layer.
layout(location = 2) in vec3 aGlyph;

uniform mat4 view;
uniform mat4 ratio;

out vec2 TexCoord;
flat out vec3 Glyph;

void main()
{
    gl_Position = ratio * view * vec4(aPos, 1.0);
    TexCoord = aTexCoord;
    Glyph = aGlyph;
}
