#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/player_input.h"
#include "entities/core/game_character.h"
#include "support/test_match.h"
#include "support/test_world.h"

namespace kestrelfall {

class AbilityAction;

/// Stands in for a player's thumbs: it runs its character's control step on the buttons that a test holds.
class TestPad : public engine::Component {
public:
    std::array<bool, 4> isHeld{};
    engine::Vec3 aim;
    int inputDelay = 0;  ///< Frames by which each input is older than the clock, as on a server.

    void OnFrame() override;

private:
    GameInputButtonState NextState(int slot);

    std::array<bool, 4> _wasHeld{};
};

/// A flat yard in a running match, a second after its start, with the templates of data/resources/Arena.
class ArenaTest : public support::WorldTest {
protected:
    ArenaTest();

    engine::Node& Place(std::string_view pathOrJson, engine::Vec3 position);
    /// Of team 2, with 100 hp.
    GameEntity& AddDummy(engine::Vec3 position = {}, int team = 2);
    /// Facing +Z, with 100 hp and mp, and the named abilities in its slots; slot 1 is the ultimate.
    GameCharacter& AddFighter(std::initializer_list<const char*> abilities = {}, engine::Vec3 position = {},
                              int team = 1);

    static TestPad& PadOf(GameCharacter& fighter);
    static AbilityAction& AbilityOf(GameCharacter& fighter, int slot = 0);
    /// Each takes a frame; a tap takes two.
    void Press(GameCharacter& fighter, int slot = 0);
    void Release(GameCharacter& fighter, int slot = 0);
    void Tap(GameCharacter& fighter, int slot = 0);

    static void Boost(GameEntity& entity, EntityStatsName stat, float amount, bool isPermanent = false);

    /// Notes each raise of the event under that name.
    template <class Event>
    void Watch(Event& event, std::string name) {
        event.Add(&match, [this, name] { _heard.push_back(name); });
    }
    /// What was raised since the last call.
    std::vector<std::string> Heard() { return std::exchange(_heard, {}); }

    support::TestMatch match;

private:
    std::vector<std::string> _heard;
};

/// A test for each case of a table, each in an arena of its own. A case has a `name`.
template <class Case>
class ArenaTable : public ArenaTest, public testing::WithParamInterface<Case> {};

inline constexpr auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace kestrelfall
