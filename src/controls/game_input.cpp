/*
 * Answers questions about named axes and buttons by asking registered sources in turn. Sources are
 * kept in lists under their names, while extensions share one list and receive the name with each
 * question. Each query goes through `Ask`, which tries the sources of that name first and the
 * extensions only if those have nothing to report.
 */
#include "controls/game_input.h"

#include <algorithm>
#include <map>
#include <vector>

#include "controls/game_input_extension.h"
#include "engine/core/global.h"

namespace kestrelfall::GameInput {
namespace {

using enum GameInputButtonState;

template <class T>
using List = std::vector<engine::Ref<T>>;
// `std::less<>` allows a lookup by `string_view` without building a string.
template <class T>
using Table = std::map<std::string, List<T>, std::less<>>;

engine::Global<Table<GameInputAxis>> axisTable;
engine::Global<Table<GameInputButton>> buttonTable;
engine::Global<List<GameInputExtension>> inputExtensions;

template <class T>
void AddOnce(List<T>& list, T& source) {
    // A source that registers again keeps its earlier place, and with it its precedence.
    if (std::ranges::find(list, engine::Ref<T>(source)) == list.end()) list.emplace_back(source);
}

template <class T>
void Register(Table<T>& table, T& source) {
    if (!source.name.empty()) AddOnce(table[source.name], source);
}

template <class T>
void Deregister(Table<T>& table, T& source) {
    // Looks under the current name, so a source must not be renamed while registered. The list may
    // be left empty, which reads like an unknown name.
    if (const auto entry = table.find(source.name); entry != table.end()) std::erase(entry->second, &source);
}

/// The first reading that is not the neutral one.
template <class T, class Read>
auto FirstReading(const List<T>& sources, Read read) {
    using Reading = std::invoke_result_t<Read, T&>;
    // Neutral is the value-initialised reading, such as 0 or false. Axis sources at 0, 0.4 and -1
    // give 0.4: the first to speak wins, not the strongest. A reference that tests false counts as
    // neutral.
    for (const engine::Ref<T>& source : sources) {
        if (const Reading reading = source ? read(*source) : Reading(); reading != Reading()) return reading;
    }
    return Reading();
}

// Both readers must return the same type, since the return type is deduced from each.
template <class T, class ReadSource, class ReadExtension>
auto Ask(const Table<T>& table, std::string_view name, ReadSource readSource, ReadExtension readExtension) {
    if (const auto entry = table.find(name); entry != table.end()) {
        const auto reading = FirstReading(entry->second, readSource);
        if (reading != decltype(reading)()) return reading;
    }
    return FirstReading(*inputExtensions, readExtension);
}

bool IsIn(const GameInputExtension& extension, std::string_view name, GameInputButtonState state) {
    switch (state) {
        case Down: return extension.GetButtonDown(name);
        case Hold: return extension.GetButton(name);
        case Up: return extension.GetButtonUp(name);
        // `Default` and combined states end here, so no extension ever matches them.
        default: return false;
    }
}

}  // namespace

void RegisterAxis(GameInputAxis& axis) { Register(*axisTable, axis); }
void DeregisterAxis(GameInputAxis& axis) { Deregister(*axisTable, axis); }
void RegisterButton(GameInputButton& button) { Register(*buttonTable, button); }
void DeregisterButton(GameInputButton& button) { Deregister(*buttonTable, button); }
void RegisterExtension(GameInputExtension& extension) { AddOnce(*inputExtensions, extension); }
void DeregisterExtension(GameInputExtension& extension) { std::erase(*inputExtensions, &extension); }

float GetAxis(std::string_view name, bool returnRawValue) {
    const float value = Ask(
        *axisTable, name,
        [&](const GameInputAxis& axis) { return returnRawValue ? axis.GetValueRaw() : axis.GetValue(); },
        [&](const GameInputExtension& device) {
            return returnRawValue ? device.GetAxisRaw(name) : device.GetAxis(name);
        });
    // Clamped after the choice, so a source reading 1.5 still decides and gives 1.
    return engine::Clamp(value, -1.0f, 1.0f);
}

bool GetButton(std::string_view name, GameInputButtonState state) {
    // Each source answers yes or no, so one in another state does not block the next. With a first
    // source in `Hold` and a second in `Down`, asking for `Down` succeeds, while `GetButtonState`
    // reports `Hold`.
    return Ask(
        *buttonTable, name, [&](const GameInputButton& button) { return button.GetState() == state; },
        [&](const GameInputExtension& device) { return IsIn(device, name, state); });
}

GameInputButtonState GetButtonState(std::string_view name) {
    return Ask(
        *buttonTable, name, [](const GameInputButton& button) { return button.GetState(); },
        [&](const GameInputExtension& device) {
            // A device may answer yes to several states at once; `Down` then beats `Hold`, and
            // `Hold` beats `Up`.
            for (const GameInputButtonState state : {Down, Hold, Up}) {
                if (IsIn(device, name, state)) return state;
            }
            return Default;
        });
}

}  // namespace kestrelfall::GameInput
