#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/http/http.h"

namespace kestrelfall {

/// Plain form posts. Values are staged by name in one table, and a request names those that it sends.
namespace APIMethod {

/// A whole answer came, whatever its status.
using OnReply = std::function<void(const engine::http::Response&)>;
using OnFailure = std::function<void(const std::string&)>;

/// Throws `std::invalid_argument` for a key that is there already.
void AddDataInDictionary(const std::string& key, std::string value);
void UpdateDataInDictionary(const std::string& key, std::string value);
void RemoveDataFromDictionary(const std::string& key);
std::optional<std::string> GetDataFromDictionary(const std::string& key);

bool CheckNumeric(std::string_view value);

// These send inside the call, so a later staging cannot change the request. The routine delivers the outcome.

/// `header`, unless empty, names a staged value that goes as a bearer token in the header of that name.
engine::Routine PostToAPI(std::string url, OnReply onReply, OnFailure onFailure,
                          std::span<const std::string> fieldNames, const std::string& header = {});
/// `trustedCertificates`, unless empty, is a file of the certificates to trust in place of the system's.
engine::Routine GetToAPI(std::string url, OnReply onReply, OnFailure onFailure, std::string trustedCertificates = {});

}  // namespace APIMethod

namespace JsonSerializesation {

bool TryRead(std::string_view text, engine::Value record);

/// None unless the text is a JSON object that fits a `T`. Unknown keys are ignored.
template <class T>
std::optional<T> JsonDeserialize(std::string_view text) {
    T record;
    return TryRead(text, engine::Reflect(record)) ? std::optional(std::move(record)) : std::nullopt;
}

/// Replaces the file path/folderName/saveName.txt.
void JsonSerialize(const std::filesystem::path& path, std::string_view folderName, std::string_view data,
                   const std::string& saveName);

}  // namespace JsonSerializesation
}  // namespace kestrelfall
