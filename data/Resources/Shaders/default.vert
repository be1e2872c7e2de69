#version 330 core
// Sprites, lines and the crosshair: the unit quad placed by its own
// translate * rotate * scale, then viewed and projected.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoord;

uniform mat4 translate;
uniform mat4 rotate;
uniform mat4 scale;
uniform mat4 view;
uniform mat4 ratio;

out vec2 TexCoord;

void main()
{
    gl_Position = ratio * view * translate * rotate * scale * vec4(aPos, 1.0);
    TexCoord = aTexCoord;
}
