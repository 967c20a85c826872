#pragma once

#include "engine/core/maths.h"

// A pointer that comes down hits the topmost graphic. From that graphic's node, each kind of event rises to the nearest
// node with an enabled component that implements its interface, and every such component on that node gets it. Those
// nodes keep the pointer until it lifts, wherever it goes.
namespace engine {

class Camera;

/// Positions are screen pixels; `Widget::ScreenToLocal` and `Widget::ScreenToWorld` convert them.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position;
    Vec2 delta;  ///< Since the previous frame.
    Vec2 pressPosition;
    Camera* pressCamera = nullptr;  ///< Null on an overlay canvas.
    bool isClick = false;           ///< On release: the player lifted it over the node that was pressed.
};

class PressHandler {
public:
    virtual void OnPointerDown(const PointerEvent&) {}
    /// Also when the focus is lost, or when another node takes the pointer for a drag; neither is a click.
    virtual void OnPointerUp(const PointerEvent&) {}

protected:
    ~PressHandler() = default;
};

/// A drag begins with the first movement. If another node was pressed, as a button in a list is, it takes a few pixels.
class DragHandler {
public:
    /// A pointer has come down that may become a drag.
    virtual void OnGrab(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    /// In each frame in which it has moved.
    virtual void OnDrag(const PointerEvent& event) = 0;
    virtual void OnEndDrag(const PointerEvent&) {}

protected:
    ~DragHandler() = default;
};

class WheelHandler {
public:
    virtual void OnWheel(Vec2 notches) = 0;

protected:
    ~WheelHandler() = default;
};

}  // namespace engine
