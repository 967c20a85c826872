#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/http.h"
#include "engine/net/session.h"

namespace engine {
class Network;
}

// The layer's two uses of the session directory (hosting/session_directory.h describes the requests). An owner's
// callback may shut the layer down, which frees nothing before the next frame.
namespace engine::protocol {

/// Keeps a server's entry in the directory, and raises `SessionCreated` or `SessionCreationFailed`.
class SessionPublisher : public Tracked {
public:
    using Outcome = std::function<void(const NetworkSession&, std::optional<SessionError>)>;

    SessionPublisher(Network& network, std::string directory, std::string key, Outcome onOutcome);

    void Create(std::string name, TokenPtr token);
    void Update(TokenPtr token);
    void Withdraw();
    const NetworkSession* session() const { return _session ? &*_session : nullptr; }

    void Tick();

private:
    http::Request Authorized(std::string method) const;
    void OnAnswer(const http::Response& response);

    Network& _network;
    std::string _directory;
    std::string _key;
    Outcome _onOutcome;
    std::optional<NetworkSession> _session;
    http::Call _call;
    int _ticksToRefresh = 0;
    bool _isConfirmed = false;
    bool _isFailing = false;
};

/// A client's questions to the directory, one at a time.
class SessionFinder : public Tracked {
public:
    using Found = std::function<void(const NetworkSession&, std::optional<SessionError>)>;
    using Listed = std::function<void(std::vector<NetworkSession>)>;
    using Failed = std::function<void(SessionError)>;

    SessionFinder(Network& network, std::string directory) : _network(network), _directory(std::move(directory)) {}

    /// In place of whatever was being asked.
    void Find(std::string name, Found onFound);
    /// Call it in each tick in which the list is wanted; it asks about once a second. `onFailed` hears the first of
    /// failures in a row.
    void KeepListing(const Listed& onListed, const Failed& onFailed);
    void Cancel() { _call.Cancel(); }

private:
    Network& _network;
    std::string _directory;
    http::Call _call;
    int _ticksToList = 0;
    bool _isFailing = false;
};

}  // namespace engine::protocol
