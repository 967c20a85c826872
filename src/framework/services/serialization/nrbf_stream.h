#pragma once

#include <map>
#include <variant>

#include "framework/services/serialization/nrbf_format.h"

namespace kestrelfall::nrbf {

/// The work that an input may cause. Null runs and repeated references let a few bytes stand for very many values.
class Budget {
public:
    explicit Budget(std::size_t inputSize) : _left(65536 + 8 * inputSize) {}
    /// Throws `DataError` when there is not that much left.
    void Spend(std::size_t values);

private:
    std::size_t _left;
};

struct Nulls {
    std::size_t count = 1;
};
struct Reference {
    std::int32_t id;
};
/// A primitive that none of our fields can hold.
struct Unusable {};

/// A member of a class or an item of an array. Only an array holds a run of more than one null.
using Item = std::variant<Nulls, Reference, bool, std::int64_t, double, Unusable>;

struct ClassLayout {
    struct Member {
        std::string_view name;
        std::optional<Primitive> primitive;  ///< Such a value has no record around it.
    };

    std::string_view name;
    std::string_view libraryName;  ///< Empty for the system's.
    std::vector<Member> members;
};

struct Object {
    enum class Shape { String, Class, Array, ArrayOfHigherRank };

    Shape shape = Shape::Class;
    std::string_view text;
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Item> items;
    std::size_t length = 0;  ///< Of an array, with its null runs counted out.
};

/// The objects of one stream, which view its bytes. The root and every reference lead to one of them.
struct Stream {
    static Stream Parse(std::string_view bytes, Budget& budget);

    std::int32_t rootId = 0;
    std::map<std::int32_t, Object> objects;  ///< Not hashed, as the input chooses the ids.
};

}  // namespace kestrelfall::nrbf
