/*
 * Registers the fields of `ValueCurve` and accepts a bare number, such as 100, as `baseValue`,
 * leaving `curve` as it was.
 */
#include "content/stats/value_curve.h"

#include "engine/core/json.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(ValueCurve) {
    type.Field("baseValue", &ValueCurve::baseValue);
    type.Field("curve", &ValueCurve::curve);
    type.Shorthand([](ValueCurve& value, const engine::Json& json) {
        if (json.isNumber()) value.baseValue = json.AsFloat();
        return json.isNumber();
    });
}

}  // namespace kestrelfall
