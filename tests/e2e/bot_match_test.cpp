/*
 * Plays whole bot matches in a separate benchmark process and judges them by the JSON report it
 * prints. Command builds the argument list, and Play runs it, checks that every match finished
 * without errors and returns the report for each test's own expectations. The last test starts the
 * process itself, because it expects a failure.
 */
#include "engine/core/json.h"
#include "match/modes/game_mode_definition.h"
#include "support/process.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::Json;

std::vector<std::string> Command(std::string_view mode, std::vector<std::string> options) {
    // The program and its subcommand must come first, so they go in front of the caller's options:
    // bench, match, --mode, the mode, then for example --count 2.
    options.insert(options.begin(), {support::ProgramPath("kestrelfall-bench"), "match", "--mode", std::string(mode)});
    return options;
}

/// The report of whole matches between bots, played by a process of their own.
Json Play(std::string_view mode, std::vector<std::string> options = {}) {
    support::Process bench(Command(mode, std::move(options)));
    EXPECT_EQ(bench.Wait(5 * support::kPatience), 0) << bench.output();
    // Without a report line, an empty object keeps the parser supplied with valid JSON.
    const Json report = Json::Parse(bench.WaitForLine("\"matches\"").value_or("{}"));
    EXPECT_EQ(report["errors"].AsInt(), 0) << bench.output();
    EXPECT_EQ(report["finished"].AsInt(), report["matches"].AsInt());
    return report;
}

TEST(BotMatchTest, EveryTeamModePlaysToAResult) {
    // Modes come from the enum's own table, so a newly added one is played here without touching
    // the test.
    for (const auto& [name, mode] : engine::kEnumMembers<GameModeId>) {
        if (mode == GameModeId::Debug) continue;
        SCOPED_TRACE(name);
        EXPECT_GT(Play(name, {"--count", "2"})["kills"].AsInt(), 0) << "The bots never met.";
    }
}

TEST(BotMatchTest, TheSeedAloneDecidesAMatch) {
    const auto digest = [](std::vector<std::string> options) {
        return Play("TeamCaptureZone_3v3", std::move(options))["digest"].AsString();
    };
    // This run is the reference: seed 7 must repeat its digest, while seed 8 must change it, which
    // proves the digest isn't constant.
    const std::string first = digest({"--seed", "7"});
    EXPECT_EQ(digest({"--seed", "7"}), first);
    EXPECT_EQ(digest({"--seed", "7", "--server"}), first) << "Something that only a client loads has changed the game.";
    EXPECT_NE(digest({"--seed", "8"}), first);
}

/// Who wins is left to longer runs of the benchmark: over so few matches it is mostly luck.
TEST(BotMatchTest, BotsFightCaptureUseTheirAbilitiesAndDoNotGetStuck) {
    const Json report = Play("TeamCaptureZone_3v3", {"--count", "15", "--server"});
    EXPECT_GT(report["fewest_kills"].AsInt(), 0);
    EXPECT_GT(report["fewest_captures"].AsInt(), 0);
    EXPECT_LE(report["longest_stuck_seconds"].AsDouble(), 5.0);
    for (const auto& [name, character] : report["characters"].members()) {
        // Serel must use slots 0 and 1, everyone else 0 to 2.
        const std::size_t slots = name == "Serel" ? 2 : 3;
        for (std::size_t slot = 0; slot < slots; ++slot) {
            EXPECT_GT(character["uses"].items().at(slot).AsInt(), 0) << name << ", slot " << slot;
        }
    }
}

TEST(BotMatchTest, AnUnknownModeOrMapEndsWithItsName) {
    // Both commands share one bad name, first as mode, then as map, so one expectation covers
    // both.
    for (const auto& command : {Command("Nonesuch", {}), Command("TeamDeathmatch_1v1", {"--map", "Nonesuch"})}) {
        support::Process bench(command);
        EXPECT_EQ(bench.Wait(), 1);
        EXPECT_THAT(bench.output(), testing::HasSubstr("\"Nonesuch\""));
    }
}

}  // namespace
}  // namespace kestrelfall
