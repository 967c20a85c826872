/*
 * Runs one physics step per frame and turns the overlaps it finds into calls on contact listeners.
 * Step lets each rigid body move, gathers contacts into `_contacts`, and compares that list with
 * the one from the step before to tell new, lasting and ended contacts apart. Space supplies the
 * bodies. Contacts refer to them by pointer and serial, so one whose collider has been disabled
 * since can be recognised and dropped.
 */
#include "engine/physics/simulation.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"

namespace engine::physics {
namespace {

Global<Simulation> simulation;

const FrameSystem kPhysicsStep(Phase::Physics, [] { simulation->Step(Clock::deltaTime()); });

/// Components only ever join a node at the end, so the list holds for as long as the last one stays the same. Whether
/// it does is read from the kept handle alone, without a look into the component, as making a handle of it would take.
void RefreshListeners(Body& body) {
    // The list is never empty here, as the collider is itself a component of the node.
    const auto components = body.collider->node().components();
    const Component& newest = components[components.size() - 1];
    if (body.newestComponent.tracked() == &newest) return;
    body.newestComponent = Handle(&newest);
    body.listeners.clear();
    for (Component& component : components) {
        if (auto* listener = dynamic_cast<ContactListener*>(&component))
            body.listeners.emplace_back(&component, listener);
    }
}

}  // namespace

Simulation& Simulation::Get() { return *simulation; }

void Simulation::Add(Rigidbody& rigidbody) { _rigidbodies.emplace_back(rigidbody); }

void Simulation::Remove(Rigidbody& rigidbody) {
    // References that have gone null are cleared out along the way.
    std::erase_if(_rigidbodies, [&](const Ref<Rigidbody>& listed) { return !listed || listed == &rigidbody; });
}

void Simulation::NoteCollision(Body& body, Body& other, const Separation& separation) {
    // The older comes first, so that two rigid bodies which each find the other make one contact.
    const bool isOlder = body.serial < other.serial;
    // For a body of serial 7 that hits one of serial 3, first is 3, the key starts with {3, 7} and
    // the normal is flipped, since it has to point towards the first. If 3 then finds 7, the key
    // is the same and the contact noted earlier stays.
    Body& first = isOlder ? body : other;
    Body& second = isOlder ? other : body;
    const Vec3 normal = isOlder ? separation.normal : -separation.normal;
    const Contact contact{&first, &second, {first.serial, second.serial}, true, separation.point, normal};
    if (std::ranges::find(_contacts, contact.key(), &Contact::key) == _contacts.end()) _contacts.push_back(contact);
}

void Simulation::Step(float seconds) {
    if (seconds <= 0.0f) return;
    // The list swapped in was sorted by the last step, which the binary search below relies on.
    std::swap(_contacts, _previousContacts);
    _contacts.clear();
    for (const Ref<Rigidbody>& rigidbody : _rigidbodies) rigidbody->Simulate(seconds);
    FindTriggerContacts();
    std::ranges::sort(_contacts, {}, &Contact::key);

    const auto has = [](const std::vector<Contact>& contacts, const Contact& contact) {
        return std::ranges::binary_search(contacts, contact.key(), {}, &Contact::key);
    };
    // A contact whose collider was disabled in between also lands here, but Report drops it, so
    // its listeners hear of no exit.
    for (const Contact& contact : _previousContacts) {
        if (!has(_contacts, contact)) Report(contact, Change::Exit);
    }
    for (const Contact& contact : _contacts) {
        Report(contact, has(_previousContacts, contact) ? Change::Stay : Change::Enter);
    }
}

void Simulation::FindTriggerContacts() {
    Space& space = Space::Get();
    space.ForEachTrigger([&](Body& trigger) {
        space.ForEachNeighbour(trigger, trigger.bounds, Triggers::Hit, [&](Body& other) {
            // Of triggers 4 and 9, the visit to 9 skips 4, and the visit to 4 records {4, 9}.
            const bool isFoundFromOtherSide = other.collider->isTrigger() && other.serial < trigger.serial;
            if (!isFoundFromOtherSide && Overlap(trigger.shape, other.shape)) {
                _contacts.push_back({&trigger, &other, {trigger.serial, other.serial}});
            }
        });
    });
}

void Simulation::Report(const Contact& contact, Change change) {
    const auto tell = [&](Body& body, const Body& other, Vec3 normal) {
        // An earlier listener may have disabled either collider, which leaves its body without the
        // collider that is read below. Hence the check here and again before each listener.
        if (!contact.isCurrent()) return;
        RefreshListeners(body);
        for (const auto& [component, listener] : body.listeners) {
            if (!contact.isCurrent()) return;
            if (!component) continue;
            Collider& collider = *other.collider;
            if (contact.isCollision) {
                if (change == Change::Enter) listener->OnCollisionEnter({&collider, contact.point, normal});
                if (change == Change::Exit) listener->OnCollisionExit({&collider, contact.point, normal});
            } else {
                if (change == Change::Enter) listener->OnTriggerEnter(collider);
                if (change == Change::Stay) listener->OnTriggerStay(collider);
                if (change == Change::Exit) listener->OnTriggerExit(collider);
            }
        }
    };
    tell(*contact.first, *contact.second, contact.normal);
    tell(*contact.second, *contact.first, -contact.normal);
}

}  // namespace engine::physics
