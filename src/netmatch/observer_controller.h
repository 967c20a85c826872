#pragma once

#include "engine/core/maths.h"
#include "engine/graphics/lighting.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class MainCameraController;

/// The hold on the camera of those who watch an esport match, its observers and its marshal; it does nothing for the
/// players. 1 to 6 follow a character, 7 to 9 a
/// zone, and F shows the whole map. Q, E, R and the wheel zoom; the movement keys and a drag move freely.
class ObserverController : public engine::Component {
public:
    /// Along the rig's forward axis, so negative: the minimum is the farthest.
    float minCameraDistance = -40.0f;
    float maxCameraDistance = -6.0f;
    float freeFormMoveSpeed = 20.0f;  ///< Units a second for each unit of input.
    float mouseDragSpeed = 0.1f;      ///< Units of input for each pixel.
    engine::Ref<engine::Node> empty;  ///< What the camera follows while it moves freely.

    bool isLookingWholeMap() const { return _isLookingWholeMap; }

    /// 1 to 3 are team 1's, and 4 to 6 team 2's. An empty place changes nothing.
    void SwitchFocusCharacter(int index);
    void SwitchFocusZone(int index);
    void FocusTarget(engine::Node& target);
    void AdjustCameraDistance(float step) const;
    void ResetCameraDistance() const;
    void LookingWholeMap();
    void CancelLookingWholeMap();
    void FreeMoving(engine::Vec2 axisInput) const;

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    static MainCameraController& camControl();

    engine::Routine FocusAnybody();
    /// The fog of the scene's light, whichever time of day is in force, draws back by as much as the camera rises for
    /// the whole map, so that the ground reads from up there as it does from the follow camera; `RestoreFog` puts it
    /// back.
    void PushFogBack(float by);
    void RestoreFog();
    void ReadKeys();
    engine::Vec2 ReadMoveInput();

    bool _isLookingWholeMap = false;
    float _previousDistance = 0.0f;
    engine::Ref<engine::Node> _previousTarget;
    engine::Vec2 _lastMousePosition;
    bool _isDragging = false;
    engine::Ref<engine::SceneLighting> _pushedBack;
    engine::Vec2 _fogPush;
};

}  // namespace kestrelfall
