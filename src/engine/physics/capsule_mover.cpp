#include "engine/physics/capsule_mover.h"

#include "engine/core/global.h"
#include "engine/core/registry.h"
#include "engine/physics/space.h"

namespace engine {

ENGINE_TYPE(CapsuleMover, CapsuleCollider) {
    type.Field("stepOffset", &CapsuleMover::stepOffset);
    type.Field("slopeLimit", &CapsuleMover::slopeLimit);
    type.Field("skinWidth", &CapsuleMover::skinWidth);
}

namespace physics {
namespace {

constexpr Vector kAbove{0.0, 1.0, 0.0};
constexpr int kMaxSlides = 4;
constexpr int kMaxEscapes = 4;
/// Less motion than this is none.
constexpr double kNoMotion = 1e-7;
/// The skin may be dented this far by rounding before the capsule is pushed out.
constexpr double kToleratedOverlap = 1e-3;
/// How far behind its edge the top of a step is felt for.
constexpr double kToehold = 0.01;

Global<std::vector<const Body*>> scratch;

Vector Level(Vector v) { return {v.x, 0.0, v.z}; }
Vector Along(Vector motion, Vector normal) { return motion - normal * glm::dot(motion, normal); }

/// One call of `Move`: the capsule, swollen by its skin, on its way among the bodies around it.
class Walk {
public:
    Walk(const CapsuleMover& mover, const Body& body, double leastFloorNormalY)
        : _body(body),
          _capsule(body.shape),
          _stepOffset(mover.stepOffset),
          _leastFloorNormalY(leastFloorNormalY),
          _obstacles(*scratch) {
        _capsule.radius += mover.skinWidth;
    }

    /// Answers the displacement made.
    Vector Go(Vector motion) {
        GatherObstacles(motion);
        LeaveOverlaps(motion);
        if (motion.y > 0.0) MoveVertically(motion.y);
        const Vector start = _capsule.center;
        const bool isBlocked = MoveAcross(Level(motion));
        const bool hasStepped = isBlocked && motion.y <= 0.0 && TryStep(start, Level(motion));
        if (motion.y < 0.0 && !hasStepped) MoveVertically(motion.y);
        return _capsule.center - _body.shape.center;
    }

private:
    struct Stop {
        Impact impact;
        const Body* body;
        Vector rest;  ///< What was left of the motion.
    };

    void GatherObstacles(Vector motion) {
        const double reach = 2.0 * glm::length(motion) + kToleratedOverlap;
        _obstacles.clear();
        const Bounds area = _capsule.bounds().Grown({reach, reach + _stepOffset, reach});
        Space::Get().ForEachNeighbour(_body, area, Triggers::Ignore,
                                      [&](const Body& body) { _obstacles.push_back(&body); });
    }

    /// Goes straight until something is in the way.
    std::optional<Stop> Advance(Vector motion) {
        const double length = glm::length(motion);
        if (length < kNoMotion) return std::nullopt;
        const Vector direction = motion / length;

        std::optional<Stop> stop;
        for (const Body* body : _obstacles) {
            const auto impact = Sweep(_capsule, direction, length, body->shape, WhenInside::BlockGoingDeeper);
            if (impact && (!stop || impact->Precedes(stop->impact))) {
                stop = {*impact, body, direction * (length - impact->distance)};
            }
        }
        _capsule.center += stop ? direction * stop->impact.distance : motion;
        return stop;
    }

    /// Nobody stands on another's head.
    bool IsFloor(const Impact& impact, const Body& body) const {
        if (impact.normal.y < _leastFloorNormalY || impact.normal.y <= kNoMotion) return false;
        return body.shape.radius == 0.0 || !dynamic_cast<const CapsuleMover*>(body.collider);
    }

    /// The way out is swept like any other, so that being crowded never pushes a capsule into a wall.
    void LeaveOverlaps(Vector motion) {
        for (int attempt = 0; attempt < kMaxEscapes; ++attempt) {
            std::optional<Impact> deepest;
            for (const Body* body : _obstacles) {
                const auto [gap, normal, point] = Separate(_capsule, body->shape);
                const Impact overlap{gap, normal, point};
                if (gap < -kToleratedOverlap && (!deepest || overlap.Precedes(*deepest))) deepest = overlap;
            }
            if (!deepest) return;

            const Vector escape = deepest->normal * -deepest->distance;
            GatherObstacles(escape);
            if (const auto stop = Advance(escape)) Advance(Along(stop->rest, stop->impact.normal));
            GatherObstacles(motion);
        }
    }

