#pragma once

#include "engine/scene/component.h"

namespace kestrelfall {

/// Whatever automatic targeting may choose.
class ITargetable {
public:
    virtual bool isTargetable() const = 0;
    virtual void setIsTargetable(bool isTargetable) = 0;

protected:
    ~ITargetable() = default;
};

/// Makes a target of a node that is no entity.
class TargetableComponent : public engine::Component, public ITargetable {
public:
    bool isTargetable() const override { return _isTargetable; }
    void setIsTargetable(bool isTargetable) override { _isTargetable = isTargetable; }

private:
    ENGINE_FRIEND(TargetableComponent);
    bool _isTargetable = true;
};

}  // namespace kestrelfall
