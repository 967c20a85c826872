/*
 * Parses the bytes record by record into plain objects keyed by id, without building any of our
 * classes. Nested objects go into the same map and leave a reference in their place, so nesting
 * and references look alike afterwards. Class layouts are shared between objects of one class and
 * tell which members are stored as bare primitives. References may point forward, so they are
 * checked once the end is reached. The budget belongs to the caller and bounds work that the
 * input's size alone does not.
 */
#include "framework/services/serialization/nrbf_stream.h"

#include <fmt/core.h>

#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/data_error.h"

namespace kestrelfall::nrbf {
namespace {

/// The class name of a pair's key or value, out of "Pair`2[[Key, Library],[Value, Library]]".
std::string_view TypeArgumentOf(std::string_view pairName, bool isKey) {
    int depth = 0;
    for (std::size_t at = 0; at < pairName.size(); ++at) {
        if (pairName[at] == ']') --depth;
        // Only brackets at depth 2 open an argument, so those inside a generic argument are passed
        // over. For the value, the first such bracket sets isKey and is skipped, and the second is
        // the answer: out of [[K, L],[V, L]] it gives V.
        if (pairName[at] != '[' || ++depth != 2 || !std::exchange(isKey, true)) continue;
        const std::string_view rest = pairName.substr(at + 1);
        return rest.substr(0, rest.find_first_of(",]"));
    }
    return {};
}

/// Two kinds of class record leave out their members' types, and count on the reader to know the class.
std::optional<Primitive> ImpliedPrimitive(const ClassLayout& layout, std::string_view member) {
    const auto codeOf = [](const PrimitiveInfo* info) { return info ? std::optional(info->code) : std::nullopt; };
    if (member == kEnumMember) return Primitive::Int32;
    if (layout.name.starts_with(kPairClass)) return codeOf(FindPrimitive(TypeArgumentOf(layout.name, member == "key")));
    if (layout.libraryName.empty()) {
        const bool isCounter = member == "_size" || member == "_version" || member == "Version" || member == "HashSize";
        return isCounter ? std::optional(Primitive::Int32) : std::nullopt;
    }
    const engine::Type* type = VersionDeserializationBinder::BindToType(layout.libraryName, layout.name);
    // Base+hp is looked up as hp. A name without a plus stays whole, because npos + 1 wraps round
    // to 0.
    const engine::Field* field = type ? type->FindField(member.substr(member.find('+') + 1)) : nullptr;
    return field ? codeOf(FindPrimitive(*field->type)) : std::nullopt;
}

class Parser {
public:
    Parser(std::string_view bytes, Budget& budget) : _rest(bytes), _size(bytes.size()), _budget(budget) {}

    Stream Parse() {
        if (Take<RecordType>() != RecordType::StreamHeader) Fail("this is no binary object stream");
        _stream.rootId = Take<std::int32_t>();
        Take<std::int32_t>();  // The id of the headers, which only remote calls have.
        if (Take<std::int32_t>() != 1 || Take<std::int32_t>() != 0) Fail("the format version is not 1.0");

        for (RecordType type; (type = NextRecordType()) != RecordType::MessageEnd;) TakeObject(type, 1);
        if (!_rest.empty()) Fail("bytes follow the end of the stream");

        // The root counts as a reference too. After this check the reader can look up each id
        // without finding a gap.
        _references.push_back(_stream.rootId);
        for (const std::int32_t id : _references) {
            if (!_stream.objects.contains(id)) Fail(fmt::format("object {} is missing", id));
        }
        return std::move(_stream);
    }

private:
    [[noreturn]] void Fail(std::string_view reason) const {
        throw engine::DataError(fmt::format("{} (at byte {})", reason, _size - _rest.size()));
    }

    std::string_view TakeBytes(std::size_t count) {
        if (count > _rest.size()) Fail("the stream is cut short");
        return std::exchange(_rest, _rest.substr(count)).substr(0, count);
    }

    // Copied, since numbers in the stream are not aligned. An enum may come out with a value that
    // it does not name, which is why the switches over them end in Fail.
    template <class T>
    T Take() {
        T value;
        std::memcpy(&value, TakeBytes(sizeof value).data(), sizeof value);
        return value;
    }

    std::size_t TakeCount() {
        const auto count = Take<std::int32_t>();
        if (count < 0) Fail("a count is negative");
        return static_cast<std::size_t>(count);
    }

    // The length comes in groups of 7 bits, lowest first, and a set high bit means that more
    // follow: 0x96 0x01 is 22 + 128 = 150. Five bytes are the limit.
    std::string_view TakeText() {
        std::size_t length = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const auto byte = Take<std::uint8_t>();
            length |= std::size_t{byte & 0x7fu} << shift;
            if (byte < 0x80) return TakeBytes(length);
        }
        Fail("the length of a text does not end");
    }

