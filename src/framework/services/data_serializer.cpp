/*
 * Turns registered records into binary, XML or JSON and back, for text in memory, files and text
 * assets. Encode and Decode choose the form and may throw; the functions around them turn
 * exceptions into a log entry or a returned message, and into null, false or a ReadFailure. Every
 * read ends in ReadOrFault, which leaves the root null when decoding fails.
 */
#include "framework/services/data_serializer.h"

#include <fmt/core.h>

#include "engine/core/data_error.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/scene/assets.h"
#include "engine/storage/files.h"
#include "framework/services/file_helper.h"
#include "framework/services/serialization/nrbf.h"
#include "framework/services/serialization/xml_form.h"

namespace kestrelfall::serialization {
namespace {

std::string Encode(Form form, engine::Value record, const engine::Type& declared) {
    if (form == Form::Binary) return nrbf::Write(record);
    if (form == Form::Xml) return WriteXml(record, declared);
    engine::Json json = engine::WriteJson(record);
    // The class is named only when it differs from the declared one: a derived record written as
    // its base gets "$type", a plain base record does not.
    if (record.type != &declared) json.Set("$type", record.type->name);
    return json.Dump(2);
}

void Decode(Form form, std::string_view bytes, engine::Value root) {
    if (form == Form::Binary) return nrbf::Read(bytes, root);
    if (form == Form::Xml) return ReadXml(bytes, root);
    const engine::Json json = engine::Json::Parse(bytes);
    // A bare JSON null parses without error, so it is rejected here to count as a failure and not
    // as an empty result.
    if (json.isNull()) throw engine::DataError("the document is null");
    engine::ReadJson(json, root, engine::JsonReader::Strictness::Lenient);
}

}  // namespace

std::optional<std::string> Write(Form form, engine::Value record, const engine::Type& declared) {
    try {
        return Encode(form, record, declared);
    } catch (const std::exception& failure) {
        engine::log::Error("Cannot write {}: {}", declared.name, failure.what());
        return std::nullopt;
    }
}

bool WriteFile(Form form, engine::Value record, const engine::Type& declared, const std::filesystem::path& path) {
    // The record is encoded in full before the file is touched, so one that cannot be encoded
    // leaves the old file as it was. Write has logged that failure already, so it is not logged
    // again below.
    const std::optional<std::string> bytes = Write(form, record, declared);
    try {
        if (bytes) engine::storage::WriteFile(path, *bytes);
        return bytes.has_value();
    } catch (const std::system_error& failure) {
        engine::log::Error("{}", failure.what());
        return false;
    }
}

std::optional<std::string> ReadOrFault(Form form, std::string_view bytes, engine::Value root) {
    try {
        Decode(form, bytes, root);
        return std::nullopt;
    } catch (const std::exception& failure) {
        // Decoding may have filled part of the object before it threw. Clearing the pointer keeps
        // a half-read record from the caller.
        engine::SetPointee(root, {});
        return fmt::format("Cannot read {}: {}", root.type->element->name, failure.what());
    }
}

bool Read(Form form, std::string_view bytes, engine::Value root) {
    const std::optional<std::string> fault = ReadOrFault(form, bytes, root);
    if (fault) engine::log::Error("{}", *fault);
    return !fault;
}

ReadFailure ReadFile(Form form, const std::filesystem::path& path, engine::Value root) {
    const std::optional<std::string> bytes = FileHelper::ReadFileBytes(path);
    // ReadFileBytes has already logged the reason. This result stays apart from Damaged, which
    // means that bytes were read but did not decode.
    if (!bytes) return ReadFailure::Unreadable;
    return Read(form, *bytes, root) ? ReadFailure::None : ReadFailure::Damaged;
}

void ReadResource(Form form, std::string_view path, engine::Value root) {
    // The result of Read can be dropped because a null root tells the caller the same.
    if (const auto* asset = engine::assets::Load<engine::TextAsset>(path)) Read(form, asset->text, root);
}

}  // namespace kestrelfall::serialization
