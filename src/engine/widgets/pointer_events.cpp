/*
 * Turns the pointers and wheel of each frame into calls on the components under them. A press
 * creates a gesture, which remembers the node that handles presses and the one that handles drags;
 * later movement and the release go to those nodes without a new search. The gesture is erased on
 * release. The wheel keeps no such state and is aimed afresh whenever it turns.
 */
#include "engine/widgets/pointer_events.h"

#include <algorithm>

#include "engine/core/global.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/selectable.h"

namespace engine {
namespace {

/// How far a finger may slip on a button before the list around it starts to scroll, in screen heights.
constexpr float kDragThreshold = 0.015f;

template <class Handler>
Handler* AsRunning(Component& component) {
    return component.isActiveAndEnabled() ? dynamic_cast<Handler*>(&component) : nullptr;
}

// Climbs from the node itself towards the root and passes over nodes whose handlers are all
// disabled. Null if there is none, or if it starts from null.
template <class Handler>
Node* FindHandlerNode(Node* from) {
    for (Node* node = from; node; node = node->parent()) {
        for (Component& component : node->components()) {
            if (AsRunning<Handler>(component)) return node;
        }
    }
    return nullptr;
}

// The argument's type is deduced from the method alone. Each component is checked just before its
// call, so one that an earlier handler has disabled is left out.
template <class Handler, class Argument>
void Send(Ref<Node> node, void (Handler::*method)(Argument), const std::type_identity_t<Argument>& argument) {
    if (!node) return;
    for (Component& component : node->components()) {
        if (Handler* handler = AsRunning<Handler>(component)) (handler->*method)(argument);
    }
}

/// One pointer, from its press to its release.
class Gesture {
public:
    explicit Gesture(int pointerId) : _pointerId(pointerId) {}

    int pointerId() const { return _pointerId; }

    void Press(const input::Pointer& pointer) {
        Node* hit = Canvas::HitTest(pointer.pressPosition);
        if (hit) _camera = hit->GetInParents<Canvas>()->viewingCamera();
        _pressed = FindHandlerNode<PressHandler>(hit);
        _dragged = FindHandlerNode<DragHandler>(hit);

        Selectable* control = hit ? hit->GetInParents<Selectable>() : nullptr;
        // Comes before the press is sent, so the old control has heard that it lost the selection
        // by the time the new one gets `OnPointerDown`. A press on empty space or on a control
        // that is not interactable clears the selection.
        Selectable::SetSelected(control && control->IsInteractable() ? control : nullptr);

        const PointerEvent event{_pointerId, pointer.pressPosition, {}, pointer.pressPosition, _camera.get()};
        Send(_pressed, &PressHandler::OnPointerDown, event);
        Send(_dragged, &DragHandler::OnGrab, event);
    }

    void Move(const input::Pointer& pointer) {
        if (!_dragged) return;
        // The threshold matters only while a different node holds the press. A node that handles
        // both, as a slider does, drags from the first movement.
        if (!_isDragging && _pressed && _pressed != _dragged) {
            if (Distance(pointer.position, pointer.pressPosition) < kDragThreshold * screen::size().y) return;
            // Clearing the pressed node takes the press away from it: the release will neither
            // reach it a second time nor count as a click. On a screen 1080 pixels high this
            // happens after 16.2 pixels.
            Send(std::exchange(_pressed, nullptr), &PressHandler::OnPointerUp, EventOf(pointer));
        }
        // The first movement sends both the beginning and a drag with the same delta, so handlers
        // must not count it twice.
        if (!std::exchange(_isDragging, true)) Send(_dragged, &DragHandler::OnBeginDrag, EventOf(pointer));
        Send(_dragged, &DragHandler::OnDrag, EventOf(pointer));
    }

    void Release(const input::Pointer& pointer) {
        PointerEvent event = EventOf(pointer);
        // Compares handler nodes and not graphics, so a press on a button's label and a release on
        // its background still make a click.
        event.isClick = _pressed && !pointer.wasCancelled &&
                        _pressed == FindHandlerNode<PressHandler>(Canvas::HitTest(pointer.position));
        Send(_pressed, &PressHandler::OnPointerUp, event);
        if (_isDragging) Send(_dragged, &DragHandler::OnEndDrag, event);
    }

private:
    PointerEvent EventOf(const input::Pointer& pointer) const {
        return {_pointerId, pointer.position, pointer.delta, pointer.pressPosition, _camera.get()};
    }

    int _pointerId;
    Ref<Node> _pressed;
    Ref<Node> _dragged;
    Ref<Camera> _camera;
    bool _isDragging = false;
};

Global<std::vector<Gesture>> gestures;

// Press, movement and release are handled in that order, so a tap that starts and ends within one
// frame is delivered whole. A pointer without a recorded press is ignored.
void Dispatch(const input::Pointer& pointer) {
    if (pointer.wasPressed) gestures->emplace_back(pointer.id).Press(pointer);
    const auto gesture = std::ranges::find(*gestures, pointer.id, &Gesture::pointerId);
    if (gesture == gestures->end()) return;
    if (pointer.delta != Vec2()) gesture->Move(pointer);
    if (!pointer.wasReleased) return;
    gesture->Release(pointer);
    gestures->erase(gesture);
}

const FrameSystem pointerEvents(Phase::PointerEvents, [] {
    for (const input::Pointer& pointer : input::pointers()) Dispatch(pointer);
    if (input::wheel() == Vec2()) return;
    Send(FindHandlerNode<WheelHandler>(Canvas::HitTest(input::mousePosition())), &WheelHandler::OnWheel,
         input::wheel());
});

}  // namespace
}  // namespace engine