    Item TakePrimitive(Primitive type) {
        switch (type) {
            case Primitive::Boolean: return Take<std::uint8_t>() != 0;
            case Primitive::Byte: return std::int64_t{Take<std::uint8_t>()};
            case Primitive::SByte: return std::int64_t{Take<std::int8_t>()};
            case Primitive::Int16: return std::int64_t{Take<std::int16_t>()};
            case Primitive::UInt16: return std::int64_t{Take<std::uint16_t>()};
            case Primitive::Int32: return std::int64_t{Take<std::int32_t>()};
            case Primitive::UInt32: return std::int64_t{Take<std::uint32_t>()};
            case Primitive::Int64:
            case Primitive::UInt64: return Take<std::int64_t>();
            case Primitive::Single: return double{Take<float>()};
            case Primitive::Double: return Take<double>();
            case Primitive::TimeSpan:
            case Primitive::DateTime: TakeBytes(8); return Unusable();
            case Primitive::Decimal: TakeText(); return Unusable();
            // The ones that lead the first byte of a UTF-8 character tell its length: 0xE2 has
            // three, so two more bytes follow; 0x41 has none, and -1 is raised to 0.
            case Primitive::Char: TakeBytes(std::max(std::countl_one(Take<std::uint8_t>()) - 1, 0)); return Unusable();
        }
        Fail("unknown primitive type");
    }

    /// Only whether it is a primitive matters: every other value says for itself what it is.
    std::optional<Primitive> TakeTypeDetails(BinaryType type) {
        switch (type) {
            case BinaryType::Primitive: return Take<Primitive>();
            case BinaryType::PrimitiveArray: Take<Primitive>(); return std::nullopt;
            case BinaryType::SystemClass: TakeText(); return std::nullopt;
            case BinaryType::Class:
                TakeText();
                Take<std::int32_t>();
                return std::nullopt;
            case BinaryType::String:
            case BinaryType::Object:
            case BinaryType::ObjectArray:
            case BinaryType::StringArray: return std::nullopt;
        }
        Fail("unknown member type");
    }

    /// A library record may stand before any other.
    RecordType NextRecordType() {
        for (;;) {
            if (const auto type = Take<RecordType>(); type != RecordType::BinaryLibrary) return type;
            const auto id = Take<std::int32_t>();
            _libraries[id] = TakeText();
        }
    }

    std::shared_ptr<const ClassLayout> TakeLayout(bool hasTypes, bool hasLibrary) {
        auto layout = std::make_shared<ClassLayout>();
        layout->name = TakeText();
        // Nothing is reserved: each name takes at least one byte, so a false count runs out of
        // input.
        for (std::size_t left = TakeCount(); left > 0; --left) layout->members.push_back({TakeText()});
        // The type codes stand together ahead of all details. An Int32 and a String member give
        // the bytes 0, 1 and then 8.
        const std::string_view types = TakeBytes(hasTypes ? layout->members.size() : 0);
        for (std::size_t index = 0; index < types.size(); ++index) {
            layout->members[index].primitive = TakeTypeDetails(static_cast<BinaryType>(types[index]));
        }
        if (hasLibrary) {
            // An unknown id adds an empty name, which the next line refuses; an empty library name
            // is kept for system classes.
            layout->libraryName = _libraries[Take<std::int32_t>()];
            if (layout->libraryName.empty()) Fail("a class names no known library");
        }
        if (hasTypes) return layout;
        // ImpliedPrimitive may scan the class name for each member: 10 members under a name of 640
        // bytes cost 100.
        _budget.Spend(layout->members.size() * (layout->name.size() / 64));
        for (ClassLayout::Member& member : layout->members) member.primitive = ImpliedPrimitive(*layout, member.name);
        return layout;
    }

    std::shared_ptr<const ClassLayout> TakeLayoutOfEarlier() {
        // The object being read is already in the map without a layout, so a class that names its
        // own id fails here as well.
        const auto earlier = _stream.objects.find(Take<std::int32_t>());
        if (earlier == _stream.objects.end() || !earlier->second.layout) Fail("a class refers to no earlier one");
        return earlier->second.layout;
    }

    void TakeMembers(Object& object, std::shared_ptr<const ClassLayout> layout, int depth) {
        // Set before the members are read, since a record nested in them may name this object as
        // its earlier one.
        object.layout = std::move(layout);
        // A few bytes can repeat a large class by its id and fill it with one run of nulls, so the
        // members are paid for.
        _budget.Spend(object.layout->members.size());
        std::size_t nulls = 0;
        for (const ClassLayout::Member& member : object.layout->members) {
            Item item = nulls > 0 ? Nulls{nulls} : TakeItem(member.primitive, depth);
            // A run is split into single nulls to keep items in step with members. Of a run of 3,
            // this member takes one and leaves 2 for those that follow.
            if (Nulls* run = std::get_if<Nulls>(&item)) nulls = std::exchange(run->count, 1) - 1;
            object.items.push_back(item);
        }
        if (nulls > 0) Fail("a run of nulls overruns its class");
    }

