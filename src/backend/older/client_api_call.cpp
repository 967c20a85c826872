/*
 * Talks to the older backend by form posts for sign-in, account, room and match requests. Each
 * request stages its values in a dictionary kept by APIMethod, then lists the names to send and
 * hands Post two member functions, one for a reply and one for a failure. Replies are parsed into
 * records and passed on as events. Order matters: a device login or a registration stages the
 * session token that later requests send, while guest and account sign-ins keep only an auth
 * token, the kind of value a device login takes.
 */
#include "backend/older/client_api_call.h"

#include <fmt/core.h>

#include <array>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/storage/credentials.h"
#include "netmatch/api_method.h"

namespace kestrelfall {
namespace {

// Handed to Quoted wherever a backend message is logged, so that one long reply does not fill the
// log.
constexpr std::size_t kLoggedMessageBytes = 200;

/// The reply as its record; one that cannot be read is an error reply.
template <class Result>
Result Read(const std::string& reply) {
    // Callers get a record either way and need no separate branch for a broken reply. Result has
    // to have the code and message of APIResponse.
    if (std::optional<Result> result = JsonSerializesation::JsonDeserialize<Result>(reply)) return std::move(*result);
    Result unreadable;
    // The same code that IsError looks for, so an unreadable reply takes the path of an error sent
    // by the backend. It is not "OK" either, which is what the matchmaking reply is tested for.
    unreadable.code = "ERROR";
    unreadable.message = "The reply could not be read";
    return unreadable;
}

// Only this exact text is an error. A reply with an empty code, or any other, passes as a success
// wherever this test is used.
bool IsError(const APIResponse& result) { return result.code == "ERROR"; }

/// What the older backend says is outside text: escaped, so that it cannot forge lines of the log.
void LogMessage(const APIResponse& result) {
    engine::log::Info("{}", engine::text::Quoted(result.message, kLoggedMessageBytes));
}

// The text is an argument and not the format itself, so braces inside it are not taken for
// placeholders.
void LogFailure(const std::string& failure) { engine::log::Info("{}", failure); }

// Values have to stay in the dictionary beyond the request that staged them: the session token is
// staged by one reply and sent by later requests.
void StageField(const char* name, const std::string& value) { APIMethod::UpdateDataInDictionary(name, value); }

}  // namespace

ENGINE_TYPE(ClientAPICall, engine::Component) { ENGINE_FIELDS(baseUrl); }

void ClientAPICall::OnCreate() {
    if (!KeepUnlessDuplicate()) return;
}

void ClientAPICall::Post(std::string_view path, std::span<const std::string> fields, OnReply onReply,
                         OnFailure onFailure) {
    // The answer may come after this component is destroyed. The reference is asked again at that
    // moment, and an answer for a component that is gone is dropped, where a plain pointer would
    // dangle.
    const engine::Ref<ClientAPICall> self(this);
    Start(APIMethod::PostToAPI(
        fmt::format("{}{}", baseUrl, path),
        [self, onReply](const engine::http::Response& response) {
            if (ClientAPICall* me = self.get()) (me->*onReply)(response.body);
        },
        [self, onFailure](const std::string& failure) {
            if (ClientAPICall* me = self.get()) (me->*onFailure)(failure);
        },
        fields, kAuthorization));
}

void ClientAPICall::LoginDeviceAPICall(const std::string& deviceID, const std::string& authToken) {
    StageField("device_id", deviceID);
    StageField("auth_token", authToken);
    // Post takes the names as a span, which does not own them. Being static, the array stays valid
    // however long the request needs it; a local one would be gone when this method returns.
    static const std::array<std::string, 2> kSent{"device_id", "auth_token"};
    Post("/api/user/auth/login", kSent, &ClientAPICall::OnLoginReply, &ClientAPICall::OnLoginFailure);
}

void ClientAPICall::LoginAsGuestDeviceAPICall(const std::string& deviceID, const std::string& deviceName) {
    StageField("device_id", deviceID);
    StageField("device_name", deviceName);
    static const std::array<std::string, 2> kSent{"device_id", "device_name"};
    Post("/api/user/auth/login-as-guest", kSent, &ClientAPICall::OnLoginAsGuestReply,
         &ClientAPICall::OnLoginAsGuestFailure);
}

void ClientAPICall::LoginAsAccountDeviceAPICall(const std::string& deviceID, const std::string& deviceName,
                                                const std::string& email, const std::string& password) {
    StageField("device_id", deviceID);
    StageField("device_name", deviceName);
    StageField("email", email);
    StageField("password", password);
    static const std::array<std::string, 4> kSent{"device_id", "device_name", "email", "password"};
    Post("/api/user/auth/login-as-account", kSent, &ClientAPICall::OnLoginAsAccountReply,
         &ClientAPICall::OnLoginAsAccountFailure);
}

void ClientAPICall::AccountRegisterAPICall(const std::string& email, const std::string& password) {
    StageField("email", email);
    StageField("password", password);
    // Authorization is listed but not staged here: its value is the session token left by an
    // earlier login or registration.
    static const std::array<std::string, 3> kSent{kAuthorization, "email", "password"};
    Post("/api/user/account/register", kSent, &ClientAPICall::OnRegisterReply, &ClientAPICall::OnRegisterFailure);
}

void ClientAPICall::AccountInfoAPICall() {
    // Needs a session token staged beforehand, as the only field sent.
    static const std::array<std::string, 1> kSent{kAuthorization};
    Post("/api/user/account/info", kSent, &ClientAPICall::OnAccountInfoReply, &ClientAPICall::OnAccountInfoFailure);
}

void ClientAPICall::SaveNameAPICall(const std::string& userName) {
    StageField("name", userName);
    // The session token is not among the fields here, nor in the matchmaking request; it goes only
    // through the kAuthorization argument that Post adds to each request.
    static const std::array<std::string, 1> kSent{"name"};
    Post("/api/user/account/save_name", kSent, &ClientAPICall::OnSaveNameReply, &ClientAPICall::OnSaveNameFailure);
}

void ClientAPICall::CheckRoom() {
    static const std::array<std::string, 1> kSent{kAuthorization};
    Post("/api/user/account/check_room", kSent, &ClientAPICall::OnCheckRoomReply, &ClientAPICall::OnCheckRoomFailure);
}

void ClientAPICall::MatchmakingAPICall(const std::string& hero, const std::string& serverMode) {
    StageField("hero", hero);
    StageField("mode", serverMode);
    static const std::array<std::string, 2> kSent{"hero", "mode"};
    Post("/api/user/match/single", kSent, &ClientAPICall::OnMatchmakingReply, &ClientAPICall::OnMatchmakingFailure);
}

void ClientAPICall::OnLoginReply(const std::string& reply) {
    const auto result = Read<ClientLoginAPIResult>(reply);
    if (IsError(result)) {
        LogMessage(result);
        // Carries the record, so a listener can tell a refusal by the backend from a request that
        // got no answer, which raises an empty optional.
        OnFailLoginResult.Raise(result);
        return;
    }
    // Staged before the event, so a listener that asks for the account at once already sends the
    // new token.
    StageField(kAuthorization, result.session_token);
    OnSuccessLoginResult.Raise(result);
}

void ClientAPICall::OnLoginFailure(const std::string& failure) {
    LogFailure(failure);
    OnFailLoginResult.Raise(std::nullopt);
}

// Shared by the guest and account replies. The record is filled in both outcomes, so on false it
// holds the error; callers read it only after true.
bool ClientAPICall::KeepAuthToken(const std::string& reply, std::optional<ClientLoginAPIResult>& result) {
    result = Read<ClientLoginAPIResult>(reply);
    if (IsError(*result)) {
        LogMessage(*result);
        return false;
    }
    // Kept twice: staged under the field name a device login sends, and put in the credential
    // store under kAuthTokenKey. LoginDeviceAPICall replaces the staged copy with its own
    // argument.
    StageField("auth_token", result->auth_token);
    engine::credentials::Set(kAuthTokenKey, result->auth_token);
    return true;
}

void ClientAPICall::OnLoginAsGuestReply(const std::string& reply) {
    std::optional<ClientLoginAPIResult> result;
    if (!KeepAuthToken(reply, result)) return OnFailLoginAsGuestResult.Raise();
    OnSuccessLoginAsGuestResult.Raise(*result);
}

// The reason is neither logged nor passed on; listeners learn only that the sign-in failed. The
// account sign-in does the same.
void ClientAPICall::OnLoginAsGuestFailure(const std::string&) { OnFailLoginAsGuestResult.Raise(); }

void ClientAPICall::OnLoginAsAccountReply(const std::string& reply) {
    std::optional<ClientLoginAPIResult> result;
    if (!KeepAuthToken(reply, result)) return OnFailLoginAsAccountResult.Raise();
    OnSuccessLoginAsAccountResult.Raise(*result);
    engine::log::Info("success account login");
}

void ClientAPICall::OnLoginAsAccountFailure(const std::string&) { OnFailLoginAsAccountResult.Raise(); }

void ClientAPICall::OnRegisterReply(const std::string& reply) {
    const auto result = Read<ClientLoginAPIResult>(reply);
    if (IsError(result)) {
        LogMessage(result);
        OnFailAccountRegisterResult.Raise();
        return;
    }
    // A registration replaces the session token just as a device login does, so the requests after
    // it run as the new account without another sign-in.
    StageField(kAuthorization, result.session_token);
    OnSuccessAccountRegisterResult.Raise(result);
    engine::log::Info("success account register");
}

void ClientAPICall::OnRegisterFailure(const std::string& failure) {
    LogFailure(failure);
    OnFailAccountRegisterResult.Raise();
}

void ClientAPICall::OnAccountInfoReply(const std::string& reply) {
    const auto result = Read<ClientLoginAPIResult>(reply);
    // An error reply ends in the log and raises no event.
    if (IsError(result)) return LogMessage(result);
    // Shares the event of the account sign-in, so its listeners are also called for each account
    // info reply. Unlike a sign-in, this stores no token.
    OnSuccessLoginAsAccountResult.Raise(result);
    engine::log::Info("success get account info");
}

void ClientAPICall::OnAccountInfoFailure(const std::string& failure) { LogFailure(failure); }

void ClientAPICall::OnSaveNameReply(const std::string& reply) {
    const auto result = Read<APIResponse>(reply);
    // Only logged; OnFailSaveNameResult is raised when no answer came, with the reason as its
    // text.
    if (IsError(result)) return LogMessage(result);
    OnSuccessSaveNameResult.Raise();
}

void ClientAPICall::OnSaveNameFailure(const std::string& failure) {
    LogFailure(failure);
    OnFailSaveNameResult.Raise(failure);
}

void ClientAPICall::OnCheckRoomReply(const std::string& reply) {
    const auto result = Read<CheckRoomAPIResult>(reply);
    // Error replies and missing answers raise the same event, and neither is logged.
    if (IsError(result)) return OnFailCheckRoomResult.Raise();
    OnSuccessCheckRoomResult.Raise(result);
}

void ClientAPICall::OnCheckRoomFailure(const std::string&) { OnFailCheckRoomResult.Raise(); }

void ClientAPICall::OnMatchmakingReply(const std::string& reply) {
    const auto result = Read<MatchmakingAPIResult>(reply);
    // Stricter than IsError: anything but "OK" fails. An empty code, for example, is a failure
    // here and a success for the other replies.
    if (result.code != "OK") {
        engine::log::Info("Fail result macthmaking!! {}", engine::text::Quoted(result.message, kLoggedMessageBytes));
        OnFailMatchmakingResult.Raise();
        return;
    }
    OnSuccessMatchmakingResult.Raise(result);
}

// Raises the same event as a refused request, so only the log line tells the two apart.
void ClientAPICall::OnMatchmakingFailure(const std::string& failure) {
    engine::log::Info("Fail send macthmaking!! {}", failure);
    OnFailMatchmakingResult.Raise();
}

void ClientAPICall::OnPingReply(const std::string& reply) {
    const auto result = Read<ClientLoginAPIResult>(reply);
    if (IsError(result)) return LogMessage(result);
    engine::log::Info("success ping : message {}", engine::text::Quoted(result.message, kLoggedMessageBytes));
    OnSuccessPingResult.Raise(result);
}

void ClientAPICall::OnPingFailure(const std::string& failure) {
    LogFailure(failure);
    OnFailPingResult.Raise();
}

}  // namespace kestrelfall
