/*
 * Keeps an entry for each open room and lets the room's server fill its report by form posts. Open
 * adds the entry, the routes find it by name and change it, and ReportOf hands out a copy. One
 * mutex guards the entries, and a request holds it while its handler runs, the call to _onNews
 * included. That callback must therefore not call Open, Close or ReportOf on the same thread.
 */
#include "hosting/room_agent.h"

#include <fmt/core.h>
#include <algorithm>

#include "engine/core/data_error.h"
#include "engine/core/text.h"
#include "hosting/small_service.h"

namespace kestrelfall {
namespace {

using engine::DataError;
using engine::Json;
using http::Request;

Json Answer(int status, std::string_view code, std::string_view message = {}) {
    return Json::Object{{"status", status}, {"code", code}, {"message", message}};
}

/// It is printed, and any program on this machine can send one.
std::string PlainField(const Request& request, const std::string& name) {
    std::string text = FieldOf(request, name);
    if (text.empty()) throw DataError(fmt::format("{} is missing", name));
    std::ranges::replace_if(text, [](unsigned char letter) { return std::iscntrl(letter); }, ' ');
    return text;
}

Json TeamResult(const Request& request, const std::string& name) {
    Json result = Json::Parse(PlainField(request, name));
    if (!result["Status"].isNumber() || !result["TeamInfo"].isArray()) throw DataError(name + " is no team's result");
    return result;
}

/// "12,34" as 12 and 34; what is no number is left out.
std::vector<int> IdsOf(const std::string& text) {
    std::vector<int> ids;
    // For "12,34" the pieces start at 0 and 3, and start is then 6, past the size of 5, which ends
    // the loop. The last piece has no comma, so min turns npos into the size.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (const auto id = engine::text::ParseInt(std::string_view(text).substr(start, end - start)))
            ids.push_back(*id);
        start = end + 1;
    }
    return ids;
}

Json TeamList(const std::vector<HostedRoom::Player>& team) {
    Json::Array list;
    for (const auto& [accountId, token] : team)
        list.emplace_back(Json::Object{{"AccountId", accountId}, {"Token", token}});
    return list;
}

}  // namespace

// The routes capture this before _server exists. That works because _server is the last member:
// the mutex and the entries are there before it can serve, and outlive it.
RoomAgent::RoomAgent(OnNews onNews, int port)
    : _onNews(std::move(onNews)), _server(SmallServiceOptions(fmt::format("127.0.0.1:{}", port)), MakeRouter()) {}

void RoomAgent::Open(HostedRoom room, std::string agentToken) {
    const std::lock_guard lock(_mutex);
    // A copy, because the room is moved away in the statement that uses the name as its key.
    const std::string name = room.name;
    if (_entries.contains(name)) throw DataError(fmt::format("The room \"{}\" is open already", name));
    // The ping time starts at now; left at its default, it could make RoomServer::Supervise take
    // the new room for a silent one.
    _entries[name] = {std::move(room), std::move(agentToken), {.lastPing = std::chrono::steady_clock::now()}};
}

void RoomAgent::Close(const std::string& roomName) {
    const std::lock_guard lock(_mutex);
    _entries.erase(roomName);
}

// The copy can be read without the lock while requests go on changing the entry. The room must be
// open, or at() throws std::out_of_range.
RoomReport RoomAgent::ReportOf(const std::string& roomName) {
    const std::lock_guard lock(_mutex);
    return _entries.at(roomName).report;
}

http::Router RoomAgent::MakeRouter() {
    http::Router router;
    Route(router, "/ping", "roomName", Access::Open,
          [](Entry& entry, const Request&, Json&) { entry.report.lastPing = std::chrono::steady_clock::now(); });

    Route(router, "/status", "roomName", Access::Open, [this](Entry& entry, const Request& request, Json&) {
        entry.report.status = PlainField(request, "status");
        _onNews(entry.room.name, "status " + entry.report.status);
    });

    Route(router, "/error", "roomName", Access::Open, [this](Entry& entry, const Request& request, Json&) {
        // A missing message throws here, before the report has changed.
        _onNews(entry.room.name, "status Error: " + PlainField(request, "errorMessage"));
        entry.report.status = "Error";
        // Only a match that gave up waiting sets present, so an empty list (nobody came) stays
        // distinct from no list at all.
        if (FieldOf(request, "unfilled") == "1") entry.report.present = IdsOf(FieldOf(request, "present"));
    });

    Route(router, "/exit", "roomName", Access::Bearer, [this](Entry& entry, const Request&, Json&) {
        // Only a note: the process is ended later, by RoomServer::Supervise.
        entry.report.wantsExit = true;
        _onNews(entry.room.name, "exit");
    });

    Route(router, "/players", "room_id", Access::Bearer, [](Entry& entry, const Request&, Json& answer) {
        answer.Set("GameMode", entry.room.mode);
        answer.Set("TeamA", TeamList(entry.room.teamA));
        answer.Set("TeamB", TeamList(entry.room.teamB));
    });

    Route(router, "/results", "room_id", Access::Bearer, [this](Entry& entry, const Request& request, Json&) {
        // Both teams must parse before the assignment, so a bad teamB_json leaves earlier results
        // as they were.
        entry.report.results =
            Json::Object{{"TeamA", TeamResult(request, "teamA_json")}, {"TeamB", TeamResult(request, "teamB_json")}};
        _onNews(entry.room.name, "results " + entry.report.results.Dump());
    });
    return router;
}

void RoomAgent::Route(http::Router& router, const std::string& path, const std::string& roomField, Access access,
                      Handler handler) {
    // Copies the field name, the access and the handler, since the router keeps this closure after
    // Route has returned. An unknown room is answered before the token is looked at, as there is
    // no entry to compare it with.
    const auto serve = [=, this](const Request& request) {
        const std::lock_guard lock(_mutex);
        const auto entry = _entries.find(FieldOf(request, roomField));
        if (entry == _entries.end()) return Answer(404, "NotFound", "There is no such room.");
        if (access == Access::Bearer && !http::IsSameSecret(entry->second.agentToken, BearerTokenOf(request))) {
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
    router.Add(path, {"POST"}, [serve](const Request& request) {
        // The lock is released by now, so the answer is turned into text without holding up other
        // requests. Its "status" doubles as the HTTP status.
        const Json answer = serve(request);
        return http::Response::Json(static_cast<int>(answer["status"].AsInt()), answer.Dump());
    });
}

}  // namespace kestrelfall
