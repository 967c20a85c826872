/*
 * Checks the text, date, colour, list and guid helpers against worked results, mostly by running a
 * table of inputs through one call. Dates are judged against a fixed moment, and the shuffle by
 * its counts over many rounds.
 */
#include "framework/helpers/date_time_helper.h"
#include "framework/helpers/guid.h"
#include "framework/helpers/list_helper.h"
#include "framework/helpers/string_helper.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;

using TextHelpersTest = support::WorldTest;

TEST_F(TextHelpersTest, WrapsAtWordsAndCountsCharacters) {
    // The width is 7 characters, not bytes: "äää ööö" is 13 bytes long and still fills just one
    // line. A word of 13 letters is split into 7 and 6, and text that isn't empty ends with one
    // line break.
    const std::pair<const char*, const char*> cases[] = {
        {"one two six", "one two\nsix\n"},
        {"extraordinary", "extraor\ndinary\n"},
        {"a\n\nb\n", "a\n\nb\n"},
        {"äää ööö   ü", "äää ööö\nü\n"},
        {"", ""},
    };
    for (const auto& [text, wrapped] : cases) EXPECT_EQ(StringHelper::WrapWord(text, 7), wrapped);
    EXPECT_EQ(StringHelper::ReverseString("Zoë!"), "!ëoZ");
}

TEST_F(TextHelpersTest, WrapsByMeasureAndMarksOverflow) {
    // Every byte measures 1, so a limit of 8.0 means 8 bytes. The mark for lost text has to fit as
    // well: "one t" and the three dots make exactly 8.
    const auto measure = [](std::string_view text) { return static_cast<float>(text.size()); };
    const struct {
        const char* text;
        int maxLines;
        const char* wrapped;
    } cases[] = {
        {"one two six", 9, "one two \nsix"},
        {"a\n\n\n\nb", 9, "a \n\nb"},
        {"ab extraordinary", 9, "ab extr\naordina\nry"},
        {"one two six", 1, "one t..."},
        {"a\nb", 1, "a..."},
        {"a\n", 1, "a"},
    };
    for (const auto& [text, maxLines, wrapped] : cases)
        EXPECT_EQ(StringHelper::WrapMeasured(text, measure, 8.0f, maxLines), wrapped);
}

TEST_F(TextHelpersTest, TellsHowLongAgoADateWas) {
    constexpr double kHour = 3600, kDay = 24 * kHour;
    const DateTime now = DateTimeHelper::ConvertUnixTimestampToDateTime(1'700'000'000);
    // Ages are in seconds. Hours are cut down, 2.5 to 2, but weeks are rounded up: 8 days are 1.14
    // weeks and give 2.
    const std::pair<double, const char*> cases[] = {
        {-kDay, "none"},
        {-kHour, "Just now"},
        {59, "Just now"},
        {61, "1 minute ago"},
        {3599, "59 minutes ago"},
        {kHour, "1 hour ago"},
        {2.5 * kHour, "2 hours ago"},
        {30 * kHour, "Yesterday"},
        {3 * kDay, "3 days ago"},
        {7 * kDay, "1 weeks ago"},
        {8 * kDay, "2 weeks ago"},
        {90.5 * kDay, "13 weeks ago"},
    };
    for (const auto& [age, text] : cases) {
        EXPECT_EQ(DateTimeHelper::GetPrettyDate(now - DateTime::duration(age), now).value_or("none"), text);
    }
    // The date is 22:13 UTC on 6 August, so a time zone two hours to the east already reads the
    // 7th.
    EXPECT_THAT(*DateTimeHelper::GetPrettyDate(now - DateTime::duration(100 * kDay), now),
                testing::MatchesRegex("8/[67]/2023"));
}

TEST_F(TextHelpersTest, ColoursGoToHexAndBack) {
    EXPECT_EQ(ColorHexConverter::ColorToHex(ColorHexConverter::HexToColor("0a5dFf00")), "0A5DFF");
    for (const char* bad : {"fff", "00gg00"}) EXPECT_THROW(ColorHexConverter::HexToColor(bad), std::invalid_argument);
}

TEST_F(TextHelpersTest, ListsAreChosenFromShuffledAndSorted) {
    EXPECT_THAT(ListHelper::ChooseSet<int>({1, 2, 3}, 3), ElementsAre(3, 2, 1));
    // The keys are 1, 2, 1, 2 and -1 sorts them downwards. Items with equal keys keep their order,
    // 25 before 21 and 11 before 12.
    EXPECT_THAT(
        LinqExtensions::SortBy<int>({11, 25, 12, 21}, [](int n) { return n / 10; }, -1), ElementsAre(25, 21, 11, 12));

    std::map<std::vector<int>, int> orders;
    for (int round = 0; round < 12000; ++round) {
        std::vector<int> list{1, 2, 3};
        IListExtension::Shuffle(list);
        ++orders[list];
    }
    // Three items have 6 orders, hence 12000 / 6 = 2000 each. An order that never came up has no
    // entry here, but the other five would then average 2400 and fail.
    for (const auto& [order, count] : orders) EXPECT_NEAR(count, 2000, 130);
}

TEST_F(TextHelpersTest, AStoredGuidHashesAlikeInEveryCopy) {
    const auto hashOf = [&](std::string_view bytes) {
        return world.Spawn(fmt::format(R"({{"GuidComponent": {{"serializedGuid": [{}]}}}})", bytes))
            .Get<GuidComponent>()
            ->hashCode();
    };
    // Bytes 1 to 4 form a little-endian number, 5 to 8 two little-endian halves, and bytes 11 and
    // 16 the top and bottom of the last term. An array of the wrong length hashes to 0.
    EXPECT_EQ(hashOf("1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16"), 0x04030201 ^ 0x06050807 ^ 0x0B000010);
    EXPECT_EQ(hashOf("1, 2, 3"), 0);
}

}  // namespace
}  // namespace kestrelfall
