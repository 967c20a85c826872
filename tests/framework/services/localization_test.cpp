/*
 * Feeds small CSV tables to the localization functions and checks the lookups, then checks which
 * language changes reach a listener. Tables are merged in the order A, B, C, and a later text
 * replaces an earlier one for the same key and language.
 */
#include "framework/services/localization_manager.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using namespace LocalizationManager;
using testing::ElementsAre;

using LocalizationTest = support::WorldTest;

TEST_F(LocalizationTest, TablesMergeInOrderAndABadOneIsSkipped) {
    // Packs the parsing edge cases into one table: a byte order mark, an unnamed column, a cell
    // past the header, a blank line, doubled quotes, and rows ended by CRLF, LF or a lone CR.
    world.AddFile("resources/LocalizationData/A.csv",
                  "\xEF\xBB\xBFKey,English,,Elvish\r\ncomma,\"a,b\",x, padded ,beyond\n\n"
                  "quote,\"say \"\"hi\"\"\",,\rbreak,\"1\n2\r\n3\"\nlate,old,,kept\n,keyless");
    world.AddFile("resources/LocalizationData/B.csv", "Id,Orcish\nlate,ugh");
    world.AddFile("resources/LocalizationData/C.csv", "Key,English\nlate,new");
    const struct {
        const char *key, *language, *text;
    } cases[] = {
        {"comma", "English", "a,b"}, {"comma", "Elvish", " padded "},     {"quote", "English", "say \"hi\""},
        {"quote", "Elvish", ""},     {"break", "English", "1\r\n2\r\n3"}, {"break", "Elvish", "break"},
        {"late", "English", "new"},  {"late", "Elvish", "kept"},          {"late", "Orcish", "late"},
        {"", "English", ""},
    };
    // An empty cell stays an empty text ("quote" in Elvish), but a cell the row lacks falls back
    // to the key ("break" in Elvish). Line breaks inside quotes all come out as CRLF.
    for (const auto& [key, language, text] : cases)
        EXPECT_EQ(Localize(key, language), text) << key << " in " << language;
    EXPECT_THAT(world.log.TakeWarnings(), ElementsAre("The header of first column should be: Key"));
}

TEST_F(LocalizationTest, OnlyARealChangeOfLanguageIsAnnounced) {
    EXPECT_EQ(currentLanguage(), "English");
    std::vector<std::string> announced;
    LanguageChangedEvent().Add([&](const std::string& language) { announced.push_back(language); });
    AddLanguage("Elvish");
    // English is already current, the second Elvish repeats the first, and Orcish was not added,
    // which leaves one announcement.
    for (const char* language : {"English", "Elvish", "Elvish", "Orcish"}) ChangeLanguage(language);
    EXPECT_THAT(announced, ElementsAre("Elvish"));
}

}  // namespace
}  // namespace kestrelfall
