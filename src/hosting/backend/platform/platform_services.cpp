#include "hosting/backend/platform/platform_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "backendschema/endpoints.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/client_api/secrets.h"
#include "hosting/backend/store/platform_store.h"

namespace kestrelfall::backend {
namespace {

namespace fs = std::filesystem;

/// Longer than any line that the host writes, since a body is at most 64 KiB: a torn line lies within it.
constexpr std::size_t kMaxTornBytes = 256 * 1024;

/// What an event may carry: the client sends a short name and a few short scalar values, nothing larger.
constexpr std::size_t kMaxEventParameters = 16;
constexpr std::size_t kMaxParameterNameBytes = 64;
constexpr std::size_t kMaxParameterTextBytes = 512;

bool IsShortScalar(const engine::Json& value) {
    if (value.isString()) return value.AsString().size() <= kMaxParameterTextBytes;
    return value.isNull() || value.isNumber() || value.isBool();
}

bool AreEventParameters(const engine::Json& parameters) {
    if (!parameters.isObject() || parameters.members().size() > kMaxEventParameters) return false;
    return std::ranges::all_of(parameters.members(), [](const auto& member) {
        return !member.key.empty() && member.key.size() <= kMaxParameterNameBytes && IsShortScalar(member.value);
    });
}

/// Cuts off a line that an earlier run left torn at the end of the open file. The end in whole lines, or nothing when
/// the file could not be read or cut.
std::optional<off_t> CutTornTail(int descriptor) {
    struct stat status{};
    if (::fstat(descriptor, &status) != 0) return std::nullopt;
    const off_t end = status.st_size;
    char last = '\n';
    if (end > 0 && ::pread(descriptor, &last, 1, end - 1) != 1) return std::nullopt;
    if (last == '\n') return end;
    // Back to the end of the last whole line.
    std::string tail(std::size_t(std::min<off_t>(end, off_t(kMaxTornBytes))), '\0');
    const off_t from = end - off_t(tail.size());
    if (::pread(descriptor, tail.data(), tail.size(), from) != ssize_t(tail.size())) return std::nullopt;
    const std::size_t newline = tail.rfind('\n');
    const off_t whole = newline == std::string::npos ? from : from + off_t(newline) + 1;
    if (::ftruncate(descriptor, whole) != 0) return std::nullopt;
    return whole;
}

enum class Appended { Kept, NotKept, NotRotated };

/// Appends one line whole, or nothing: a write that the disk did not take whole is cut off again, and so is a line
/// that an earlier run left torn, before a full file is set aside as the ".1" file, so that no torn line is kept.
Appended AppendLine(const fs::path& file, std::string line, std::uintmax_t maxBytes) {
    line += '\n';
    const auto open = [&] { return ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0640); };
    int descriptor = open();
    if (descriptor < 0) return Appended::NotKept;
    std::optional<off_t> end = CutTornTail(descriptor);
    if (end && std::uintmax_t(*end) >= maxBytes) {
        ::close(descriptor);
        std::error_code failure;
        fs::rename(file, fs::path(file).replace_extension("1.jsonl"), failure);
        if (failure) {
            engine::log::Error("The full analytics file {} could not be set aside: {}", file.string(),
                               failure.message());
            return Appended::NotRotated;
        }
        descriptor = open();
        if (descriptor < 0) return Appended::NotKept;
        end = CutTornTail(descriptor);
    }
    bool isKept = end.has_value();
    if (isKept) isKept = ::write(descriptor, line.data(), line.size()) == ssize_t(line.size());
    if (!isKept && end) (void)!::ftruncate(descriptor, *end);
    return ::close(descriptor) == 0 && isKept ? Appended::Kept : Appended::NotKept;
}

}  // namespace

PlatformServices::PlatformServices(ClientApi& api, fs::path dataFolder)
    : _api(api), _store(api.database()), _dataFolder(std::move(dataFolder)) {}

void PlatformServices::AddRoutes() {
    static constexpr Route<PlatformServices> kRoutes[] = {
        {api::kAnalyticsEvent, &PlatformServices::AppendEvent},
        {api::kPushRegister, &PlatformServices::RegisterPush},
        {api::kSocialActivate, &PlatformServices::Activate},
    };
    backend::AddRoutes(_api, *this, kRoutes);
}

Reply PlatformServices::AppendEvent(Call& call) {
    if (!_eventsByAccount.TryTake(std::to_string(call.accountId),
                                  RateLimiter::Clock::time_point(std::chrono::seconds(call.now))))
        return Refuse(Code::TooManyRequests, "Too many events; try again in a moment");
    const std::string& name = call.Text("EventName");
    if (name.empty()) return Refuse(Code::InvalidRequest, "An event has a name");
    const engine::Json* parameters = call.body.Find("Parameters");
    if (parameters && !parameters->isNull() && !AreEventParameters(*parameters))
        return Refuse(Code::InvalidRequest, "An event's parameters are a few short texts or numbers");
    const fs::path file = eventFile();
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    const engine::Json line(engine::Json::Object{
        {"time", call.now},
        {"account", call.accountId},
        {"event", name},
        {"parameters", parameters && parameters->isObject() ? *parameters : engine::Json(engine::Json::Object{})}});
    switch (AppendLine(file, line.Dump(), kMaxEventFileBytes)) {
        case Appended::Kept: return EmptyReply();
        case Appended::NotRotated: return Refuse(Code::StorageFull, "The event could not be kept");
        case Appended::NotKept: break;
    }
    engine::log::Error("An analytics event could not be written to {}", file.string());
    return Refuse(Code::StorageFull, "The event could not be kept");
}

// Only a digest is kept: this host sends no pushes, and a token is not for anyone to read.
Reply PlatformServices::RegisterPush(Call& call) {
    const std::string& token = call.Text("Token");
    if (token.empty()) return Refuse(Code::InvalidRequest, "A registration carries its token");
    _store.RegisterPush(call.accountId, secrets::Digest(token), call.now);
    engine::log::Info("Account {} registered for push messages", call.accountId);
    return EmptyReply();
}

Reply PlatformServices::Activate(Call& call) {
    return engine::Json(engine::Json::Object{{"Activations", _store.Activate(call.accountId, call.now)}});
}

}  // namespace kestrelfall::backend
