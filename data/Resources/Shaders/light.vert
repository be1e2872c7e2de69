#version 330 core
// Lit sprites: placed like the default sprites; the world position of the
// fragment is passed on for the lighting.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoord;

uniform mat4 translate;
uniform mat4 rotate;
uniform mat4 scale;
uniform mat4 view;
uniform mat4 ratio;

out vec2 TexCoord;
out vec3 FragPos;

void main()
{
    vec4 world = translate * rotate * scale * vec4(aPos, 1.0);
    gl_Position = ratio * view * world;
    FragPos = world.xyz;
    TexCoord = aTexCoord;
}
