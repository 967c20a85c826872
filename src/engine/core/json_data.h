#pragma once

#include "engine/core/json.h"
#include "engine/core/type.h"

// JSON to and from any registered type.
//
// A record is an object of its fields, or a list of them in order ([x, y, z]); fields left out keep their value. A map
// is an object, or a list of [key, value]. A shared pointer's object names a derived class in "$type". Enumerations go
// by member name. An object adds to a record, map or shared record that is there; a list replaces what is there.
namespace engine {

/// Reads values, and throws `DataError` with the path of the field that does not fit.
class JsonReader {
public:
    enum class Strictness {
        Strict,   ///< For designer data: everything unknown is an error.
        Lenient,  ///< For files and replies: unknown members are skipped, null is the default, enumerations may be
                  ///< numbers.
    };

    explicit JsonReader(Strictness strictness = Strictness::Strict) : _strictness(strictness) {}
    virtual ~JsonReader() = default;

    void Read(const Json& json, Value value);
    /// Reads an object's members into a record, without `FinishReading`. The members "$type", "$base",
    /// "$replaces" and "$comment" are left alone; another that starts with '$' is unknown.
    void ReadFields(const Json& json, Value record);

protected:
    /// Only the scene loader knows what references and callbacks lead to.
    virtual Handle ReadReference(const Json& json, const Type& reference);
    virtual void ReadCallback(const Json& json, Value callback);

private:
    void ReadAt(std::string_view step, const Json& json, Value value);
    void ReadInteger(const Json& json, Value value);
    void ReadRecord(const Json& json, Value record);
    void ReadList(const Json& json, Value list);
    void ReadMap(const Json& json, Value map);
    void ReadShared(const Json& json, Value shared);

    Strictness _strictness;
};

inline void ReadJson(const Json& json, Value value,
                     JsonReader::Strictness strictness = JsonReader::Strictness::Strict) {
    JsonReader(strictness).Read(json, value);
}

/// References and callbacks come out as null. Throws `DataError` for shared records that form a cycle.
Json WriteJson(Value value);

}  // namespace engine
