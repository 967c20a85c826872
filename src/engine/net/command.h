#pragma once

#include "engine/net/properties.h"

namespace engine {

/// One tick of a controller's input, and what came of it. The controller runs it at once, and the server runs it
/// exactly once and in order, unless one of its floats is not finite. See `NetworkEntityListener::ExecuteCommand`.
class NetworkCommand {
public:
    /// The controller's server frame when it was queued; on the server, clamped to the hitbox history.
    int serverFrame = 0;
    /// False in a reset, and in the replay after it.
    bool isFirstExecution = true;

    virtual ~NetworkCommand() = default;

    // For the layer.
    virtual int typeId() const = 0;
    /// `other` is of the same class.
    virtual void CopyFrom(const NetworkCommand& other) = 0;
    /// Every number of the input goes whole, as written: never as a difference from another command's.
    virtual void WriteInput(PacketWriter& packet) const = 0;
    virtual void ReadInput(PacketReader& packet) = 0;
    virtual bool isInputFinite() const = 0;
    virtual void WriteResult(PacketWriter& packet) const = 0;
    virtual void ReadResult(PacketReader& packet) = 0;
};

/// Declares a command from its parts, each a struct with `ENGINE_PROPERTIES`.
template <class Self, int kId, class InputPart, class ResultPart, class LocalResultPart = ResultPart>
class PredictedCommand : public NetworkCommand {
public:
    static constexpr int kTypeId = kId;

    InputPart Input;
    /// Whoever runs the command writes this. The server's goes back to the controller.
    ResultPart Result;
    /// Never travels. In a reset it holds this peer's latest own `Result`, which shows how far off the prediction was.
    LocalResultPart LocalResult;

    /// Fill in its `Input`, and hand it to `NetworkEntity::QueueInput`.
    [[nodiscard]] static Self Create() { return {}; }

    int typeId() const final { return kId; }
    void CopyFrom(const NetworkCommand& other) final { static_cast<Self&>(*this) = static_cast<const Self&>(other); }
    void WriteInput(PacketWriter& packet) const final { properties::WriteAll(packet, Input); }
    void ReadInput(PacketReader& packet) final {
        properties::ReadAll(packet, Input);
        Result = {};
    }
    bool isInputFinite() const final { return properties::AreFinite(Input); }
    void WriteResult(PacketWriter& packet) const final { properties::WriteAll(packet, Result); }
    void ReadResult(PacketReader& packet) final {
        static_cast<ResultPart&>(LocalResult) = Result;
        properties::ReadAll(packet, Result);
    }
};

}  // namespace engine