    /// Nothing is reserved on the word of `length`: each item takes at least a byte of the input.
    void TakeItems(Object& array, std::size_t length, std::optional<Primitive> primitive, int depth) {
        array.shape = Object::Shape::Array;
        while (array.length < length) {
            // Here a run stays one item, so items may be fewer than length.
            const Nulls* run = std::get_if<Nulls>(&array.items.emplace_back(TakeItem(primitive, depth)));
            array.length += run ? run->count : 1;
        }
        if (array.length > length) Fail("a run of nulls overruns its array");
    }

    void TakeGeneralArray(Object& array, int depth) {
        const auto shape = Take<ArrayShape>();
        const std::size_t rank = TakeCount();
        if (shape > ArrayShape::RectangularOffset || rank == 0) Fail("unknown kind of array");
        std::size_t length = 1;
        for (std::size_t axis = 0; axis < rank; ++axis) {
            length *= TakeCount();
            // Checked after each factor: the product of two numbers below 2^31 still fits in 64
            // bits.
            if (length > std::numeric_limits<std::int32_t>::max()) Fail("an array is too long");
        }
        if (shape >= ArrayShape::SingleOffset) TakeBytes(rank * sizeof(std::int32_t));
        TakeItems(array, length, TakeTypeDetails(Take<BinaryType>()), depth);
        // Has to follow TakeItems, which sets the plain shape. The items are read all the same, to
        // reach the records behind them.
        if (rank > 1) array.shape = Object::Shape::ArrayOfHigherRank;
    }

    Item TakeItem(std::optional<Primitive> primitive, int depth) {
        // A value of known primitive type has no record byte before it.
        if (primitive) return TakePrimitive(*primitive);
        const auto run = [&](std::size_t count) {
            // An empty run would fill no place, and the subtraction in TakeMembers would wrap.
            if (count == 0) Fail("a run of nulls is empty");
            return Nulls{count};
        };
        switch (const RecordType type = NextRecordType()) {
            case RecordType::ObjectNull: return Nulls();
            case RecordType::ObjectNullMultiple256: return run(Take<std::uint8_t>());
            case RecordType::ObjectNullMultiple: return run(TakeCount());
            case RecordType::MemberPrimitiveTyped: return TakePrimitive(Take<Primitive>());
            case RecordType::MemberReference: return Reference{_references.emplace_back(Take<std::int32_t>())};
            default: return Reference{TakeObject(type, depth + 1)};
        }
    }

    std::int32_t TakeObject(RecordType type, int depth) {
        if (depth > kMaxDepth) Fail("the records are nested too deeply");
        const auto id = Take<std::int32_t>();
        // The entry is made before the content is read, so a nested record with the same id is
        // refused.
        const auto [entry, isNew] = _stream.objects.try_emplace(id);
        if (!isNew) Fail("two objects have one id");
        Object& object = entry->second;
        switch (type) {
            case RecordType::ClassWithId: TakeMembers(object, TakeLayoutOfEarlier(), depth); break;
            case RecordType::SystemClassWithMembers: TakeMembers(object, TakeLayout(false, false), depth); break;
            case RecordType::ClassWithMembers: TakeMembers(object, TakeLayout(false, true), depth); break;
            case RecordType::SystemClassWithMembersAndTypes: TakeMembers(object, TakeLayout(true, false), depth); break;
            case RecordType::ClassWithMembersAndTypes: TakeMembers(object, TakeLayout(true, true), depth); break;
            case RecordType::BinaryObjectString: object = {Object::Shape::String, TakeText()}; break;
            case RecordType::BinaryArray: TakeGeneralArray(object, depth); break;
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: TakeItems(object, TakeCount(), std::nullopt, depth); break;
            case RecordType::ArraySinglePrimitive: {
                // Taken in a statement of its own, because the order in which arguments are
                // evaluated is not fixed.
                const std::size_t length = TakeCount();
                TakeItems(object, length, Take<Primitive>(), depth);
                break;
            }
            default: Fail(fmt::format("a record of type {} is out of place", static_cast<int>(type)));
        }
        return id;
    }

    std::string_view _rest;
    std::size_t _size;
    Budget& _budget;
    Stream _stream;
    std::map<std::int32_t, std::string_view> _libraries;
    std::vector<std::int32_t> _references;
};

}  // namespace

void Budget::Spend(std::size_t values) {
    // Compared first, so that _left is not taken below zero.
    if (values > _left) throw engine::DataError("the stream claims far more data than it holds");
    _left -= values;
}

Stream Stream::Parse(std::string_view bytes, Budget& budget) { return Parser(bytes, budget).Parse(); }

}  // namespace kestrelfall::nrbf
