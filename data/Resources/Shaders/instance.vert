#version 330 core
// Instanced particles: one model matrix per instance (attributes 2 to 5).
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in mat4 instanceMatrix;

uniform mat4 view;
uniform mat4 ratio;

out vec2 TexCoord;
out vec3 FragPos;

void main()
{
    vec4 world = instanceMatrix * vec4(aPos, 1.0);
    gl_Position = ratio * view * world;
    FragPos = world.xyz;
    TexCoord = aTexCoord;
}
