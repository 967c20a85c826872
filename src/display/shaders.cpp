/*
 * Holds shader texts that serve both stages: VERTEX picks the vertex half, and further defines
 * switch features on. VARYING and MAX_LIGHTS must be defined before the text that names them. For
 * a sunlit scene kShadowCaster fills a depth map, kGroundLight turns that into a texture of light
 * on the ground, and kSurface reads one or the other. kSunlight has no main; it goes ahead of the
 * sources that call sunlightAt, since GLSL wants a function declared before its use. Uniform names
 * and attribute locations are shared with the C++ side, so both must change together.
 */
#include "display/shaders.h"

namespace display::shaders {

const std::string_view kSurface = R"glsl(
VARYING vec4 shaded;  // The colour out of the sun, and the coverage.
VARYING vec3 shadowPlace;
#ifdef GROUND
VARYING vec3 patchChange;  // What a patch multiplies the colour by.
VARYING vec3 albedo;
#ifndef NO_POINT_LIGHTS
VARYING vec3 place;
#endif
VARYING float sunFacing;
#else
VARYING vec3 albedo;
VARYING vec3 facing;  // The sun, the eye, and the strength of the rim.
#endif
#if defined(GROUND) || defined(TEXTURED)
VARYING vec2 uv;
#endif

uniform int lightCount;
uniform vec4 lightPlaces[MAX_LIGHTS];  // With 1 / range squared.
uniform vec4 lightColors[MAX_LIGHTS];

vec3 pointLight(int index, vec3 toLight) {
    float nearness = max(1.0 - dot(toLight, toLight) * lightPlaces[index].w, 0.0);
    return lightColors[index].rgb * nearness * nearness;
}

#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texel;
layout(location = 3) in vec4 color;
layout(location = 4) in vec4 extra;
uniform mat4 worldToClip, worldToShadow;
uniform vec3 eye, toSun, ambientColor, bounceColor, skyColor;
uniform vec2 fog;  // Its start, and 1 / its depth.

void main() {
    gl_Position = worldToClip * vec4(position, 1.0);
    vec3 outward = normalize(normal);
    float clearness = 1.0 - clamp((gl_Position.w - fog.x) * fog.y, 0.0, 1.0);
    vec3 light = mix(bounceColor, ambientColor, outward.y * 0.5 + 0.5);
    albedo = color.rgb * clearness;
#ifdef GROUND
    // Shadows are cast by back faces. Sinking the ground a little closes the seam of light where those meet it.
    shadowPlace = (worldToShadow * vec4(position - toSun * 0.03, 1.0)).xyz;
    patchChange = (extra.rgb + 0.002) / (color.rgb + 0.002);
#ifndef NO_POINT_LIGHTS
    place = position;
#endif
    sunFacing = dot(outward, toSun);
    vec3 emitted = vec3(0.0);
#else
    shadowPlace = (worldToShadow * vec4(position + outward * 0.05, 1.0)).xyz;
#ifndef NO_POINT_LIGHTS
    for (int index = 0; index < lightCount; ++index) {
        vec3 toLight = lightPlaces[index].xyz - position;
        light += pointLight(index, toLight) * clamp(dot(outward, normalize(toLight)) + 0.5, 0.0, 1.0);
    }
#endif
    float rim = extra.a * clearness * clamp(outward.y * 1.5 + 0.7, 0.0, 1.0);
    facing = vec3(dot(outward, toSun), dot(outward, normalize(eye - position)), rim);
    vec3 emitted = extra.rgb * clearness;
#endif
    shaded = vec4(albedo * light + emitted + skyColor * (1.0 - clearness) * color.a, color.a);
#if defined(GROUND) || defined(TEXTURED)
    uv = texel;
#endif
}
#else
uniform sampler2D mainTexture, secondTexture;
uniform vec3 sunColor, rimColor;
uniform float blend;
out vec4 result;

float ramp(float from, float to, float value) { return clamp((value - from) * (1.0 / (to - from)), 0.0, 1.0); }

#ifdef BAKED_SUNLIGHT
// The still ground's sunlight, softened like the shadow map's reads, waits in a texture over the same rectangle.
uniform sampler2D groundLight;
float sunlight() { return texture(groundLight, shadowPlace.xy).r; }
#else
float sunlight() { return sunlightAt(shadowPlace); }
#endif

void main() {
#ifdef GROUND
    vec3 light = sunColor * (ramp(0.05, 0.6, sunFacing) * sunlight());
#ifndef NO_POINT_LIGHTS
    for (int index = 0; index < lightCount; ++index) light += pointLight(index, lightPlaces[index].xyz - place);
#endif
    vec2 noise = texture(mainTexture, uv * 0.125).rg;
    float patchiness = ramp(0.42, 0.43, noise.r) * 0.5 + ramp(0.56, 0.57, noise.r) * 0.5;
    result = vec4((shaded.rgb + albedo * light) * mix(vec3(1.0), patchChange, patchiness) * (0.8 + 0.4 * noise.g), 1.0);
#else
    float bands = ramp(0.06, 0.14, facing.x) * 0.6 + ramp(0.52, 0.6, facing.x) * 0.4;
    float rim = ramp(0.42, 0.22, facing.y) * facing.z;
    result = vec4(shaded.rgb + albedo * sunColor * (bands * sunlight()) + (albedo + 0.3 * shaded.a) * rimColor * rim, shaded.a);
#endif
#ifdef TEXTURED
    result *= mix(texture(mainTexture, uv), texture(secondTexture, uv), blend);
#endif
}
#endif
)glsl";