    /// Follows floors at full horizontal speed, and slides along all else as along an upright wall. True if it met one.
    bool MoveAcross(const Vector wanted) {
        bool isBlocked = false;
        Vector motion = wanted;
        for (int slide = 0; slide < kMaxSlides; ++slide) {
            const auto stop = Advance(motion);
            if (!stop) break;
            const Vector normal = stop->impact.normal;
            motion = Level(stop->rest);
            if (IsFloor(stop->impact, *stop->body)) {
                motion.y = -glm::dot(motion, normal) / normal.y;
                continue;
            }
            isBlocked = true;
            if (glm::length(Level(normal)) < kNoMotion) break;
            motion = Along(motion, glm::normalize(Level(normal)));
            if (glm::dot(motion, wanted) <= 0.0) break;
        }
        return isBlocked;
    }

    /// Comes to rest on floors, and slips along what is too steep and along ceilings.
    void MoveVertically(double rise) {
        Vector motion = kAbove * rise;
        Vector lastNormal;
        for (int slide = 0; slide < kMaxSlides; ++slide) {
            const auto stop = Advance(motion);
            if (!stop || IsFloor(stop->impact, *stop->body)) return;
            const Vector normal = stop->impact.normal;
            motion = Along(stop->rest, normal);
            if (const Vector crease = glm::cross(normal, lastNormal);
                glm::dot(motion, lastNormal) < 0.0 && glm::length(crease) > kNoMotion) {
                motion = crease * (glm::dot(stop->rest, crease) / glm::dot(crease, crease));
            }
            if (motion.y * rise <= 0.0) return;
            lastNormal = normal;
        }
    }

    /// Walks the same way again from higher up, and keeps that if it got further and came down on a low ledge.
    bool TryStep(Vector start, Vector wanted) {
        const Vector blocked = std::exchange(_capsule.center, start);
        const double sole = start.y - _capsule.halfSize.y - _capsule.radius;
        Advance(kAbove * _stepOffset);
        MoveAcross(wanted);
        if (glm::dot(Level(_capsule.center - blocked), glm::normalize(wanted)) > kToleratedOverlap) {
            const auto landing = Advance(kAbove * (start.y - _capsule.center.y));
            if (landing && landing->impact.point.y <= sole + _stepOffset + kToleratedOverlap && IsLedge(*landing)) {
                return true;
            }
        }
        _capsule.center = blocked;
        return false;
    }

    /// An edge meets the capsule's round end at a slant, whatever its top is like: that has to be felt for.
    bool IsLedge(const Stop& landing) const {
        if (IsFloor(landing.impact, *landing.body)) return true;
        const Vector outwards = Level(landing.impact.normal);
        if (glm::length(outwards) < kNoMotion) return false;
        const Vector above = landing.impact.point + (2.0 * kAbove - glm::normalize(outwards)) * kToehold;
        const auto top =
            Sweep(Shape::Sphere(above, 0.0), -kAbove, 4.0 * kToehold, landing.body->shape, WhenInside::Skip);
        return top && IsFloor(*top, *landing.body);
    }

    const Body& _body;
    Shape _capsule;
    double _stepOffset;
    double _leastFloorNormalY;
    std::vector<const Body*>& _obstacles;
};

}  // namespace
}  // namespace physics

double CapsuleMover::leastFloorNormalY() {
    // Every step of every walker asks, and the limit hardly ever changes.
    if (_cosineSlopeLimit != slopeLimit) {
        _leastFloorNormalY = std::cos(slopeLimit * kDegToRad) - 1e-5;
        _cosineSlopeLimit = slopeLimit;
    }
    return _leastFloorNormalY;
}

void CapsuleMover::Move(Vec3 motion) {
    const physics::Body* body = physics::Space::Get().BodyOf(*this);
    if (!body || !IsFinite(motion)) return;
    const Vec3 position =
        physics::Vector(node().position()) + physics::Walk(*this, *body, leastFloorNormalY()).Go(motion);
    if (IsFinite(position)) node().setPosition(position);
}

}  // namespace engine
