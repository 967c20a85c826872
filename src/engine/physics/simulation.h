#pragma once

#include <vector>

#include "engine/physics/space.h"

namespace engine {
class Rigidbody;
}

namespace engine::physics {

/// The physics step: moves the rigid bodies, finds the contacts and tells their listeners. Internal to engine/physics.
class Simulation {
public:
    static Simulation& Get();

    void Add(Rigidbody& rigidbody);
    void Remove(Rigidbody& rigidbody);

    void NoteCollision(Body& body, Body& other, const Separation& separation);

    void Step(float seconds);

private:
    struct Contact {
        Body* first;  ///< The trigger, or the rigid body's collider.
        Body* second;
        std::pair<std::uint64_t, std::uint64_t> serials;
        bool isCollision = false;
        Vec3 point;
        Vec3 normal;  ///< Towards the first.

        bool isCurrent() const { return serials == std::pair(first->serial, second->serial); }
        auto key() const { return std::pair(serials, isCollision); }
    };

    enum class Change { Enter, Stay, Exit };

    void FindTriggerContacts();
    void Report(const Contact& contact, Change change);

    std::vector<Ref<Rigidbody>> _rigidbodies;
    std::vector<Contact> _contacts;
    std::vector<Contact> _previousContacts;  ///< Sorted by key.
};

}  // namespace engine::physics
