/*
 * Shows an entity's display model in a cubicle, a spot of its own in the scene, and can draw it to
 * a texture, play a cutscene around it or turn it by dragging. LoadEntity recycles the old model,
 * finds the new definitions, spawns the skin's prefab from the pool and has Render place it, which
 * makes the cubicle on first need. Subclasses join in through OnEntityModelRendered: one gives the
 * cubicle's texture to a widget, the other instantiates a cutscene and binds the model's animator
 * to its timeline.
 */
#include "ui/menus/entity_preview_panel_controller.h"

#include "content/resources/entity_definition.h"
#include "content/resources/entity_model_definition.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/game_entity_resources.h"
#include "engine/animation/animator.h"
#include "engine/animation/timeline_player.h"
#include "engine/core/clock.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/texture.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "entities/presentation/entity_model.h"
#include "framework/helpers/math_helper.h"
#include "framework/helpers/transform_helper.h"
#include "framework/services/object_pool.h"

namespace kestrelfall {

ENGINE_TYPE(ObjectRenderCubicle, engine::Component) { ENGINE_FIELDS(container); }

ENGINE_TYPE(ObjectRenderCubicle_RenderTexture::RenderTextureSettings) {
    ENGINE_FIELDS(width, height, depth, format);
    // Runs once the settings have been read, so that a bad depth is reported as a data error
    // before Initialize builds a texture from it.
    type.AfterRead([](ObjectRenderCubicle_RenderTexture::RenderTextureSettings& settings) {
        if (!engine::RenderTexture::IsDepthOfABuffer(settings.depth))
            throw engine::DataError("depth takes 0, 16, 24 or 32 bits");
    });
}

ENGINE_TYPE(ObjectRenderCubicle_RenderTexture, ObjectRenderCubicle) {
    ENGINE_FIELDS(renderCamera, renderTextureSettings);
}

ENGINE_TYPE(ObjectRenderSpace, engine::Component) {
    ENGINE_FIELDS(cubiclePrefab, cubicleContainer, cubiclePositionOrigin, cubicleSpacing);
}

ENGINE_TYPE(EntityPreviewPanelController, engine::Component) {
    ENGINE_FIELDS(renderSpace, content, applyDisplayPositionOffset, modelLoadedEvent);
    // LoadEntity is overloaded, so a lambda names the one meant here: the form with an entity id
    // alone, which takes the default skin.
    type.Method("LoadEntity",
                [](EntityPreviewPanelController& panel, const std::string& entityId) { panel.LoadEntity(entityId); });
    type.Method("Unload", &EntityPreviewPanelController::Unload);
}

ENGINE_TYPE(EntityPreviewPanelController_UI, EntityPreviewPanelController) { ENGINE_FIELDS(previewImageDisplay); }

ENGINE_TYPE(EntityCutsceneBinder, engine::Component) {
    ENGINE_FIELDS(playableDirector, entityHolder, entityTrackName, shouldTransitionOutOnTimelineCompleted,
                  timelineTransitionOutDuration);
}

ENGINE_TYPE(EntityPreviewPanelController_Cutscene, EntityPreviewPanelController) { ENGINE_FIELDS(cutsceneKey); }

ENGINE_TYPE(UIPreviewObjectRotator, engine::Component) {
    ENGINE_FIELDS(canvas, target, dragMultiplier, lerpSpeed);
    type.Method("ResetRotation", &UIPreviewObjectRotator::ResetRotation);
}

// The unique_ptr member needs the complete RenderTexture type where these are generated, hence
// their definition here.
ObjectRenderCubicle_RenderTexture::ObjectRenderCubicle_RenderTexture() = default;
ObjectRenderCubicle_RenderTexture::~ObjectRenderCubicle_RenderTexture() = default;

void ObjectRenderCubicle_RenderTexture::Initialize() {
    // Frees the texture of an earlier call before the next is allocated, so calling Initialize
    // twice never holds two.
    Dispose();
    _renderTexture = std::make_unique<engine::RenderTexture>(renderTextureSettings.width, renderTextureSettings.height,
                                                             renderTextureSettings.depth, renderTextureSettings.format);
    if (renderCamera) renderCamera->targetTexture = *_renderTexture;
}

void ObjectRenderCubicle_RenderTexture::Dispose() { _renderTexture.reset(); }

ObjectRenderCubicle* ObjectRenderSpace::CreateCubicle() {
    if (!cubiclePrefab) return nullptr;
    // Counted before the new cubicle joins the list, so the first stands at the origin itself and
    // the third at the origin plus twice the spacing.
    const auto count = static_cast<float>(_cubicles.size());
    ObjectRenderCubicle& cubicle = engine::Instantiate(*cubiclePrefab);
    cubicle.Initialize();
    _cubicles.emplace_back(cubicle);
    cubicle.node().SetParent(cubicleContainer ? cubicleContainer.get() : &node(), engine::Keep::LocalPose);
    TransformExtensions::Reset(cubicle.node());
    // Comes after the reset, which would otherwise undo the position.
    cubicle.node().setLocalPosition(cubiclePositionOrigin + count * cubicleSpacing);
    return &cubicle;
}

void ObjectRenderSpace::DestroyCubicle(ObjectRenderCubicle* cubicle) {
    if (!cubicle) return;
    std::erase(_cubicles, cubicle);
    // Destroying the node leads to OnDestroy and a second Dispose, so every override of Dispose
    // must bear being called twice.
    cubicle->Dispose();
    cubicle->node().Destroy();
}

EntityDefinition* EntityPreviewPanelController::entityDefinition() const { return _entityDefinition.get(); }
EntityModelDefinition* EntityPreviewPanelController::modelDefinition() const { return _modelDefinition.get(); }
EquipmentDefinition_Skin* EntityPreviewPanelController::skinDefinition() const { return _skinDefinition.get(); }
EntityModel* EntityPreviewPanelController::entityModel() const { return _entityModel.get(); }

// Returns early only when a skin is named and that entity is already shown in it; no
// modelLoadedEvent is raised then. An empty `modelId` never matches, so the overload without a
// skin always loads afresh.
void EntityPreviewPanelController::LoadEntity(std::string_view entityId, std::string_view modelId) {
    const bool isShown = _entityDefinition && _entityDefinition->entityId == entityId;
    if (isShown && !modelId.empty() && _skinDefinition && _skinDefinition->id == modelId) return;

    // Must come before the references below are overwritten, as _entityModelObject is the only
    // hold on the node that has to go back to the pool.
    RecycleModel();
    const GameEntityResourcesInfo* info = GameEntityResources::LoadEntityResourcesInfo(entityId);
    EntityModelDefinition* model = info ? info->modelDefinition.get() : nullptr;
    EquipmentDefinition_Skin* skin = model ? model->LoadSkinDefinition(modelId, true) : nullptr;
    if (!skin) {
        engine::log::Warning("There is no character \"{}\" with a skin \"{}\" to show.", entityId, modelId);
        // Leaves without raising modelLoadedEvent. A skin that is found but has no display prefab
        // does raise it, with entityModelObject null.
        return Clear();
    }
    _entityDefinition = info->entityDefinition;
    _modelDefinition = *model;
    _skinDefinition = *skin;

    if (engine::Node* prefab = skin->LoadModelPrefab(EntityModelType::Display)) {
        ObjectPool::CreatePool(prefab, 0);
        engine::Node* copy = ObjectPool::Spawn(prefab);
        _entityModelObject = copy;
        _entityModel = copy ? copy->Get<EntityModel>() : nullptr;
    } else {
        // The old node is in the pool by now. Keeping the reference would let Render put it on
        // show again and the next load recycle it a second time.
        _entityModelObject = nullptr;
        _entityModel = nullptr;
    }
    // Switched on ahead of Render because the cutscene preview instantiates its cutscene under
    // this node from within that call.
    if (content) content->SetActive(true);
    Render();
    modelLoadedEvent.Raise();
}

// Finds the render space and makes the cubicle at the first model, then keeps both for later ones.
// Without a model, a space or a cubicle it stops before OnEntityModelRendered, so overrides can
// count on renderCubicle() and modelDefinition() being set.
void EntityPreviewPanelController::Render() {
    if (!renderSpace) renderSpace = engine::FindInScenes<ObjectRenderSpace>();
    if (!_entityModelObject || !renderSpace) return;
    if (!_renderCubicle) _renderCubicle = renderSpace->CreateCubicle();
    if (!_renderCubicle) return;
    engine::Node& model = *_entityModelObject;
    model.SetParent(_renderCubicle->container ? _renderCubicle->container.get() : &_renderCubicle->node(),
                    engine::Keep::LocalPose);
    TransformExtensions::Reset(model);
    if (applyDisplayPositionOffset) model.setLocalPosition(_modelDefinition->displayPositionOffset);
    OnEntityModelRendered();
}

void EntityPreviewPanelController::Unload() {
    // Recycling needs the reference that Clear drops, so the order matters.
    RecycleModel();
    Clear();
}

// Leaves the references as they are; the caller has to replace or clear them afterwards. The node
// is tested again after Recycle before it is used for the reset.
void EntityPreviewPanelController::RecycleModel() {
    if (!_entityModelObject) return;
    ObjectPool::Recycle(_entityModelObject.get());
    if (_entityModelObject) TransformExtensions::Reset(*_entityModelObject);
}

void EntityPreviewPanelController::Clear() {
    _entityDefinition = nullptr;
    _modelDefinition = nullptr;
    _skinDefinition = nullptr;
    _entityModelObject = nullptr;
    _entityModel = nullptr;
}

void EntityPreviewPanelController::OnFirstFrame() {
    // A model loaded before the first frame has already switched the content on, and must not be
    // hidden here.
    if (content && !_entityModelObject) content->SetActive(false);
}

// The cubicle hangs under the render space and not under this panel, so it has to be switched on
// and off along with the panel by hand.
void EntityPreviewPanelController::OnEnable() {
    if (_renderCubicle) _renderCubicle->node().SetActive(true);
}

void EntityPreviewPanelController::OnDisable() {
    if (_renderCubicle) _renderCubicle->node().SetActive(false);
}

void EntityPreviewPanelController_UI::OnEntityModelRendered() {
    // A plain cubicle has no texture, so the cast fails and the widget stays as it was. The
    // texture itself exists by now, since CreateCubicle initialises each cubicle it makes.
    auto* cubicle = dynamic_cast<ObjectRenderCubicle_RenderTexture*>(renderCubicle());
    if (!cubicle || !previewImageDisplay) return;
    previewImageDisplay->node().SetActive(true);
    previewImageDisplay->texture = cubicle->renderTexture();
}

// Sets both angles, so the object snaps back at the next OnLateFrame instead of easing there.
void UIPreviewObjectRotator::ResetRotation() { _currentAngle = _targetAngle = 0.0f; }

// Asked anew each frame, because the panel has no cubicle until its first model is rendered. Null
// means that nothing is turned, though the angles still move.
engine::Node* UIPreviewObjectRotator::turned() const {
    if (target) return target.get();
    const auto* panel = node().GetInParents<EntityPreviewPanelController>();
    const ObjectRenderCubicle* cubicle = panel ? panel->renderCubicle() : nullptr;
    return cubicle ? cubicle->container.get() : nullptr;
}

void UIPreviewObjectRotator::OnDrag(const engine::PointerEvent& event) {
    const engine::Canvas* plane = canvas ? canvas.get() : node().GetInParents<engine::Canvas>();
    if (!plane) return;
    // Both points are converted from screen to world so that the drag is measured in the canvas's
    // own space. Only x counts: going from 10 to 40 with a multiplier of 0.5 adds 15 degrees to
    // the target.
    const engine::Vec3 from = plane->widget().ScreenToWorld(_previousDragPos);
    const engine::Vec3 to = plane->widget().ScreenToWorld(event.position);
    _previousDragPos = event.position;
    _targetAngle += (to - from).x * dragMultiplier;
}

void UIPreviewObjectRotator::OnLateFrame() {
    _targetAngle = MathHelper::Wrap(_targetAngle, -360.0f, 360.0f);
    // The step scales with the frame time: at a speed of 10, a frame of 0.02 seconds passes 0.2 as
    // the share of the way to go.
    _currentAngle =
        MathHelper::WrapLerp(_currentAngle, _targetAngle, -360.0f, 360.0f, lerpSpeed * engine::Clock::deltaTime());
    if (engine::Node* turning = turned()) turning->setLocalRotation(engine::FromEuler(0.0f, _currentAngle, 0.0f));
}

void EntityCutsceneBinder::Initialize(EntityModel& entityModel) {
    if (!playableDirector || !playableDirector->tracks.Contains(entityTrackName) || !entityModel.animator) return;
    // Bound before Play, so that the first evaluation at time zero already poses this model.
    playableDirector->Bind(entityTrackName, *entityModel.animator);
    if (entityHolder) {
        entityModel.node().SetParent(entityHolder.get(), engine::Keep::LocalPose);
        TransformExtensions::Reset(entityModel.node());
    }
    Play(true);
}

void EntityCutsceneBinder::Play(bool shouldReset) {
    if (!playableDirector) return;
    engine::TimelinePlayer& director = *playableDirector;
    // Registered ahead of director.Play() so that OnPlayed hears of this start; AddUnique keeps
    // replays from adding it again.
    director.PlayedEvent.AddUnique(this, &EntityCutsceneBinder::OnPlayed);
    // A fade still running from the last play would go on lowering the weights and then stop the
    // timeline under the new one.
    _transitionOut.Stop();
    if (shouldReset) {
        director.time = 0.0f;
        // Applies the opening pose at once.
        director.Evaluate();
    }
    director.Play();
    if (director.wrapMode == engine::TimelineWrapMode::Hold) {
        // Only one watcher may run, or each would start a fade of its own at the end.
        _timelineCompletionCheckCoroutine.Stop();
        _timelineCompletionCheckCoroutine = Start(CheckCompletion());
    }
}

void EntityCutsceneBinder::OnPlayed() {
    if (playableDirector->wrapMode != engine::TimelineWrapMode::Hold || !shouldTransitionOutOnTimelineCompleted) return;
    _animatorOutputs.clear();
    for (const auto& [track, clip] : playableDirector->tracks) {
        // Tracks without weight are neither raised nor faded. The others return to full weight,
        // which also undoes a fade that Play cut short, say at 0.4.
        if (playableDirector->trackWeight(track) <= 0.0f) continue;
        playableDirector->setTrackWeight(track, 1.0f);
        _animatorOutputs.push_back(track);
    }
}

engine::Routine EntityCutsceneBinder::CheckCompletion() {
    while (playableDirector && playableDirector->time < playableDirector->duration()) co_await engine::NextFrame();
    if (shouldTransitionOutOnTimelineCompleted) _transitionOut = Start(TransitionOut());
}

engine::Routine EntityCutsceneBinder::TransitionOut() {
    for (float elapsed = 0.0f; elapsed < timelineTransitionOutDuration; elapsed += engine::Clock::deltaTime()) {
        for (const std::string& track : _animatorOutputs) {
            playableDirector->setTrackWeight(track, 1.0f - engine::Clamp01(elapsed / timelineTransitionOutDuration));
        }
        co_await engine::NextFrame();
    }
    for (const std::string& track : _animatorOutputs) playableDirector->Unbind(track);
    playableDirector->Stop();
}

void EntityPreviewPanelController_Cutscene::OnEntityModelRendered() {
    const EntityCutsceneDefinition* cutscene = modelDefinition()->LoadCutsceneDefinition(cutsceneKey);
    engine::Node* prefab = cutscene ? cutscene->LoadCutscenePrefab() : nullptr;
    if (!prefab) return;
    // Render has already moved the model into the cubicle, so a pooled model that stood in the old
    // cutscene's holder is not destroyed with it.
    if (_currentCutsceneBinder) _currentCutsceneBinder->node().Destroy();
    engine::Node& copy = engine::Instantiate(*prefab, content ? content.get() : &node());
    _currentCutsceneBinder = copy.Get<EntityCutsceneBinder>();
    if (_currentCutsceneBinder && entityModel()) _currentCutsceneBinder->Initialize(*entityModel());
}

void EntityPreviewPanelController_Cutscene::OnEnable() {
    // Before the first cutscene is made there is no binder, and nothing to replay.
    if (_currentCutsceneBinder) _currentCutsceneBinder->Play(true);
}

}  // namespace kestrelfall
