#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/bound_event.h"
#include "engine/core/maths.h"
#include "engine/core/routine.h"
#include "engine/graphics/texture.h"
#include "engine/scene/component.h"
#include "engine/widgets/pointer_events.h"

namespace engine {
class Camera;
class Canvas;
class TimelinePlayer;
class RawImage;
class RenderTexture;
}  // namespace engine

namespace kestrelfall {

class EntityDefinition;
class EntityModel;
class EntityModelDefinition;
class EquipmentDefinition_Skin;

/// A place of its own for one previewed object: far enough from the others that what films it sees nothing else.
class ObjectRenderCubicle : public engine::Component {
public:
    engine::Ref<engine::Node> container;  ///< Where the object stands.

    virtual void Initialize() {}
    virtual void Dispose() {}

    void OnDestroy() override { Dispose(); }
};

/// A cubicle whose camera draws into a texture, for a widget to show.
class ObjectRenderCubicle_RenderTexture : public ObjectRenderCubicle {
public:
    struct RenderTextureSettings {
        int width = 256;  ///< Pixels.
        int height = 256;
        int depth = 16;  ///< Bits of the depth buffer: 0, 16, 24 or 32.
        engine::RenderTextureFormat format = engine::RenderTextureFormat::ARGB32;
    };

    engine::Ref<engine::Camera> renderCamera;
    RenderTextureSettings renderTextureSettings;

    ObjectRenderCubicle_RenderTexture();
    ~ObjectRenderCubicle_RenderTexture() override;

    /// Null until it is initialised.
    engine::RenderTexture* renderTexture() const { return _renderTexture.get(); }

    void Initialize() override;
    void Dispose() override;

private:
    std::unique_ptr<engine::RenderTexture> _renderTexture;
};

/// Makes cubicles in a row, each `cubicleSpacing` from the last.
class ObjectRenderSpace : public engine::Component {
public:
    engine::Ref<ObjectRenderCubicle> cubiclePrefab;
    engine::Ref<engine::Node> cubicleContainer;  ///< Its own node without one.
    engine::Vec3 cubiclePositionOrigin;
    engine::Vec3 cubicleSpacing{1000.0f};

    const std::vector<engine::Ref<ObjectRenderCubicle>>& cubicles() const { return _cubicles; }

    ObjectRenderCubicle* CreateCubicle();
    /// Ignores null.
    void DestroyCubicle(ObjectRenderCubicle* cubicle);

private:
    std::vector<engine::Ref<ObjectRenderCubicle>> _cubicles;
};

/// Shows a character's display model, in a skin, in a cubicle of its own. Models come from the object pool and go back
/// to it.
class EntityPreviewPanelController : public engine::Component {
public:
    engine::Ref<ObjectRenderSpace>
        renderSpace;                    ///< Without one, the first in the scenes: a screen's template names none.
    engine::Ref<engine::Node> content;  ///< What the panel shows once a model is there.
    bool applyDisplayPositionOffset = true;
    engine::BoundEvent<> modelLoadedEvent;  ///< After each load, also one that found no model.

    EntityDefinition* entityDefinition() const;
    EntityModelDefinition* modelDefinition() const;
    EquipmentDefinition_Skin* skinDefinition() const;
    ObjectRenderCubicle* renderCubicle() const { return _renderCubicle.get(); }
    engine::Node* entityModelObject() const { return _entityModelObject.get(); }
    EntityModel* entityModel() const;

    /// In the model's default skin; loads again even if it is shown already.
    void LoadEntity(std::string_view entityId) { LoadEntity(entityId, {}); }
    /// `modelId` is the skin's item id. An entity or skin that the content lacks leaves the preview empty.
    void LoadEntity(std::string_view entityId, std::string_view modelId);
    /// The cubicle stays for the next model.
    void Unload();

    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// After the model has been placed in its cubicle.
    virtual void OnEntityModelRendered() {}

private:
    void RecycleModel();
    void Clear();
    void Render();

    engine::Ref<EntityDefinition> _entityDefinition;
    engine::Ref<EntityModelDefinition> _modelDefinition;
    engine::Ref<EquipmentDefinition_Skin> _skinDefinition;
    engine::Ref<ObjectRenderCubicle> _renderCubicle;
    engine::Ref<engine::Node> _entityModelObject;
    engine::Ref<EntityModel> _entityModel;
};

/// A preview that a widget shows through its cubicle's texture.
class EntityPreviewPanelController_UI : public EntityPreviewPanelController {
public:
    engine::Ref<engine::RawImage> previewImageDisplay;

protected:
    void OnEntityModelRendered() override;
};

/// Puts a previewed model into a cutscene: its animator plays the named track of the cutscene's timeline. A cutscene
/// that holds its last moment can hand the model back to its own animation, fading out.
class EntityCutsceneBinder : public engine::Component {
public:
    engine::Ref<engine::TimelinePlayer> playableDirector;
    engine::Ref<engine::Node> entityHolder;  ///< Where the model stands during the cutscene; it stays put without one.
    std::string entityTrackName;
    bool shouldTransitionOutOnTimelineCompleted = false;
    float timelineTransitionOutDuration = 0.2f;  ///< Seconds.

    /// The tracks that the fade at the end lets go of.
    const std::vector<std::string>& animatorOutputs() const { return _animatorOutputs; }

    /// Nothing if the timeline has no such track, or the model no animator.
    void Initialize(EntityModel& entityModel);
    void Play(bool shouldReset);

private:
    void OnPlayed();
    engine::Routine CheckCompletion();
    engine::Routine TransitionOut();

    std::vector<std::string> _animatorOutputs;
    engine::RoutineHandle _timelineCompletionCheckCoroutine;
    engine::RoutineHandle _transitionOut;
};

/// A preview that plays one of the model's cutscenes around it.
class EntityPreviewPanelController_Cutscene : public EntityPreviewPanelController {
public:
    std::string cutsceneKey;

    EntityCutsceneBinder* currentCutsceneBinder() const { return _currentCutsceneBinder.get(); }

    /// Plays the cutscene again from its start, and leaves the cubicle as it is.
    void OnEnable() override;

protected:
    void OnEntityModelRendered() override;

private:
    engine::Ref<EntityCutsceneBinder> _currentCutsceneBinder;
};

/// Turns a previewed object about its vertical axis as the player drags across its widget, easing after the finger.
class UIPreviewObjectRotator : public engine::Component, public engine::DragHandler {
public:
    engine::Ref<engine::Canvas> canvas;  ///< Its widget's own without one.
    /// Without one, the cubicle of a preview panel on this node or above it.
    engine::Ref<engine::Node> target;
    float dragMultiplier = 1.0f;  ///< Degrees for each unit dragged across the canvas.
    float lerpSpeed = 10.0f;      ///< How fast the turn catches up with the finger, a second.

    float currentAngle() const { return _currentAngle; }
    float targetAngle() const { return _targetAngle; }

    void ResetRotation();

    void OnEnable() override { ResetRotation(); }
    void OnLateFrame() override;
    /// From where the finger came down, so that the whole of its way counts.
    void OnBeginDrag(const engine::PointerEvent& event) override { _previousDragPos = event.pressPosition; }
    void OnDrag(const engine::PointerEvent& event) override;

private:
    engine::Node* turned() const;

    engine::Vec2 _previousDragPos;
    float _currentAngle = 0.0f;
    float _targetAngle = 0.0f;
};

}  // namespace kestrelfall
