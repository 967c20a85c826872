/*
 * Converts records to XML text and back by walking their registered fields. WriteXml builds a
 * document tree through WriteElement, which calls itself for members and items, and then saves the
 * tree. ReadXml parses the text and starts ReadElement, which hands each element to the reader for
 * its kind, and that comes back to ReadElement for the parts. Both directions take their element
 * names from the two ElementName functions, so a change there alters what is written as well as
 * what is recognized.
 */
#include "framework/services/serialization/xml_form.h"

#include <fmt/core.h>

#include <cmath>
#include <pugixml.hpp>
#include <sstream>

#include "engine/core/data_error.h"
#include "engine/core/text.h"
#include "framework/services/serialization/field_tags.h"

namespace kestrelfall::serialization {
namespace {

using engine::DataError;
using engine::Field;
using engine::Kind;
using engine::Type;
using engine::Value;

constexpr int kMaxDepth = 128;
constexpr const char* kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

/// Empty for a field that XML does not carry.
std::string_view ElementName(const Field& field) {
    const Kind kind = field.type->kind;
    if (kind == Kind::Map || kind == Kind::Reference || kind == Kind::Callback) return {};
    if (field.HasTag(FieldTag::kNotInXml)) return {};
    for (const std::string_view tag : field.tags) {
        if (tag.starts_with(FieldTag::kXmlName)) return tag.substr(FieldTag::kXmlName.size());
    }
    // Only one underscore goes: _speed gives speed, and __speed gives _speed.
    return field.name.substr(field.name.starts_with('_') ? 1 : 0);
}

/// The element of a root or of a list's item.
std::string ElementName(const Type& type) {
    switch (type.kind) {
        case Kind::Bool: return "boolean";
        case Kind::Integer: return *type.cppType == typeid(std::int64_t) ? "long" : "int";
        case Kind::Float: return "float";
        case Kind::Double: return "double";
        case Kind::String: return "string";
        case Kind::Optional:
        case Kind::Shared: return ElementName(*type.element);
        case Kind::List: {
            const std::string item = ElementName(*type.element);
            // Nesting repeats the prefix: a list of int is ArrayOfInt, and a list of those is
            // ArrayOfArrayOfInt.
            return "ArrayOf" + engine::text::ToUpper(item.substr(0, 1)) + item.substr(1);
        }
        default: return type.name;
    }
}

/// What an optional or a shared pointer holds, which is empty for null; any other value itself.
Value Content(Value value) {
    const Type& type = *value.type;
    if (type.kind == Kind::Shared) return engine::Pointee(value).value();
    if (type.kind != Kind::Optional) return value;
    return type.size(value.data) > 0 ? Value{type.element, type.at(value.data, 0)} : Value{};
}

template <class Real>
std::string RealText(Real number) {
    if (std::isfinite(number)) return engine::text::ToString(number);
    return std::isnan(number) ? "NaN" : number > 0 ? "INF" : "-INF";
}

std::string ScalarText(Value value) {
    const Type& type = *value.type;
    switch (type.kind) {
        case Kind::Bool: return value.As<bool>() ? "true" : "false";
        case Kind::Integer: return std::to_string(type.getInteger(value.data));
        case Kind::Float: return RealText(value.As<float>());
        case Kind::Double: return RealText(value.As<double>());
        case Kind::String: return value.As<std::string>();
        case Kind::Enum:
            if (const auto* member = type.FindEnumerator(type.getInteger(value.data))) return std::string(member->name);
            throw DataError(fmt::format("{} has no member {}", type.name, type.getInteger(value.data)));
        default: throw DataError("XML cannot carry " + type.name);
    }
}

void WriteElement(pugi::xml_node element, Value value, const Type& declared, int depth) {
    // The objects on the way are not remembered, so a cycle shows itself only by its depth. The
    // root is at 0, which allows 129 levels.
    if (depth > kMaxDepth) throw DataError("the data is cyclic, or nested too deeply for XML");
    if (!value) {
        element.append_attribute("xsi:nil") = true;
    } else if (const Type& type = *value.type; type.kind == Kind::Record) {
        if (!type.isRegistered) throw DataError(type.name + " has no ENGINE_TYPE");
        // The element is named after the field or the declared type, so a derived object needs
        // this attribute to tell ReadShared which class to make.
        if (type.name != ElementName(declared)) element.append_attribute("xsi:type") = type.name.c_str();
        type.ForEachField([&](const Field& field) {
            const std::string name(ElementName(field));
            const Value member = Content(field.In(value));
            // A null member gets no element, and reading then leaves the field as it was. A null
            // item of a list does get one, marked as nil, because the items after it would
            // otherwise move up.
            if (member && !name.empty())
                WriteElement(element.append_child(name.c_str()), member, *field.type, depth + 1);
        });
    } else if (type.kind == Kind::List) {
        const std::string name = ElementName(*type.element);
        for (std::size_t index = 0; index < type.size(value.data); ++index) {
            const Value item = Content({type.element, type.at(value.data, index)});
            WriteElement(element.append_child(name.c_str()), item, *type.element, depth + 1);
        }
    } else {
        element.text() = ScalarText(value).c_str();
    }
}

/// An attribute of the schema instance namespace, under whatever prefix the document gave that.
std::string_view InstanceAttribute(pugi::xml_node element, std::string_view colonAndName) {
    for (const pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        // The colon in the argument demands a prefix. A namespace declaration such as xmlns:type
        // also ends in :type, so those are passed over.
        if (name.ends_with(colonAndName) && !name.starts_with("xmlns:")) return attribute.value();
    }
    return {};
}

std::string TextOf(pugi::xml_node element) {
    std::string text;
    // A CDATA section in the middle of a text makes three nodes of it, which are joined here.
    // Child elements have an empty value and add nothing.
    for (const pugi::xml_node piece : element.children()) text += piece.value();
    return text;
}

/// Null unless `name` is that of the class or of one derived from it.
const Type* FindKindOf(const Type& declared, std::string_view name) {
    const Type* type = name == declared.name ? &declared : engine::FindType(name);
    return type && type->Is(declared) ? type : nullptr;
}

bool IsElementOf(pugi::xml_node element, const Type& type) {
    if (type.kind == Kind::Shared) return FindKindOf(*type.element, element.name()) != nullptr;
    return element.name() == ElementName(type);
}

template <class Real>
bool ParseReal(std::string_view text, std::optional<Real> finite, Real& number) {
    using Limits = std::numeric_limits<Real>;
    // These words override whatever the number parser made of them. Without a result the target
    // keeps its old value and the caller gets false.
    if (text == "INF" || text == "-INF") finite = text == "INF" ? Limits::infinity() : -Limits::infinity();
    if (text == "NaN") finite = Limits::quiet_NaN();
    number = finite.value_or(number);
    return finite.has_value();
}

bool ParseScalar(std::string_view text, Value value) {
    const Type& type = *value.type;
    switch (type.kind) {
        case Kind::Bool:
            // A text that is none of the four accepted words has already set the value to false by
            // the time the failure is returned.
            value.As<bool>() = text == "true" || text == "1";
            return value.As<bool>() || text == "false" || text == "0";
        case Kind::Integer: {
            const auto number = engine::text::ParseInt64(text);
            return number && type.setInteger(value.data, *number);
        }
        case Kind::Enum: {
            const Type::Enumerator* member = type.FindEnumerator(text);
            return member && type.setInteger(value.data, member->value);
        }
        case Kind::Float: return ParseReal(text, engine::text::ParseFloat(text), value.As<float>());
        case Kind::Double: return ParseReal(text, engine::text::ParseDouble(text), value.As<double>());
        default: return false;
    }
}

void ReadElement(pugi::xml_node element, Value value, int depth);

void ReadRecord(pugi::xml_node element, Value record, int depth) {
    if (!record.type->isRegistered) throw DataError(record.type->name + " has no ENGINE_TYPE");
    record.type->ForEachField([&](const Field& field) {
        const std::string name(ElementName(field));
        if (name.empty()) return;
        // Fields are looked up by name, so the order of the elements does not matter, those that
        // match no field are ignored, and the first of several with one name counts.
        if (const pugi::xml_node member = element.child(name.c_str())) ReadElement(member, field.In(record), depth);
    });
    engine::FinishReading(record);
}

void ReadShared(pugi::xml_node element, Value shared, int depth) {
    const Type& declared = *shared.type->element;
    const std::string_view named = InstanceAttribute(element, ":type");
    const Type* type = FindKindOf(declared, named.empty() ? element.name() : named);
    // The attribute decides first, then the element's name, then the declared type. For a pointer
    // to Shape, an element called target makes a Shape and one called Circle makes the derived
    // Circle, but an attribute with an unknown name has no fallback and ends in the error below.
    if (!type && named.empty()) type = &declared;
    const engine::Box object = type ? type->Make() : engine::Box();
    if (!object)
        throw DataError(fmt::format("<{}> names no kind of {} that can be made", element.name(), declared.name));
    // The object is filled before it is attached, so an error inside it leaves the pointer as it
    // was.
    ReadElement(element, object.value(), depth);
    engine::SetPointee(shared, object);
}

void ReadList(pugi::xml_node element, Value list, int depth) {
    const Type& type = *list.type;
    std::size_t count = 0;
    type.resize(list.data, 0);
    for (const pugi::xml_node item : element.children()) {
        if (!IsElementOf(item, *type.element)) continue;
        // The list grows with each matching element, and the item's address is fetched after the
        // growth, which may move the items. A container that refuses to grow ends the read.
        if (!type.resize(list.data, ++count)) throw DataError(fmt::format("<{}> has too many items", element.name()));
        ReadElement(item, {type.element, type.at(list.data, count - 1)}, depth);
    }
}

void ReadElement(pugi::xml_node element, Value value, int depth) {
    // A pointer passes here once for itself and once for what it holds, both on the same element.
    // The 129 levels that WriteElement allows, with a pointer at each, come to 258, the highest
    // depth that still passes.
    if (++depth > 2 * kMaxDepth + 2) throw DataError("the document is nested too deeply");  // A pointer counts twice.
    const Type& type = *value.type;
    // On a kind that cannot be null, the mark leaves the value untouched.
    if (InstanceAttribute(element, ":nil") == "true") {
        if (type.kind == Kind::Shared) engine::SetPointee(value, {});
        if (type.kind == Kind::Optional) type.resize(value.data, 0);
        return;
    }
    switch (type.kind) {
        case Kind::Record: return ReadRecord(element, value, depth);
        case Kind::Shared: return ReadShared(element, value, depth);
        case Kind::List: return ReadList(element, value, depth);
        // The resize must come first, as Content finds nothing to read into while the optional is
        // empty.
        case Kind::Optional: type.resize(value.data, 1); return ReadElement(element, Content(value), depth);
        case Kind::String: value.As<std::string>() = TextOf(element); return;
        default:
            if (const std::string text = TextOf(element); !ParseScalar(engine::text::Trim(text), value)) {
                throw DataError(fmt::format("<{}>: \"{:.40}\" is no {}", element.name(), text, ElementName(type)));
            }
    }
}

}  // namespace

std::string WriteXml(Value record, const Type& declared) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(ElementName(declared).c_str());
    root.append_attribute("xmlns:xsi") = kInstanceNamespace;
    WriteElement(root, record, declared, 0);
    std::ostringstream text;
    document.save(text, "  ");
    return std::move(text).str();
}

void ReadXml(std::string_view text, Value root) {
    pugi::xml_document document;
    // The default options drop a text of nothing but spaces. The added one keeps it where it is
    // the element's sole content, so a string of two blanks survives; only the other scalars are
    // trimmed.
    const auto parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) throw DataError(fmt::format("{} at byte {}", parsed.description(), parsed.offset));
    const pugi::xml_node element = document.document_element();
    // An element of the wrong name is not read, and a nil one leaves a null pointer; the check
    // that follows catches both. It notices the first only if the pointer was null on entry.
    if (IsElementOf(element, *root.type)) ReadElement(element, root, 0);
    if (!engine::Pointee(root)) throw DataError(fmt::format("the root element <{:.40}> holds none", element.name()));
}

}  // namespace kestrelfall::serialization
