/*
 * Draws the still scenery and the queued items of one camera at a time, with their lights, fog and
 * shadows. Gather stores the view and fills the queue, to which the caller can add; Prepare then
 * sends the queue, updates the shadows, chooses the lights and hands the shared values to the
 * programs. DrawOpaque and DrawBlended rely on that state and come last, in this order. The next
 * Gather replaces the view and the queue, so a camera must be finished before another begins.
 */
#include "display/scene_pass.h"

#include <fmt/core.h>

#include <algorithm>

#include "display/ground_noise.h"
#include "display/shaders.h"
#include "display/texture_store.h"
#include "engine/graphics/lighting.h"
#include "engine/graphics/material.h"
#include "engine/scene/node.h"
#include "engine/scene/scenes.h"

namespace display {
namespace {

using namespace engine;

Vec3 Rgb(const Color& color) { return {color.r, color.g, color.b}; }

// `variant` is pasted after `#define`, so it can carry further lines: "GROUND\n#define
// BAKED_SUNLIGHT" defines two macros.
gl::Program SurfaceProgram(std::string_view variant, bool isLampLit = true) {
    return {shaders::kSurface,
            fmt::format("#define {}\n#define MAX_LIGHTS {}\n{}\n{}", variant, shaders::kMaxPointLights,
                        isLampLit ? "" : "#define NO_POINT_LIGHTS", shaders::kSunlight)};
}

}  // namespace

// ProgramFor picks from this list by position: 0 to 3 follow the values of Surface, 4 to 6 repeat
// the first three without lamps, and 7 and 8 are the still ground with and without them.
ScenePass::ScenePass(TextureStore& textures, FrameStatistics& statistics)
    : _textures(textures),
      _programs{SurfaceProgram("LIT"),
                SurfaceProgram("TEXTURED"),
                SurfaceProgram("GROUND"),
                gl::Program(shaders::kEffect),
                SurfaceProgram("LIT", false),
                SurfaceProgram("TEXTURED", false),
                SurfaceProgram("GROUND", false),
                SurfaceProgram("GROUND\n#define BAKED_SUNLIGHT"),
                SurfaceProgram("GROUND\n#define BAKED_SUNLIGHT", false)},
      _groundNoise(MakeGroundNoise()),
      _geometry(statistics),
      _shadows(statistics) {
    // A new pass holds no scenery yet, and TakeScenery would return early if the list were not
    // marked.
    RenderList::Get().MarkSceneryStale();
    // Merged, and its shadows drawn, while a scene loads behind its curtain, rather than in the first picture that
    // shows it.
    scenes::LoadedEvent().Add(this, &ScenePass::TakeScenery);
}

void ScenePass::TakeScenery() {
    RenderList& renderers = RenderList::Get();
    if (!renderers.isSceneryStale()) return;
    // The geometry must be replaced first, since the scenery's shadows are then drawn from it.
    _geometry.SetScenery(renderers.BuildScenery());
    _shadows.ForgetScenery();
    _shadows.UpdateScenery(_geometry);
}

DrawQueue& ScenePass::Gather(const View& view) {
    _view = view;
    // Catches scenery that has gone stale since the last loaded scene or the last camera.
    TakeScenery();
    _geometry.queue.Reset(view.viewpoint);
    RenderList::Get().Gather(_geometry.queue, Frustum(view.worldToClip), view.layers);
    return _geometry.queue;
}

const gl::Program& ScenePass::ProgramFor(Surface surface, bool isLampLit, bool isStillGround) const {
    if (isStillGround) return _programs[isLampLit ? 7 : 8];
    const int index = static_cast<int>(surface);
    // A textured surface without lamps gets 1 + 4 = 5. Effects have a single program and stay at
    // 3.
    return _programs[isLampLit || surface == Surface::Effect ? index : index + 4];
}

void ScenePass::Prepare(bool addsTestLamp) {
    _geometry.SendQueue();
    // The shadows are updated from the geometry, so the queue is sent before this. Their texture
    // and matrix are read only afterwards, by the lines below and by SetLighting.
    _shadows.Update(_geometry);
    gl::Bind(gl::Unit::Shadow, _shadows.texture());
    gl::Bind(gl::Unit::GroundLight, _shadows.groundLight());
    ChooseLights(addsTestLamp);
    // Each program keeps its own uniforms, so all of them need the values of this view. Those that
    // lack a name pass it over.
    for (const gl::Program& program : _programs) SetLighting(program);
}

void ScenePass::SetLighting(const gl::Program& program) const {
    const LightingPreset& preset = SceneLighting::activePreset();
    program.Use();
    program.Set("worldToClip", _view.worldToClip);
    program.Set("worldToShadow", _shadows.worldToShadow());
    program.Set("shadowTexel", _shadows.texelSize());
    program.Set("eye", _view.viewpoint.position);
    program.Set("toSun", -preset.sunDirection());
    program.Set("sunColor", Rgb(preset.sunColor));
    program.Set("ambientColor", Rgb(preset.ambientColor));
    program.Set("bounceColor", Rgb(preset.bounceColor));
    program.Set("rimColor", Rgb(preset.rimColor));
    program.Set("skyColor", Rgb(preset.skyColor));
    const Vec2 fog = SceneLighting::activeFogRange();
    // The length is sent as its inverse: a fog from 20 to 60 becomes (20, 0.025). The lower limit
    // of 0.01 avoids a division by zero when both ends coincide.
    program.Set("fog", Vec2(fog.x, 1.0f / std::max(fog.y - fog.x, 0.01f)));
}

// Fills two lists: `_sceneLights` for the scenery and queued ground, `_figureLights` for
// everything else in the queue. Neither ends up longer than `kMaxPointLights`, which the fixed
// arrays in Use depend on.
void ScenePass::ChooseLights(bool addsTestLamp) {
    const Frustum frustum(_view.worldToClip);
    const auto offer = [&](std::vector<PointLight>& lights, Vec3 place, Vec3 color, float range) {
        // Lights without reach or colour are dropped, as are those whose bounding cube misses the
        // view. The first test also guards the division below, which turns a range of 10 into
        // 0.01.
        if (range <= 0.0f || color == Vec3() || !frustum.Touches({place - range, place + range})) return;
        lights.push_back({{place, 1.0f / (range * range)}, {color, 0.0f}});
    };
    const auto keepCentral = [&](std::vector<PointLight>& lights) {
        std::ranges::sort(lights, {}, [&](const PointLight& light) {
            // The distance from the middle of the view is taken in clip space without dividing by
            // w, so it only serves to rank the lights.
            return LengthSquared(Vec2(_view.worldToClip * Vec4(Vec3(light.place), 1.0f)));
        });
        if (lights.size() > shaders::kMaxPointLights) lights.resize(shaders::kMaxPointLights);
    };

    _sceneLights.clear();
    const float lamps = SceneLighting::activePreset().pointLightIntensity;
    for (const Light* light : Light::all()) {
        offer(_sceneLights, light->node().position(), Rgb(light->color) * light->intensity * lamps, light->range);
    }
    keepCentral(_sceneLights);

    const auto places = shader_globals::GetVectors("_CustomPointLitPosList");
    const auto colors = shader_globals::GetVectors("_CustomPointLitColorList");
    const auto ranges = shader_globals::GetFloats("_CustomPointLitRangeList");
    const auto intensities = shader_globals::GetFloats("_CustomPointLitIntensityList");
    // The count arrives as a float. A negative one is raised to 0 before the cast, which would
    // otherwise turn it into a huge number.
    const auto stated =
        static_cast<std::size_t>(std::max(RoundToInt(shader_globals::GetFloat("_CustomPointLitArray")), 0));
    // The shortest list sets the limit, so no index runs past an end: 4 stated lights with 3
    // colours make 3.
    const std::size_t count = std::min({stated, places.size(), colors.size(), ranges.size(), intensities.size()});
    _figureLights.clear();
    for (std::size_t index = 0; index < count; ++index) {
        offer(_figureLights, places[index], Vec3(colors[index]) * intensities[index] * lamps, ranges[index]);
    }
    keepCentral(_figureLights);
    // The scene's lights step in only when no figure lights are given. If some are given but all
    // are out of view, the list stays empty.
    if (count == 0) _figureLights = _sceneLights;

    if (addsTestLamp) {
        // Replaces whatever was chosen with one white lamp of range 10, so that the programs with
        // lamps are the ones used.
        for (auto* lights : {&_sceneLights, &_figureLights}) lights->assign(1, {{0.0f, 1.0f, 0.0f, 0.01f}, Vec4(1.0f)});
    }
}

void ScenePass::Use(const DrawState& state, std::span<const PointLight> lights, bool isStillGround) {
    const GLuint texture = state.texture ? _textures.Get(*state.texture) : GLuint{_groundNoise};
    // A missing second texture falls back to the main one, and a missing main texture to the
    // ground noise.
    gl::Bind(gl::Unit::Second, state.secondTexture ? _textures.Get(*state.secondTexture) : texture);
    gl::Bind(gl::Unit::Main, texture);
    gl::Set({.blends = state.isBlended,
             .testsDepth = state.isDepthTested,
             .writesDepth = !state.isBlended,
             .culled = static_cast<GLenum>(state.surface == Surface::Effect ? GL_NONE : GL_BACK)});

    std::array<Vec4, shaders::kMaxPointLights> places;
    std::array<Vec4, shaders::kMaxPointLights> colors;
    std::ranges::transform(lights, places.begin(), &PointLight::place);
    std::ranges::transform(lights, colors.begin(), &PointLight::color);
    const gl::Program& program = ProgramFor(state.surface, !lights.empty(), isStillGround);
    program.Use();
    program.Set("lightCount", static_cast<int>(lights.size()));
    program.Set("lightPlaces", places);
    program.Set("lightColors", colors);
    program.Set("blend", state.blend);
}

// Walks the queue in runs of equal state, setting the state once for each. SendQueue has sorted
// the items; the states A, A, B make two runs. A run holds at least its first item, so the loop
// always advances.
void ScenePass::DrawQueued(bool isBlended) {
    for (auto items = _geometry.queue.items(); !items.empty();) {
        const DrawState& state = items.front().state;
        const auto end = std::ranges::find_if(items, [&](const DrawQueue::Item& item) { return item.state != state; });
        if (state.isBlended == isBlended) {
            Use(state, state.surface == Surface::Ground ? _sceneLights : _figureLights);
            _geometry.DrawItems({items.begin(), end}, [](const DrawQueue::Item&) { return true; });
        }
        items = {end, items.end()};
    }
}

void ScenePass::DrawScenery(Surface surface) {
    const Frustum frustum(_view.worldToClip);
    // DrawFacingChunks sets no state of its own, so it is set here. Only the ground takes the
    // programs with baked sunlight.
    Use({.surface = surface}, _sceneLights, surface == Surface::Ground);
    _geometry.DrawFacingChunks(EyeOf(_view.worldToClip), [&](const Scenery::Chunk& chunk) {
        return chunk.surface == surface && _view.layers.Contains(chunk.layer) && frustum.Touches(chunk.bounds);
    });
}

// The ground comes last, so that none of it is shaded only to be covered.
void ScenePass::DrawOpaque() {
    DrawScenery(Surface::Lit);
    DrawQueued(false);
    DrawScenery(Surface::Ground);
}

// Has to follow DrawOpaque: blended items write no depth, so opaque ones drawn later could paint
// over them from behind.
void ScenePass::DrawBlended() { DrawQueued(true); }

}  // namespace display