// The three offsets lie about 1.28 texels from the centre and add up to zero, so the softened edge
// does not shift. Their depth part is zero: place.z is compared unchanged in each read. Two lit
// reads and one dark give 0.67. The guard leaves the vertex stage empty, so that the text can go
// ahead of both stages. A wider circle would also need a larger kSofteningTexels in the shadow
// map's code.
const std::string_view kSunlight = R"glsl(
#ifndef VERTEX
uniform sampler2DShadow shadowMap;
uniform vec2 shadowTexel;

// Three filtered reads around a circle soften the edge as much as four did, and on a processor each read is dear.
float sunlightAt(vec3 place) {
    vec3 up = vec3(shadowTexel * vec2(0.0, 1.28), 0.0);
    vec3 right = vec3(shadowTexel * vec2(1.11, -0.64), 0.0);
    vec3 left = vec3(shadowTexel * vec2(-1.11, -0.64), 0.0);
    return (texture(shadowMap, place + up) + texture(shadowMap, place + right) + texture(shadowMap, place + left)) *
           (1.0 / 3.0);
}
#endif
)glsl";

// The first form also fills a depth texture, which AGAIN reads to find the ground without drawing
// its meshes again. That depth serves directly as the one to compare, because worldToShadow maps
// clip space to the same 0 to 1 range. gl_FragCoord lies at texel centres, so column 100 of 2048
// reads at 100.5 / 2048. A depth of 1 is the cleared value and counts as fully lit. The 0.03 must
// equal the one in kSurface, or the baked light slides away from the ground that reads it.
const std::string_view kGroundLight = R"glsl(
#ifdef AGAIN
#ifdef VERTEX
layout(location = 0) in vec2 position;

void main() { gl_Position = vec4(position, 0.0, 1.0); }
#else
uniform sampler2D groundDepth;  // Where the ground is in the shadow map, or 1 where there is none.
out vec4 result;

void main() {
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(groundDepth, texel, 0).r;
    result = vec4(depth < 1.0 ? sunlightAt(vec3(gl_FragCoord.xy * shadowTexel, depth)) : 1.0);
}
#endif
#else
VARYING vec3 shadowPlace;

#ifdef VERTEX
layout(location = 0) in vec3 position;
uniform mat4 worldToClip, worldToShadow;
uniform vec3 toSun;

// The ground sinks towards the sun as it does where it is drawn, so that each texel lands where the ground reads it.
void main() {
    vec4 sunk = vec4(position - toSun * 0.03, 1.0);
    gl_Position = worldToClip * sunk;
    shadowPlace = (worldToShadow * sunk).xyz;
}
#else
out vec4 result;

void main() { result = vec4(sunlightAt(shadowPlace)); }
#endif
#endif
)glsl";

// Takes neither light nor fog: the texture is only multiplied by the vertex colour, alpha
// included. Its locations match those of kSurface, with the normal at 1 left out.
const std::string_view kEffect = R"glsl(
VARYING vec2 uv;
VARYING vec4 tint;

#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 texel;
layout(location = 3) in vec4 color;
uniform mat4 worldToClip;

void main() {
    gl_Position = worldToClip * vec4(position, 1.0);
    uv = texel;
    tint = color;
}
#else
uniform sampler2D mainTexture;
out vec4 result;

void main() { result = texture(mainTexture, uv) * tint; }
#endif
)glsl";

// The empty fragment stage is enough, as depth is written from gl_Position without it. No texture
// is read, so see-through parts of a mesh cast solid shadows. No bias is added here either; the
// readers shift their own places instead, by 0.05 or 0.03 in kSurface.
const std::string_view kShadowCaster = R"glsl(
#ifdef VERTEX
layout(location = 0) in vec3 position;
uniform mat4 worldToClip;

void main() { gl_Position = worldToClip * vec4(position, 1.0); }
#else
void main() {}
#endif
)glsl";

// Colours are premultiplied, which is why coverage scales all four channels and why shifted first
// divides by alpha and then multiplies it back. An edge.x above zero marks a distance field: with
// edge 0.5 and width 0.1, an alpha of 0.52 covers 0.7. Being flat, edge comes from one vertex of a
// triangle, so its corners should agree. inside measures the signed distance to a rounded box,
// negative within, and fades over one pixel, with 0.5 on the border. SHAPED and SHIFTED act only
// together with MASKED. The small constants guard divisions for grey, black or clear pixels.
const std::string_view kCanvas = R"glsl(
VARYING vec2 uv;
VARYING vec4 tint;
flat VARYING vec2 edge;  // Of a distance field, and its softness.
#ifdef MASKED
VARYING vec2 place;
#endif

