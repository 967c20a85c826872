/*
 * Sends the server's reports and questions to the room agent over HTTP and turns the answers into
 * events. Each public call builds its fields, starts Post as a routine and returns without
 * waiting; a success or failure event follows when the reply is in. The agent's address, room name
 * and token are read from the HeadlessManager, which must therefore exist before a request is
 * made. Most replies are judged by the code in their body, but a match result is judged by its
 * HTTP status.
 */
#include "netmatch/server/headless_api_call.h"

#include <fmt/ranges.h>

#include "engine/core/log.h"
#include "netmatch/server/headless_manager.h"

namespace kestrelfall {
namespace {

namespace log = engine::log;
using engine::http::Response;
using JsonSerializesation::JsonDeserialize;

const HeadlessManager& conductor() { return *engine::Ref(HeadlessManager::instance()); }

// A body that cannot be read becomes a default APIResponse. Its code is not OK, so it counts as a
// failure.
APIResponse Read(const Response& reply) { return JsonDeserialize<APIResponse>(reply.body).value_or(APIResponse()); }
bool IsOk(const Response& reply) { return Read(reply).code == "OK"; }

/// Logs the failure, and then raises the event.
APIMethod::OnFailure Failing(std::string_view failureText, engine::Event<>& failed) {
    // The lambda keeps a view of the text and a reference to the event, and runs after the caller
    // has returned. Pass a string literal and an event that outlives the request.
    return [failureText, &failed](const std::string& text) {
        log::Warning("{}{}", failureText, text);
        failed.Raise();
    };
}

}  // namespace

ENGINE_TYPE(HeadlessAPICall, engine::Component) {
    type.Field("pingInterval", &HeadlessAPICall::pingInterval);
    type.Field("rejectedResultPause", &HeadlessAPICall::rejectedResultPause);
}

// Values are handed over through UpdateDataInDictionary, and PostToAPI then gets only their names.
// The token is refreshed for each request, but its header is named only for Bearer access.
engine::Routine HeadlessAPICall::Post(std::string_view path, const std::vector<engine::http::Field>& fields,
                                      Access access, APIMethod::OnReply onReply, APIMethod::OnFailure onFailure) {
    const std::string header = "Authorization";
    APIMethod::UpdateDataInDictionary(header, conductor().authorizationToken);
    std::vector<std::string> names;
    for (const auto& [name, value] : fields) APIMethod::UpdateDataInDictionary(names.emplace_back(name), value);
    return APIMethod::PostToAPI(fmt::format("http://{}{}", conductor().ipAddress, path), std::move(onReply),
                                std::move(onFailure), names, access == Access::Bearer ? header : "");
}

// Shared by the status and error reports. The room name is put in front of the caller's fields,
// and a reply that is not OK fails with its whole body as the text.
void HeadlessAPICall::Report(std::string_view path, std::vector<engine::http::Field> fields,
                             std::string_view failureText, engine::Event<>& succeeded, engine::Event<>& failed) {
    const auto fail = Failing(failureText, failed);
    const auto onReply = [fail, &succeeded](const Response& reply) {
        IsOk(reply) ? succeeded.Raise() : fail(reply.body);
    };
    fields.insert(fields.begin(), {"roomName", conductor().roomName});
    Start(Post(path, fields, Access::Open, onReply, fail));
}

void HeadlessAPICall::StartPing() {
    // Stops a loop that is already running, so that a second call does not double the pings.
    StopPing();
    _pingLoop = Start(PingLoop());
}

// Never finishes by itself. A ping that fails or gets a bad answer is only logged, and the next
// one follows as usual.
engine::Routine HeadlessAPICall::PingLoop() {
    const auto onReply = [this](const Response& reply) {
        IsOk(reply) ? OnSuccessPing.Raise() : log::Warning("Invalid ping result: {}", reply.body);
    };
    const auto onFailure = [](const std::string& text) { log::Warning("Failed to ping server!! {}", text); };
    while (true) {
        co_await Post("/ping", {{"roomName", conductor().roomName}}, Access::Open, onReply, onFailure);
        // The pause begins once the request is over: with an interval of 5 seconds and a reply
        // that takes 2, pings start 7 seconds apart.
        co_await engine::Seconds(pingInterval);
    }
}

void HeadlessAPICall::UpdateStatus(HeadlessStatus status) {
    // An esport room does not send this status. Success is raised before the method returns, so
    // listeners must be subscribed beforehand.
    if (status == HeadlessStatus::Startup && conductor().isEsportMode) return OnSuccessUpdateStatus.Raise();
    Report("/status", {{"status", std::string(engine::EnumName(status))}}, "Failed to update status!! ",
           OnSuccessUpdateStatus, OnFailUpdateStatus);
}

// A list that is given but empty still sends both extra fields, which differs from no list at all.
// The ids a7 and b2 travel as "a7,b2".
void HeadlessAPICall::SetError(const std::string& errorMessage,
                               const std::optional<std::vector<std::string>>& present) {
    std::vector<engine::http::Field> fields{{"errorMessage", errorMessage}};
    if (present) {
        fields.push_back({"unfilled", "1"});
        fields.push_back({"present", fmt::format("{}", fmt::join(*present, ","))});
    }
    Report("/error", std::move(fields), "Failed to set error!! ", OnSuccessSetError, OnFailSetError);
}

void HeadlessAPICall::SendExitRequest() {
    log::Info("Send exit request.");
    const auto fail = Failing("Failed send exit request : ", OnFailRequestExit);
    const auto onReply = [this, fail](const Response& reply) {
        log::Info("Success send exit request : {}", reply.body);
        // The log line above only says that a reply came; its code decides which event follows. A
        // failure passes on the agent's message, not the whole body.
        IsOk(reply) ? OnSuccessRequestExit.Raise() : fail(Read(reply).message);
    };
    Start(Post("/exit", {{"roomName", conductor().roomName}}, Access::Bearer, onReply, fail));
}

void HeadlessAPICall::CheckPlayers() {
    // The reply holds every player's token, so it is not logged.
    const auto onReply = [this](const Response& reply) {
        const auto players = JsonDeserialize<MatchPlayersListAPIResult>(reply.body);
        // Raised for any reply, with null when the body cannot be read. The pointer is to a local
        // record, so a listener must copy what it wants to keep.
        OnSuccessCheckPlayers.Raise(players ? &*players : nullptr);
    };
    Start(Post("/players", {{"room_id", conductor().roomName}}, Access::Bearer, onReply,
               Failing("Failed check matchmaking players: ", OnFailCheckPlayers)));
}

void HeadlessAPICall::SendResult(const MatchTeamResultAPIPayload& teamA, const MatchTeamResultAPIPayload& teamB) {
    const std::string jsonA = teamA.ToJson();
    const std::string jsonB = teamB.ToJson();
    log::Info("Send result: TeamA - {}, TeamB - {}", jsonA, jsonB);
    const auto fail = Failing("Failed sending result: ", OnFailSendResult);
    const auto onReply = [this, fail](const Response& reply) {
        if (reply.isSuccess()) {
            log::Info("Done sending result: {}", reply.body);
            OnSuccessSendResult.Raise();
        } else {
            // A rejected result reports its failure only after this pause, which holds back a
            // listener that responds by sending again. The body is copied because the reply does
            // not last that long. A request that fails outright is reported without the pause.
            engine::timers::AfterReal(this, rejectedResultPause, [fail, text = reply.body] { fail(text); });
        }
    };
    Start(Post("/results", {{"room_id", conductor().roomName}, {"teamA_json", jsonA}, {"teamB_json", jsonB}},
               Access::Bearer, onReply, fail));
}

}  // namespace kestrelfall
