#version 330 core
// The sprite's texture tinted by its colour (alpha included).
in vec2 TexCoord;
out vec4 FragColour;

uniform sampler2D spriteTexture;
uniform vec4 ourColour;

void main()
{
    FragColour = texture(spriteTexture, TexCoord) * ourColour;
}
