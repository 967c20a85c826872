#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "framework/views/singleton.h"
#include "netmatch/api_method.h"
#include "netmatch/server/agent_records.h"

namespace kestrelfall {

/// The server's client of its room agent. Each request ends in one of its two events; retries are the caller's. It
/// takes the room and the agent's address from `HeadlessManager`, on whose node it outlives the first scene.
class HeadlessAPICall : public Singleton<HeadlessAPICall> {
public:
    engine::Event<> OnSuccessPing;
    engine::Event<> OnSuccessUpdateStatus;
    engine::Event<> OnFailUpdateStatus;
    engine::Event<> OnSuccessSetError;
    engine::Event<> OnFailSetError;
    engine::Event<> OnSuccessRequestExit;
    engine::Event<> OnFailRequestExit;
    /// Null for a reply that is no such record.
    engine::Event<const MatchPlayersListAPIResult*> OnSuccessCheckPlayers;
    engine::Event<> OnFailCheckPlayers;
    engine::Event<> OnSuccessSendResult;
    engine::Event<> OnFailSendResult;

    float pingInterval = 1.0f;         ///< Seconds from one ping's outcome to the next ping.
    float rejectedResultPause = 1.0f;  ///< Seconds before results that the agent rejected count as failed.

    void StartPing();
    void StopPing() { _pingLoop.Stop(); }
    /// An esport server's `Startup` is confirmed inside the call, and not sent.
    void UpdateStatus(HeadlessStatus status);
    /// With `present`, the match gave up waiting for its players, and those are the ids of the ones who came.
    void SetError(const std::string& errorMessage, const std::optional<std::vector<std::string>>& present = {});
    void SendExitRequest();
    void CheckPlayers();
    void SendResult(const MatchTeamResultAPIPayload& teamA, const MatchTeamResultAPIPayload& teamB);

private:
    enum class Access { Open, Bearer };

    static engine::Routine Post(std::string_view path, const std::vector<engine::http::Field>& fields, Access access,
                                APIMethod::OnReply onReply, APIMethod::OnFailure onFailure);
    /// A post that has succeeded only when the reply's code is "OK".
    void Report(std::string_view path, std::vector<engine::http::Field> fields, std::string_view failureText,
                engine::Event<>& succeeded, engine::Event<>& failed);
    engine::Routine PingLoop();

    engine::RoutineHandle _pingLoop;
};

}  // namespace kestrelfall
