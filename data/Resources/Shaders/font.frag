#version 330 core
// Text: the glyph's coverage (red channel) as the alpha of the text colour.
in vec2 TexCoord;
out vec4 FragColour;

uniform sampler2D glyph;
uniform vec4 textColour;

void main()
{
    FragColour = vec4(textColour.rgb, textColour.a * texture(glyph, TexCoord).r);
}
