/*
 * Sends form posts and plain gets, and reads or saves JSON text. Values are staged in one
 * process-wide table; a post copies those it names into the request during the call, and the
 * returned routine then waits for the answer and calls one of two callbacks. Sending does not
 * empty the table, so a value stays staged until it is updated or removed.
 */
#include "netmatch/api_method.h"

#include <fmt/core.h>

#include <map>
#include <stdexcept>

#include "engine/core/data_error.h"
#include "engine/core/global.h"
#include "engine/core/json_data.h"
#include "engine/core/text.h"
#include "engine/storage/files.h"

namespace kestrelfall {
namespace {

namespace http = engine::http;

engine::Global<std::map<std::string, std::string>> dataString;

// Both request methods end here. Any status but 0 counts as an answer, so a 404 goes to `onReply`;
// 0 means that none came, and `onFailure` gets the fixed text. Parameters are taken by value
// because the routine outlives the caller's frame.
engine::Routine Deliver(http::Call call, APIMethod::OnReply onReply, APIMethod::OnFailure onFailure,
                        std::string failureText) {
    co_await engine::While([call] { return call.isPending(); });
    if (call.response().status != 0) {
        onReply(call.response());
    } else {
        onFailure(failureText);
    }
}

}  // namespace

void APIMethod::AddDataInDictionary(const std::string& key, std::string value) {
    if (!dataString->emplace(key, std::move(value)).second) {
        throw std::invalid_argument(fmt::format("The form value \"{}\" is staged already", key));
    }
}

void APIMethod::UpdateDataInDictionary(const std::string& key, std::string value) {
    (*dataString)[key] = std::move(value);
}

void APIMethod::RemoveDataFromDictionary(const std::string& key) { dataString->erase(key); }

std::optional<std::string> APIMethod::GetDataFromDictionary(const std::string& key) {
    const auto found = dataString->find(key);
    return found == dataString->end() ? std::nullopt : std::optional(found->second);
}

bool APIMethod::CheckNumeric(std::string_view value) { return engine::text::ParseInt(value).has_value(); }

engine::Routine APIMethod::PostToAPI(std::string url, OnReply onReply, OnFailure onFailure,
                                     std::span<const std::string> fieldNames, const std::string& header) {
    std::vector<http::Field> fields;
    const auto addIfStaged = [&](const std::string& name) {
        // A name with nothing staged is left out of the form without an error.
        if (const auto value = GetDataFromDictionary(name)) fields.emplace_back(name, *value);
    };
    for (const std::string& name : fieldNames) addIfStaged(name);
    addIfStaged("version_key");

    http::Request request = http::Request::PostForm(std::move(url), fields);
    // One name serves twice: with `header` "Authorization" and "abc" staged under it, the request
    // carries Authorization: Bearer abc. If nothing is staged, no header is added.
    if (const auto token = GetDataFromDictionary(header); token && !header.empty()) {
        request.headers.emplace_back(header, "Bearer " + *token);
    }
    return Deliver(http::Send(std::move(request)), std::move(onReply), std::move(onFailure),
                   "Null Response. maybe can't reach server.");
}

engine::Routine APIMethod::GetToAPI(std::string url, OnReply onReply, OnFailure onFailure,
                                    std::string trustedCertificates) {
    return Deliver(http::Send({.url = std::move(url), .trustedCertificates = std::move(trustedCertificates)}),
                   std::move(onReply), std::move(onFailure), "Null Responce. maybe can't reach server.");
}

bool JsonSerializesation::TryRead(std::string_view text, engine::Value record) {
    try {
        const engine::Json json = engine::Json::Parse(text);
        // Valid JSON that is not an object, such as a list, gives false without touching `record`.
        if (json.isObject()) engine::ReadJson(json, record, engine::JsonReader::Strictness::Lenient);
        return json.isObject();
    } catch (const engine::DataError&) {
        return false;
    }
}

void JsonSerializesation::JsonSerialize(const std::filesystem::path& path, std::string_view folderName,
                                        std::string_view data, const std::string& saveName) {
    engine::storage::WriteFile(path / folderName / (saveName + ".txt"), data);
}

}  // namespace kestrelfall
