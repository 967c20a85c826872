#pragma once

#include <bit>
#include <optional>

#include "engine/core/type.h"

namespace kestrelfall::nrbf {

static_assert(std::endian::native == std::endian::little, "Numbers are copied to and from the stream as they are");

/// Records within records, by nesting or by reference.
inline constexpr int kMaxDepth = 200;

enum class RecordType : std::uint8_t {
    StreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive,
    String,
    Object,
    SystemClass,
    Class,
    ObjectArray,
    StringArray,
    PrimitiveArray,
};

enum class ArrayShape : std::uint8_t { Single, Jagged, Rectangular, SingleOffset, JaggedOffset, RectangularOffset };

enum class Primitive : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

/// A C++ type that the stream holds as it is.
struct PrimitiveInfo {
    const std::type_info* cppType;
    std::size_t size;
    Primitive code;
    std::string_view className;
};

/// Null for any other type.
const PrimitiveInfo* FindPrimitive(const engine::Type& type);
const PrimitiveInfo* FindPrimitive(std::string_view className);

inline constexpr std::string_view kEnumMember = "value__";
inline constexpr std::string_view kListClass = "System.Collections.Generic.List`1";
inline constexpr std::string_view kDictionaryClass = "System.Collections.Generic.Dictionary`2";
inline constexpr std::string_view kPairClass = "System.Collections.Generic.KeyValuePair`2";

struct SavedMember {
    std::string name;
    const engine::Field* field;
    bool isRepeat;  ///< An earlier member holds the same field.
};

/// In the order of the stream; see field_tags.h.
std::vector<SavedMember> SavedMembersOf(const engine::Type& record);

/// Matches by name alone, so that files of earlier builds still load.
namespace VersionDeserializationBinder {
/// Null unless the class is registered and belongs to some library other than the system's, which has no name.
const engine::Type* BindToType(std::string_view libraryName, std::string_view typeName);
}  // namespace VersionDeserializationBinder

}  // namespace kestrelfall::nrbf
