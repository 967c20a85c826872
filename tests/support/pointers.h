#pragma once

#include <stdexcept>

#include "engine/input/devices.h"
#include "engine/widgets/widget.h"
#include "support/test_world.h"

// A player's fingers and keyboard. Everything goes through the device queue and the hit test, so a covered or locked
// control does not react. Each helper steps the world until what it did has been dispatched.
namespace support {

/// The oldest active widget on a node of that name, or of which that is the end of the path: "Dialog/Ok".
inline engine::Node& FindWidget(std::string_view path) {
    for (engine::Widget* widget : engine::FindAllInScenes<engine::Widget>()) {
        if (("/" + widget->node().path()).ends_with("/" + std::string(path))) return widget->node();
    }
    throw std::invalid_argument("No active widget is at " + std::string(path));
}

/// The middle of the node's widget, in screen pixels.
inline engine::Vec2 ScreenPoint(const engine::Node& node) {
    engine::Widget::UpdateLayouts();
    engine::Widget& widget = *engine::Ref(node.GetInParents<engine::Widget>());
    return widget.WorldToScreen(widget.worldCenter());
}

class Finger {
public:
    explicit Finger(TestWorld& world, int id = 0) : _world(world), _id(id) {}

    Finger& Press(const engine::Node& node) { return Press(ScreenPoint(node)); }
    Finger& Press(engine::Vec2 point) {
        engine::devices::PressPointer(_id, _position = point);
        _world.Step();
        return *this;
    }

    /// In equal steps, one a frame.
    Finger& MoveBy(engine::Vec2 pixels, int frames = 4) {
        const engine::Vec2 start = _position;
        for (int frame = 1; frame <= frames; ++frame) {
            _position = start + pixels * static_cast<float>(frame) / static_cast<float>(frames);
            engine::devices::MovePointer(_id, _position);
            _world.Step();
        }
        return *this;
    }

    void Release() {
        engine::devices::ReleasePointer(_id, _position);
        _world.Step();
    }

private:
    TestWorld& _world;
    int _id;
    engine::Vec2 _position;
};

inline void Click(TestWorld& world, const engine::Node& node) { Finger(world).Press(node).Release(); }
inline void Click(TestWorld& world, std::string_view path) { Click(world, FindWidget(path)); }

inline void Drag(TestWorld& world, const engine::Node& node, engine::Vec2 pixels) {
    Finger(world).Press(node).MoveBy(pixels).Release();
}

inline void TypeText(TestWorld& world, std::string text) {
    engine::devices::TypeText(std::move(text));
    world.Step();
}

inline void TapKey(TestWorld& world, engine::Key key) {
    engine::devices::PressKey(key);
    engine::devices::ReleaseKey(key);
    world.Step(2);
}

}  // namespace support
