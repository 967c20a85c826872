#pragma once

#include <string_view>

/// What a record's `ENGINE_TYPE` can tell the binary and XML forms about a field:
///
///     type.Field("_equipments", &EquipmentSlots::_equipments).Tag(FieldTag::kProtected).Tag(FieldTag::kArray);
///
/// Register fields in the order in which they are written, under their saved names. Neither form carries a `Ref` or a
/// `BoundEvent`. Only objects behind a `shared_ptr` keep their identity and their derived class (give the base a
/// virtual destructor); a null text, list or plain record reads as the constructor left it.
///
/// Binary: a class's own fields come first, then those it inherits (nearest base first), then each base's non-public
/// fields once more as "Base+name". A vector is a generic list, an `OrderedMap` a generic dictionary.
///
/// XML: inherited fields come first. An element is named as its field, less a leading underscore. Maps are left out.
namespace kestrelfall::FieldTag {

inline constexpr std::string_view kNotSaved = "notSaved";    ///< Left out of the binary form.
inline constexpr std::string_view kProtected = "protected";  ///< Derived classes save it under both names.
inline constexpr std::string_view kPrivate = "private";      ///< Derived classes save it only as "Base+name".
inline constexpr std::string_view kArray = "array";          ///< Saved as a bare array instead of a generic list.

inline constexpr std::string_view kNotInXml = "notInXml";
/// The start of a tag that gives the element another name: "xml:rewardList".
inline constexpr std::string_view kXmlName = "xml:";

}  // namespace kestrelfall::FieldTag
