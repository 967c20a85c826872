#include "hosting/backend/lobby/rooms.h"

#include <chrono>

#include "engine/core/data_error.h"

namespace kestrelfall::backend {
namespace {

using Kind = Rooms::News::Kind;

/// The statuses of a server that has opened its session, and so takes players.
bool IsReadyStatus(const std::string& status) {
    return status == "Ready" || status == "Joining" || status == "Busy" || status == "Finished";
}

}  // namespace

ServerRooms::ServerRooms(RoomAgent& agent, RoomServer::Launch launch)
    : _agent(agent), _launch(std::move(launch)), _thread([this](const std::stop_token& stop) { Run(stop); }) {}

ServerRooms::~ServerRooms() {
    _thread.request_stop();
    _wake.notify_all();
    _thread.join();
}

void ServerRooms::Open(HostedRoom room) {
    {
        const std::lock_guard lock(_mutex);
        _opening.push_back(std::move(room));
    }
    _wake.notify_all();
}

void ServerRooms::Close(const std::string& roomName) {
    {
        const std::lock_guard lock(_mutex);
        _closing.push_back(roomName);
    }
    _wake.notify_all();
}

std::vector<Rooms::News> ServerRooms::TakeNews() {
    const std::lock_guard lock(_mutex);
    return std::exchange(_news, {});
}

void ServerRooms::Run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        std::vector<HostedRoom> opening;
        std::vector<std::string> closing;
        {
            std::unique_lock lock(_mutex);
            _wake.wait_for(lock, stop, std::chrono::milliseconds(50),
                           [&] { return !_opening.empty() || !_closing.empty(); });
            opening = std::exchange(_opening, {});
            closing = std::exchange(_closing, {});
        }
        std::vector<News> news;
        EndAll(closing);
        for (HostedRoom& room : opening) {
            try {
                const std::string name = room.name;
                _running[name].server = std::make_unique<RoomServer>(_agent, room, _launch);
            } catch (const engine::DataError& error) {
                _running.erase(room.name);
                news.push_back({.room = room.name, .kind = Kind::Ended, .why = error.what()});
            }
        }
        for (auto running = _running.begin(); running != _running.end();) {
            const std::size_t before = news.size();
            Supervise(running->first, running->second, news);
            const bool hasEnded = news.size() > before && news.back().kind == Kind::Ended;
            running = hasEnded ? _running.erase(running) : std::next(running);
        }
        if (news.empty()) continue;
        const std::lock_guard lock(_mutex);
        for (News& told : news) _news.push_back(std::move(told));
    }
    std::vector<std::string> all;
    for (const auto& running : _running) all.push_back(running.first);
    EndAll(all);
}

void ServerRooms::EndAll(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (const auto running = _running.find(name); running != _running.end()) running->second.server->AskToEnd();
    }
    for (const std::string& name : names) _running.erase(name);  // Waits for its server to be gone.
}

void ServerRooms::Supervise(const std::string& name, Running& running, std::vector<News>& news) {
    const std::optional<RoomServer::Ending> ending = running.server->Supervise();
    const RoomReport report = _agent.ReportOf(name);
    if (!running.isReady && IsReadyStatus(report.status)) {
        running.isReady = true;
        news.push_back({.room = name, .kind = Kind::Ready});
    }
    if (!report.results.isNull() && report.results.Dump() != running.results) {
        running.results = report.results.Dump();
        news.push_back({.room = name, .kind = Kind::Results, .results = report.results});
    }
    if (report.status == "Error") {
        news.push_back({.room = name,
                        .kind = Kind::Ended,
                        .why = report.present ? "its players never all came" : "its server reported an error",
                        .present = report.present});
    } else if (ending) {
        using enum RoomServer::Ending;
        news.push_back({.room = name,
                        .kind = Kind::Ended,
                        .why = *ending == Exited ? "played out"
                               : *ending == Died ? "its server died"
                                                 : "its server fell silent"});
    }
}

}  // namespace kestrelfall::backend
