#include "hosting/room_agent.h"

#include <fmt/core.h>
#include <httplib.h>

#include "engine/core/data_error.h"

namespace kestrelfall {
namespace {

using engine::DataError;
using engine::Json;
using httplib::Request;

Json Answer(int status, std::string_view code, std::string_view message = {}) {
    return Json::Object{{"status", status}, {"code", code}, {"message", message}};
}

/// It is printed, and any program on this machine can send one.
std::string PlainField(const Request& request, const std::string& name) {
    if (!request.has_param(name)) throw DataError(fmt::format("{} is missing", name));
    std::string text = request.get_param_value(name);
    std::ranges::replace_if(text, [](unsigned char letter) { return std::iscntrl(letter); }, ' ');
    return text;
}

Json TeamResult(const Request& request, const std::string& name) {
    Json result = Json::Parse(PlainField(request, name));
    if (!result["Status"].isNumber() || !result["TeamInfo"].isArray()) throw DataError(name + " is no team's result");
    return result;
}

Json TeamList(const std::vector<HostedRoom::Player>& team) {
    Json::Array list;
    for (const auto& [accountId, token] : team)
        list.emplace_back(Json::Object{{"AccountId", accountId}, {"Token", token}});
    return list;
}

}  // namespace

RoomAgent::RoomAgent(OnNews onNews, int port)
    : _onNews(std::move(onNews)),
      _service(fmt::format("127.0.0.1:{}", port), [this](httplib::Server& server) { AddRoutes(server); }) {}

void RoomAgent::Open(HostedRoom room, std::string agentToken) {
    const std::lock_guard lock(_mutex);
    const std::string name = room.name;
    if (_entries.contains(name)) throw DataError(fmt::format("The room \"{}\" is open already", name));
    _entries[name] = {std::move(room), std::move(agentToken), {.lastPing = std::chrono::steady_clock::now()}};
}

void RoomAgent::Close(const std::string& roomName) {
    const std::lock_guard lock(_mutex);
    _entries.erase(roomName);
}

RoomReport RoomAgent::ReportOf(const std::string& roomName) {
    const std::lock_guard lock(_mutex);
    return _entries.at(roomName).report;
}

void RoomAgent::AddRoutes(httplib::Server& server) {
    Route(server, "/ping", "roomName", Access::Open,
          [](Entry& entry, const Request&, Json&) { entry.report.lastPing = std::chrono::steady_clock::now(); });

    Route(server, "/status", "roomName", Access::Open, [this](Entry& entry, const Request& request, Json&) {
        entry.report.status = PlainField(request, "status");
        _onNews(entry.room.name, "status " + entry.report.status);
    });

    Route(server, "/error", "roomName", Access::Open, [this](Entry& entry, const Request& request, Json&) {
        _onNews(entry.room.name, "status Error: " + PlainField(request, "errorMessage"));
        entry.report.status = "Error";
    });

    Route(server, "/exit", "roomName", Access::Bearer, [this](Entry& entry, const Request&, Json&) {
        entry.report.wantsExit = true;
        _onNews(entry.room.name, "exit");
    });

    Route(server, "/players", "room_id", Access::Bearer, [](Entry& entry, const Request&, Json& answer) {
        answer.Set("GameMode", entry.room.mode);
        answer.Set("TeamA", TeamList(entry.room.teamA));
        answer.Set("TeamB", TeamList(entry.room.teamB));
    });

    Route(server, "/results", "room_id", Access::Bearer, [this](Entry& entry, const Request& request, Json&) {
        entry.report.results =
            Json::Object{{"TeamA", TeamResult(request, "teamA_json")}, {"TeamB", TeamResult(request, "teamB_json")}};
        _onNews(entry.room.name, "results " + entry.report.results.Dump());
    });
}

void RoomAgent::Route(httplib::Server& server, const std::string& path, const std::string& roomField, Access access,
                      Handler handler) {
    const auto serve = [=, this](const Request& request) {
        const std::lock_guard lock(_mutex);
        const auto entry = _entries.find(request.get_param_value(roomField));
        if (entry == _entries.end()) return Answer(404, "NotFound", "There is no such room.");
        if (access == Access::Bearer && !IsSameSecret(entry->second.agentToken, BearerTokenOf(request))) {
            return Answer(401, "Unauthorized", "That is not the room's token.");
        }
        try {
            Json answer = Answer(200, "OK");
            handler(entry->second, request, answer);
            return answer;
        } catch (const DataError& error) {
            return Answer(400, "BadRequest", error.what());
        }
    };
    server.Post(path, [serve](const Request& request, httplib::Response& response) {
        const Json answer = serve(request);
        response.status = static_cast<int>(answer["status"].AsInt());
        response.set_content(answer.Dump(), "application/json");
    });
}

}  // namespace kestrelfall
