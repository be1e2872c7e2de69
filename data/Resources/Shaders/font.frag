#version 330 core
// Text: the glyph's coverage (red channel) as the alpha of the text colour.
in vec2 TexCoord;
flat in vec3 Glyph;
out vec4 FragColour;

uniform sampler2D glyph;
uniform vec4 textColour;

// The glyph layers: every glyph's bitmap in the corner of a layer of
// layerSize x layerSize texels (a power of two), its last column and row
// repeated to the layer's edges. The texel position u * width, v * height
// is the one the glyph's own texture gives, and scaling it by a power of
// two is exact, so the filtered coverage equals the glyph texture's.
uniform bool layered;
uniform sampler2DArray glyphLayers;
uniform float layerSize;

void main()
{
    float coverage;
    if (layered)
        coverage = texture(glyphLayers, vec3(TexCoord * Glyph.xy / layerSize, Glyph.z)).r;
    else
        coverage = texture(glyph, TexCoord).r;
    FragColour = vec4(textColour.rgb, textColour.a * coverage);
}