#ifdef VERTEX
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 canvasPlace;
layout(location = 2) in vec2 texel;
layout(location = 3) in vec4 color;
layout(location = 4) in vec2 field;

void main() {
    gl_Position = position;
    uv = texel;
    tint = vec4(color.rgb * color.a, color.a);
    edge = field;
#ifdef MASKED
    place = canvasPlace;
#endif
}
#else
uniform sampler2D mainTexture, secondTexture;
out vec4 result;

#ifdef MASKED
uniform vec4 clipBox, maskBox;  // The middle, and half the size.
uniform vec4 maskTexels;        // Likewise, in the second texture.
uniform float maskRadius;
uniform vec3 hsvShift;

float inside(vec4 box, float radius, float pixel) {
    vec2 beyond = abs(place - box.xy) - box.zw + radius;
    float outside = length(max(beyond, 0.0)) + min(max(beyond.x, beyond.y), 0.0) - radius;
    return clamp(0.5 - outside / pixel, 0.0, 1.0);
}

vec3 shifted(vec3 rgb) {
    float value = max(rgb.r, max(rgb.g, rgb.b));
    float chroma = value - min(rgb.r, min(rgb.g, rgb.b));
    vec3 sixths = (rgb.gbr - rgb.brg) / max(chroma, 1e-5) + vec3(0.0, 2.0, 4.0);
    float hue = (value == rgb.r ? sixths.x : value == rgb.g ? sixths.y : sixths.z) / 6.0 + hsvShift.x;
    vec3 pure = clamp(abs(fract(hue + vec3(0.0, 2.0, 1.0) / 3.0) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
    float saturation = clamp(chroma / max(value, 1e-5) + hsvShift.y, 0.0, 1.0);
    return mix(vec3(1.0), pure, saturation) * clamp(value + hsvShift.z, 0.0, 1.0);
}
#endif

void main() {
#ifdef PLAIN
    result = tint;
#else
    vec4 texel = texture(mainTexture, uv);
    float width = length(vec2(dFdx(texel.a), dFdy(texel.a))) + edge.y + 1e-3;
    result = (edge.x > 0.0 ? vec4(clamp((texel.a - edge.x) / width + 0.5, 0.0, 1.0)) : texel) * tint;
#endif
#ifdef MASKED
    float pixel = max(length(dFdx(place)), 1e-6);
    float coverage = inside(clipBox, 0.0, pixel);
#ifdef SHAPED
    float stencil = texture(secondTexture, maskTexels.xy + (place - maskBox.xy) / maskBox.zw * maskTexels.zw).a;
    coverage *= inside(maskBox, maskRadius, pixel) * stencil;
#endif
#ifdef SHIFTED
    result.rgb = shifted(result.rgb / max(result.a, 1e-4)) * result.a;
#endif
    result *= coverage;
#endif
}
#endif
)glsl";

// pixel is the size of one pixel in texture coordinates. Where the right side is bright and the
// left dark, rising and falling are both 0.5, so along is (0, 1), up the edge. Dividing by the
// smaller part plus 0.03 stretches it to the limit of 4, and 0.3 makes that 1.2 pixels each way.
// On even areas along is zero and the picture stays as it was; the 0.03 also prevents a division
// by zero there.
const std::string_view kCopy = R"glsl(
VARYING vec2 uv;

#ifdef VERTEX
layout(location = 0) in vec2 position;

void main() {
    gl_Position = vec4(position, 0.0, 1.0);
    uv = position * 0.5 + 0.5;
}
#else
uniform sampler2D mainTexture;
uniform vec2 pixel;
out vec4 result;

// Of a pixel so many pixels away, or of the nearest one on the picture. A read of one texel costs a processor a
// quarter of what a filtered read does.
float brightness(ivec2 step) {
    ivec2 at = clamp(ivec2(uv / pixel) + step, ivec2(0), textureSize(mainTexture, 0) - 1);
    return dot(texelFetch(mainTexture, at, 0).rgb, vec3(0.3, 0.55, 0.15));
}

void main() {
#ifdef SMOOTH
    // Finds the slope of brightness across the pixel from its diagonal neighbours, and blurs at right angles to it:
    // along the edge.
    float rising = (brightness(ivec2(1, 1)) - brightness(ivec2(-1, -1))) * 0.5;
    float falling = (brightness(ivec2(1, -1)) - brightness(ivec2(-1, 1))) * 0.5;
    vec2 along = vec2(falling - rising, rising + falling);
    along = clamp(along / (min(abs(along.x), abs(along.y)) + 0.03), -4.0, 4.0) * pixel * 0.3;
    result = (textureLod(mainTexture, uv + along, 0.0) + textureLod(mainTexture, uv - along, 0.0)) * 0.5;
#else
    result = texture(mainTexture, uv);
#endif
}
#endif
)glsl";

}  // namespace display::shaders
