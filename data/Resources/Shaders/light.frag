#version 330 core
// Lit sprites: the texture tinted by its colour, lit by up to MAX_LIGHTS
// point lights with ambient, diffuse and specular terms.
#define MAX_LIGHTS 32

struct Material {
    vec3 specular;
    float shine;
};

struct PointLight {
    vec3 position;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float ambientStr;
    float diffuseStr;
    float specularStr;
};

in vec2 TexCoord;
in vec3 FragPos;
out vec4 FragColour;

uniform sampler2D spriteTexture;
uniform vec4 ourColour;
uniform vec3 viewPos;
uniform Material material;
uniform PointLight lights[MAX_LIGHTS];
uniform int size;

// Lights stand this far in front of the sprite plane, so that the diffuse
// term falls off with the distance across the plane.
const float LIGHT_HEIGHT = 150.0;

void main()
{
    vec4 base = texture(spriteTexture, TexCoord) * ourColour;
    int count = min(size, MAX_LIGHTS);
    if (count <= 0) {
        // An unlit scene shows its sprites as they are.
        FragColour = base;
        return;
    }
    vec3 normal = vec3(0.0, 0.0, 1.0);
    // viewPos is the view translation: the eye sits at its negation.
    vec3 viewDir = normalize(-viewPos - FragPos);
    vec3 lit = vec3(0.0);
    vec3 shine = vec3(0.0);
    for (int i = 0; i < count; ++i) {
        vec3 toLight = lights[i].position + vec3(0.0, 0.0, LIGHT_HEIGHT) - FragPos;
        vec3 lightDir = normalize(toLight);
        float dist = length(toLight.xy);
        float attenuation = 1.0 / (1.0 + 0.0005 * dist + 0.000005 * dist * dist);
        float diff = max(dot(normal, lightDir), 0.0);
        vec3 halfway = normalize(lightDir + viewDir);
        float spec = pow(max(dot(normal, halfway), 0.0), material.shine);
        lit += lights[i].ambient * lights[i].ambientStr;
        lit += lights[i].diffuse * lights[i].diffuseStr * diff * attenuation;
        shine += lights[i].specular * lights[i].specularStr * material.specular * spec * attenuation;
    }
    FragColour = vec4(base.rgb * lit + shine * base.a, base.a);
}
