#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "engine/core/registry.h"
#include "framework/services/serialization/field_tags.h"

/// Registered records to and from the binary form (MS-NRBF), XML and JSON; field_tags.h says how a class steers the
/// first two. Nothing here throws: a failure is one error in the log, and null or false. A write that fails or is
/// killed leaves the old file whole. Input may be hostile, so a record's `AfterRead` must bear null pointers and wild
/// numbers; it may throw to reject the input.
namespace kestrelfall {

enum class ReadFailure {
    None,
    Unreadable,  ///< Missing, or it could not be opened: its content may be sound.
    Damaged,     ///< Cut, foreign, or of another type.
};

namespace serialization {

enum class Form { Binary, Xml, Json };

// The untyped cores of the functions below. `root` is a shared pointer, which stays null on failure.
std::optional<std::string> Write(Form form, engine::Value record, const engine::Type& declared);
bool WriteFile(Form form, engine::Value record, const engine::Type& declared, const std::filesystem::path& path);
bool Read(Form form, std::string_view bytes, engine::Value root);
/// As `Read`, for a caller that reports the failure itself: it logs nothing, and answers why it failed.
std::optional<std::string> ReadOrFault(Form form, std::string_view bytes, engine::Value root);
ReadFailure ReadFile(Form form, const std::filesystem::path& path, engine::Value root);
void ReadResource(Form form, std::string_view path, engine::Value root);

/// The object as its most derived class.
template <class T>
engine::Value Whole(const T& object) {
    const std::shared_ptr<T> unowned(std::shared_ptr<void>(), const_cast<T*>(&object));
    return engine::Pointee(engine::Reflect(unowned)).value();
}

template <class T>
std::shared_ptr<T> ReadAs(Form form, std::string_view bytes) {
    std::shared_ptr<T> root;
    Read(form, bytes, engine::Reflect(root));
    return root;
}

template <class T>
std::shared_ptr<T> ReadFileAs(Form form, const std::filesystem::path& path, ReadFailure* failure) {
    std::shared_ptr<T> root;
    const ReadFailure outcome = ReadFile(form, path, engine::Reflect(root));
    if (failure) *failure = outcome;
    return root;
}

template <class T>
bool WriteFileAs(Form form, const T& object, const std::filesystem::path& path) {
    return WriteFile(form, Whole(object), engine::TypeOf<T>(), path);
}

}  // namespace serialization

namespace DataSerializer {

template <class T>
bool SerializeBinaryData(const T& dataObject, const std::filesystem::path& dataFilePath) {
    return serialization::WriteFileAs(serialization::Form::Binary, dataObject, dataFilePath);
}

template <class T>
std::optional<std::vector<char>> SerializeBinaryData(const T& dataObject) {
    const auto bytes =
        serialization::Write(serialization::Form::Binary, serialization::Whole(dataObject), engine::TypeOf<T>());
    if (!bytes) return std::nullopt;
    return std::vector<char>(bytes->begin(), bytes->end());
}

template <class T>
std::shared_ptr<T> DeserializeBinaryData(const std::filesystem::path& dataFilePath, ReadFailure* failure = nullptr) {
    return serialization::ReadFileAs<T>(serialization::Form::Binary, dataFilePath, failure);
}

template <class T>
std::shared_ptr<T> DeserializeBinaryData(const std::vector<char>& data) {
    return serialization::ReadAs<T>(serialization::Form::Binary, {data.data(), data.size()});
}

template <class T>
bool SerializeXmlToFile(const T& dataObject, const std::filesystem::path& dataFilePath) {
    return serialization::WriteFileAs(serialization::Form::Xml, dataObject, dataFilePath);
}

template <class T>
std::shared_ptr<T> DeserializeXmlFromFile(const std::filesystem::path& dataFilePath, ReadFailure* failure = nullptr) {
    return serialization::ReadFileAs<T>(serialization::Form::Xml, dataFilePath, failure);
}

/// The root element, like any other, may name a class derived from `T` in `xsi:type`.
template <class T>
std::shared_ptr<T> DeserializeXml(std::string_view xmlContent) {
    return serialization::ReadAs<T>(serialization::Form::Xml, xmlContent);
}

/// Null, without an error, when there is no such text asset.
template <class T>
std::shared_ptr<T> DeserializeXmlInResources(std::string_view dataFileInResources) {
    std::shared_ptr<T> root;
    serialization::ReadResource(serialization::Form::Xml, dataFileInResources, engine::Reflect(root));
    return root;
}

}  // namespace DataSerializer

/// The form of engine/core/json_data.h, read leniently.
namespace JsonHelper {

template <class T>
bool SerializeJsonToFile(const T& dataObject, const std::filesystem::path& dataFilePath) {
    return serialization::WriteFileAs(serialization::Form::Json, dataObject, dataFilePath);
}

template <class T>
std::shared_ptr<T> DeserializeJsonFromFile(const std::filesystem::path& dataFilePath, ReadFailure* failure = nullptr) {
    return serialization::ReadFileAs<T>(serialization::Form::Json, dataFilePath, failure);
}

template <class T>
std::shared_ptr<T> DeserializeJson(std::string_view jsonContent) {
    return serialization::ReadAs<T>(serialization::Form::Json, jsonContent);
}

}  // namespace JsonHelper
}  // namespace kestrelfall
