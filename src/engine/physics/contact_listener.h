#pragma once

#include "engine/core/maths.h"

namespace engine {

class Collider;

/// A rigid body's touch with a solid collider, as one of the two sees it.
struct Collision {
    Collider* collider = nullptr;  ///< The other one.
    Vec3 point;
    Vec3 normal;  ///< Away from the other one.
};

/// A component that implements this hears, in the physics step, of the contacts of the colliders on its own node,
/// whether it is enabled or not. Both sides of a contact are told. A handler may deactivate or destroy anything.
class ContactListener {
public:
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// In every step after the one that reported the entry.
    virtual void OnTriggerStay(Collider& /*other*/) {}
    /// Only when the two have moved apart: disabling or deactivating either ends a contact silently.
    virtual void OnTriggerExit(Collider& /*other*/) {}

    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

protected:
    ~ContactListener() = default;
};

}  // namespace engine
