#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Json;
struct Type;
}  // namespace engine

// The bodies that travel to and from the backend: for each call, the members that its request may hold and that its
// reply holds. The host checks each request against its record before the call's handler sees it; under test, both
// sides also check what they send and read against the same records.
namespace kestrelfall::api {

/// Whether each side checks the bodies that it sends and reads against their records as they go, and stops at once
/// on one that its record does not describe, a fault of ours. The tests turn it on; the programs that ship do not pay
/// for it.
inline bool checksRecords = false;

/// One member of a body: its name, its kind and, for a request, its bounds.
struct Field {
    enum class Kind { Text, Int, Bool, Number, Object, List };

    std::string_view name;
    Kind kind = Kind::Text;
    std::size_t maxLength = 256;  ///< Bytes of a text.
    std::int64_t min = -2'147'483'648;
    std::int64_t max = 2'147'483'647;
    /// Names who signs in (a device id, a custom id, an e-mail address, a user name): a sign-in repeated with the same
    /// one is held back by a bucket of its own before it costs its address anything.
    bool credential = false;
};

/// The members of one body. A body may leave any of them out, and holds no other; a request may also carry the
/// members that every request carries ("Debug", "_method").
struct Record {
    std::span<const Field> fields;
    /// False until the call's area has written its record down; such a body is not checked.
    bool isDeclared = true;

    const Field* Find(std::string_view name) const;
};

/// A body that holds nothing: `{}`.
inline constexpr Record kNothing{};
/// A body that no record describes yet.
inline constexpr Record kUndeclared{.isDeclared = false};

/// The members that every request record carries besides its own.
inline constexpr Field kCommonRequestFields[] = {{.name = "Debug", .kind = Field::Kind::Bool},
                                                 {.name = "_method", .maxLength = 8}};

/// What is wrong with `body` as a `record`, in a line; empty when nothing is. Only the members' names and kinds are
/// looked at: bounds are the host's to enforce, with the refusal that names them.
std::string MismatchOf(const Record& record, const engine::Json& body, bool isRequest);

/// What is wrong with the record type `reader` as a reader of `record`'s bodies, in a line; empty when nothing is.
/// Each of its registered fields must be a member of `record`, of a kind that it reads (a whole number reads as a
/// number too); members that it does not read are left to it.
std::string MismatchOf(const Record& record, const engine::Type& reader);

}  // namespace kestrelfall::api
