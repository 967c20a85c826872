#pragma once

#include <optional>
#include <span>
#include <string>

#include "backend/older/api_manager.h"
#include "backend/older/older_api_records.h"
#include "engine/core/event.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

/// The client of the older backend, which is reached by plain form posts. Nothing in the game calls it but a developer
/// panel, which hears of failed sign-ins. Its address is a setting, empty unless a developer gives one.
class ClientAPICall : public Singleton<ClientAPICall> {
public:
    std::string baseUrl;  ///< The older backend's address, without the "/" before the paths.

    /// The form value that holds the session token, which then goes with every call as a bearer token too.
    static constexpr const char* kAuthorization = "Authorization";
    /// Where the secure credential store keeps the older backend's sign-in token.
    static constexpr const char* kAuthTokenKey = "Auth_token";

    engine::Event<const ClientLoginAPIResult&> OnSuccessLoginResult;
    /// Without a result when no answer came.
    engine::Event<const std::optional<ClientLoginAPIResult>&> OnFailLoginResult;
    engine::Event<const ClientLoginAPIResult&> OnSuccessLoginAsGuestResult;
    engine::Event<> OnFailLoginAsGuestResult;
    engine::Event<const ClientLoginAPIResult&> OnSuccessLoginAsAccountResult;
    engine::Event<> OnFailLoginAsAccountResult;
    engine::Event<const ClientLoginAPIResult&> OnSuccessAccountRegisterResult;
    engine::Event<> OnFailAccountRegisterResult;
    engine::Event<const CheckRoomAPIResult&> OnSuccessCheckRoomResult;
    engine::Event<> OnFailCheckRoomResult;
    engine::Event<const MatchmakingAPIResult&> OnSuccessMatchmakingResult;
    engine::Event<> OnFailMatchmakingResult;
    engine::Event<> OnSuccessSaveNameResult;
    engine::Event<const std::string&> OnFailSaveNameResult;
    engine::Event<const ClientLoginAPIResult&> OnSuccessPingResult;
    engine::Event<> OnFailPingResult;

    void OnCreate() override;

    void LoginDeviceAPICall(const std::string& deviceID, const std::string& authToken);
    void LoginAsGuestDeviceAPICall(const std::string& deviceID, const std::string& deviceName);
    void LoginAsAccountDeviceAPICall(const std::string& deviceID, const std::string& deviceName,
                                     const std::string& email, const std::string& password);
    void AccountRegisterAPICall(const std::string& email, const std::string& password);
    void AccountInfoAPICall();
    void SaveNameAPICall(const std::string& userName);
    void CheckRoom();
    void MatchmakingAPICall(const std::string& hero, const std::string& serverMode);
    /// The older backend has no ping: this sends nothing.
    void Ping() {}

    APIManager& apiManager() { return _apiManager; }

private:
    using OnReply = void (ClientAPICall::*)(const std::string& reply);
    using OnFailure = void (ClientAPICall::*)(const std::string& failure);

    void Post(std::string_view path, std::span<const std::string> fields, OnReply onReply, OnFailure onFailure);

    void OnLoginReply(const std::string& reply);
    void OnLoginFailure(const std::string& failure);
    void OnLoginAsGuestReply(const std::string& reply);
    void OnLoginAsGuestFailure(const std::string& failure);
    void OnLoginAsAccountReply(const std::string& reply);
    void OnLoginAsAccountFailure(const std::string& failure);
    void OnRegisterReply(const std::string& reply);
    void OnRegisterFailure(const std::string& failure);
    void OnAccountInfoReply(const std::string& reply);
    void OnAccountInfoFailure(const std::string& failure);
    void OnSaveNameReply(const std::string& reply);
    void OnSaveNameFailure(const std::string& failure);
    void OnCheckRoomReply(const std::string& reply);
    void OnCheckRoomFailure(const std::string& failure);
    void OnMatchmakingReply(const std::string& reply);
    void OnMatchmakingFailure(const std::string& failure);
    void OnPingReply(const std::string& reply);
    void OnPingFailure(const std::string& failure);

    /// The guest and account sign-ins differ only in their events and the line after success.
    bool KeepAuthToken(const std::string& reply, std::optional<ClientLoginAPIResult>& result);

    APIManager _apiManager;
};

}  // namespace kestrelfall
