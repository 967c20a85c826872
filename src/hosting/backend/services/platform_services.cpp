/*
 * Registers three routes on the `ClientApi` and keeps what they receive: events go to a JSON-lines
 * file, push registrations and activation counts to the database. The constructor creates the
 * tables, so they exist before `AddRoutes` hands over handlers that write to them. An event passes
 * through a size check that may rotate the file, then through `AppendLine`, which repairs a torn
 * end before it adds the new line.
 */
#include "hosting/backend/services/platform_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "backendschema/endpoints.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "hosting/backend/service/client_api.h"
#include "hosting/backend/service/secrets.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

using Kind = Field::Kind;
namespace fs = std::filesystem;

/// Longer than any line that the host writes, since a body is at most 64 KiB: a torn line lies within it.
constexpr std::size_t kMaxTornBytes = 256 * 1024;

constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE push_registrations (account_id INTEGER PRIMARY KEY, token_digest TEXT NOT NULL, "
     "registered_at INTEGER NOT NULL);"
     "CREATE TABLE social_activations (account_id INTEGER PRIMARY KEY, count INTEGER NOT NULL, "
     "last_at INTEGER NOT NULL);"},
};

/// Appends one line whole, or nothing: a write that the disk did not take whole is cut off again, and so is a line
/// that an earlier run left torn. True once the line is in the file.
bool AppendLine(const fs::path& file, std::string line) {
    // The newline goes out in the same write as the text, so a file that does not end in one ends
    // in a torn line.
    line += '\n';
    // Opened for reading too, because the end of the file is inspected below; O_APPEND puts the
    // write at the end of the file, also after a cut.
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (descriptor < 0) return false;
    struct stat status{};
    if (::fstat(descriptor, &status) != 0) {
        ::close(descriptor);
        return false;
    }
    bool isKept = true;
    off_t end = status.st_size;  // Where the file ends in whole lines.
    // Preset to a newline so that an empty file, which has no last byte to read, counts as whole.
    char last = '\n';
    if (isKept && end > 0) isKept = ::pread(descriptor, &last, 1, end - 1) == 1;
    if (isKept && last != '\n') {
        // Back to the end of the last whole line.
        std::string tail(std::size_t(std::min<off_t>(end, off_t(kMaxTornBytes))), '\0');
        // For a file of 300,000 bytes the tail is 262,144 bytes and starts at 37,856; a last
        // newline at index 262,000 of the tail puts `end` at 299,857, just after it.
        const off_t from = end - off_t(tail.size());
        isKept = ::pread(descriptor, tail.data(), tail.size(), from) == ssize_t(tail.size());
        const std::size_t newline = tail.rfind('\n');
        end = newline == std::string::npos ? from : from + off_t(newline) + 1;
        isKept = isKept && ::ftruncate(descriptor, end) == 0;
    }
    // A short write counts as a failure, as half a line would spoil the file for whoever parses
    // it.
    if (isKept) isKept = ::write(descriptor, line.data(), line.size()) == ssize_t(line.size());
    if (!isKept) (void)!::ftruncate(descriptor, end);
    // The close stands first in the condition, so the descriptor is released whether or not the
    // line was kept.
    return ::close(descriptor) == 0 && isKept;
}

}  // namespace

PlatformServices::PlatformServices(ClientApi& api, fs::path dataFolder)
    : _api(api), _dataFolder(std::move(dataFolder)) {
    _api.database().Migrate("platform_services", kSteps);
}

// The handlers hold `this`, so this object has to live for as long as the `ClientApi` may call
// them.
void PlatformServices::AddRoutes() {
    _api.Add(api::kAnalyticsEvent,
             {{.name = "EventName", .maxLength = 64}, {.name = "Parameters", .kind = Kind::Object}},
             [this](Call& call) -> Reply {
                 const std::string& name = call.Text("EventName");
                 if (name.empty()) return Refuse(Code::InvalidRequest, "An event has a name");
                 const fs::path file = eventFile();
                 // Errors of the folder and of the rotation are ignored here: without a folder the
                 // open in `AppendLine` fails, and that is what the client is told.
                 std::error_code ignored;
                 fs::create_directories(file.parent_path(), ignored);
                 // The size is checked before the append, so the file can pass the limit by one
                 // line. `events.jsonl` becomes `events.1.jsonl`, replacing an older one; if the
                 // rename fails, events simply go on into the large file.
                 if (fs::exists(file, ignored) && fs::file_size(file, ignored) >= kMaxEventFileBytes)
                     fs::rename(file, fs::path(file).replace_extension("1.jsonl"), ignored);
                 const engine::Json* parameters = call.body.Find("Parameters");
                 const engine::Json line(engine::Json::Object{
                     {"time", call.now},
                     {"account", call.accountId},
                     {"event", name},
                     {"parameters",
                      parameters && parameters->isObject() ? *parameters : engine::Json(engine::Json::Object{})}});
                 if (!AppendLine(file, line.Dump())) {
                     engine::log::Error("An analytics event could not be written to {}", file.string());
                     return Refuse(Code::StorageFull, "The event could not be kept");
                 }
                 return EmptyReply();
             });

    // Only a digest is kept: this host sends no pushes, and a token is not for anyone to read.
    _api.Add(api::kPushRegister, {{.name = "Token", .maxLength = 4096}}, [this](Call& call) -> Reply {
        const std::string& token = call.Text("Token");
        if (token.empty()) return Refuse(Code::InvalidRequest, "A registration carries its token");
        // One row for each account: a second registration overwrites the digest and the time of
        // the first. The digest is a temporary that lives until `Execute` returns, which is enough
        // because the binding copies its text.
        _api.database().Execute(
            "INSERT INTO push_registrations (account_id, token_digest, registered_at) VALUES (?, ?, ?) "
            "ON CONFLICT (account_id) DO UPDATE SET token_digest = excluded.token_digest, "
            "registered_at = excluded.registered_at",
            {call.accountId, secrets::Digest(token), call.now});
        engine::log::Info("Account {} registered for push messages", call.accountId);
        return EmptyReply();
    });

    _api.Add(api::kSocialActivate, {}, [this](Call& call) -> Reply {
        _api.database().Execute(
            "INSERT INTO social_activations (account_id, count, last_at) VALUES (?, 1, ?) "
            "ON CONFLICT (account_id) DO UPDATE SET count = count + 1, last_at = excluded.last_at",
            {call.accountId, call.now});
        // Read after the upsert, so the reply includes this activation: 1 for the first, 2 for the
        // next.
        const auto count =
            _api.database().QueryInt("SELECT count FROM social_activations WHERE account_id = ?", {call.accountId});
        return engine::Json(engine::Json::Object{{"Activations", count.value_or(0)}});
    });
}

}  // namespace kestrelfall::backend
