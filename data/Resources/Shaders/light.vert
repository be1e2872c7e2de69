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

// Batched quads (many quads of one texture and colour in one instanced draw)
// take their placement from per-instance attributes instead: the
// translation, the upper-left block of the rotation (columns 0 and 1), and
// the scale with the rotation's z entry in w. The matrices rebuilt from them
// equal those a single draw uploads.
uniform bool batched;
layout(location = 6) in vec3 batchTranslate;
layout(location = 7) in vec4 batchRotate;
layout(location = 8) in vec4 batchScale;

out vec2 TexCoord;
out vec3 FragPos;

void main()
{
    mat4 placeT = translate;
    mat4 placeR = rotate;
    mat4 placeS = scale;
    if (batched) {
        placeT = mat4(vec4(1.0, 0.0, 0.0, 0.0), vec4(0.0, 1.0, 0.0, 0.0), vec4(0.0, 0.0, 1.0, 0.0),
                      vec4(batchTranslate, 1.0));
        placeR = mat4(vec4(batchRotate.xy, 0.0, 0.0), vec4(batchRotate.zw, 0.0, 0.0),
                      vec4(0.0, 0.0, batchScale.w, 0.0), vec4(0.0, 0.0, 0.0, 1.0));
        placeS = mat4(vec4(batchScale.x, 0.0, 0.0, 0.0), vec4(0.0, batchScale.y, 0.0, 0.0),
                      vec4(0.0, 0.0, batchScale.z, 0.0), vec4(0.0, 0.0, 0.0, 1.0));
    }
    vec4 world = placeT * placeR * placeS * vec4(aPos, 1.0);
    gl_Position = ratio * view * world;
    FragPos = world.xyz;
    TexCoord = aTexCoord;
}
