/*
 * Checks the engine's basic values: rotations, random numbers, curves, text formats, JSON and deep
 * copies. Most tests walk a table of inputs and exact results, often at the edges where rounding,
 * limits or broken input matter. Part, Wheel, Cart and Login are small types registered with
 * ENGINE_TYPE, and the JSON reader and writer and Clone work on them. Several JSON tests read a
 * text and write it back, so that any loss or reordering shows as a difference.
 */
#include "engine/core/curve.h"
#include "engine/core/data_error.h"
#include "engine/core/json_data.h"
#include "engine/core/json_mask.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::IsNear;

TEST(MathsTest, RotationsFollowTheAxisConventions) {
    EXPECT_THAT(FromEuler(0, 90, 0) * kForward, IsNear(kRight));
    EXPECT_THAT(FromEuler(90, 0, 0) * kForward, IsNear(-kUp));
    EXPECT_FLOAT_EQ(SignedAngle(kForward, kRight, kUp), 90.0f);
    // Angles come back from 0 up to 360, so 310 does not turn into -50. At a pitch of 90 yaw and
    // roll turn about the same axis; the round trip holds there for a roll of 0.
    for (const Vec3& angles : {Vec3(10, 200, 30), Vec3(310, 0, 0), Vec3(90, 40, 0)}) {
        EXPECT_THAT(ToEuler(FromEuler(angles)), IsNear(angles, 0.05f));
    }
    // Bit for bit, as movement results compare them: straight up and down included, and a yaw just below zero.
    for (const Vec3& angles : {Vec3(10, 200, 30), Vec3(0, -1e-6f, 0), Vec3(90, 40, 0), Vec3(270, 300, 0)}) {
        EXPECT_EQ(YawOf(FromEuler(angles)), ToEuler(FromEuler(angles)).y) << angles.y;
    }
}

TEST(MathsTest, DegenerateInputGivesSomethingUsable) {
    EXPECT_EQ(Normalized(Vec3()), Vec3());
    EXPECT_EQ(LookRotation(Vec3()), kNoRotation);
    // These include directions parallel to the up axis and exactly opposite to forward, where a
    // cross product is zero and gives no axis to turn about.
    for (const Vec3& direction : {kUp, -kUp, -kForward, Normalized(Vec3(1, 2, 3))}) {
        EXPECT_THAT(LookRotation(direction) * kForward, IsNear(direction));
        EXPECT_THAT(FromToRotation(kForward, direction) * kForward, IsNear(direction));
    }
    EXPECT_EQ(Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, and values beyond the range of int
    // stop at its limit.
    EXPECT_EQ(RoundToInt(2.5f), 2);
    EXPECT_EQ(RoundToInt(3.5f), 4);
    EXPECT_EQ(RoundToInt(1e30f), std::numeric_limits<int>::max());
}

TEST(MathsTest, NameHashesAreThePublishedOnes) { EXPECT_EQ(static_cast<unsigned>(NameHash("foobar")), 0xbf9cf968u); }

TEST(RandomTest, IntegersExcludeTheTopAndSeedsRepeat) {
    Random first(7), second(7), other(8);
    std::set<int> seen;
    for (int draw = 0; draw < 200; ++draw) {
        const int value = first.Range(-1, 3);
        EXPECT_EQ(value, second.Range(-1, 3));
        seen.insert(value);
    }
    EXPECT_THAT(seen, testing::ElementsAre(-1, 0, 1, 2));
    // Both are first draws, since nothing has been taken from the second generator before.
    EXPECT_NE(Random(7).Next(), other.Next());
}

TEST(CurveTest, BendsBySlopesAndLevelsOffBeyondItsKeys) {
    const Curve eased = Curve::EaseInOut(1, 0, 3, 10);
    // At 1.5 a quarter of the way from 1 to 3 is done: 3 * 0.25² - 2 * 0.25³ = 0.15625, times 10.
    // The times 0 and 9 lie outside the keys and give the end values.
    for (const auto& [time, value] : {std::pair{0.0f, 0.0f}, {1.5f, 1.5625f}, {2.0f, 5.0f}, {9.0f, 10.0f}}) {
        EXPECT_FLOAT_EQ(eased.Evaluate(time), value) << time;
    }
    EXPECT_EQ(Curve::Linear(1, 100, 11, 200).Evaluate(4), 130.0f);
}

TEST(TextTest, FillsCompositeFormats) {
    const struct {
        const char* pattern;
        text::Argument argument;
        const char* expected;
    } cases[] = {
        {"{0} and {0}", true, "True and True"},
        {"{0}", 0.1f, "0.1"},
        {"{0}", 3.0f, "3"},
        {"{0:00}", 7, "07"},
        {"{0:0.0}", 0.25f, "0.3"},
        {"{0:0.00}", 2.675, "2.68"},
        {"{0:0.##}", -1.5f, "-1.5"},
        {"{0:0}", -0.2f, "0"},
        {"{0:N0}", 1234567, "1,234,567"},
        {"{0:0%}", 0.42f, "42%"},
        {"{0:X4}", 255, "00FF"},
        {"[{0,4}]", "ab", "[  ab]"},
        {"{0:mm\\:ss}", text::Duration{125.9}, "02:05"},
        {"{{{0}}} {1} {", 1, "{1} {1} {"},
    };
    // Halves round away from zero on the decimal digits, so 2.675 gives 2.68 although the nearest
    // double lies just below it. A result of zero loses its minus sign, and a duration drops its
    // fraction: 125.9 s is 02:05. A placeholder without an argument and a lone brace stay as they
    // are.
    for (const auto& [pattern, argument, expected] : cases) EXPECT_EQ(text::Format(pattern, argument), expected);
}

TEST(TextTest, ParsesOnlyWholeFiniteNumbers) {
    EXPECT_EQ(text::ParseInt(" +12 "), 12);
    EXPECT_EQ(text::ParseFloat("1.5e1"), 15.0f);
    // "1e99" is a number but too large for a float, just as 3000000000 is for an int.
    for (const char* bad : {"", "1,5", "1x", "nan", "inf", "1e99"}) EXPECT_FALSE(text::ParseFloat(bad)) << bad;
    EXPECT_FALSE(text::ParseInt("3000000000"));
}

struct Part {
    // Makes the type polymorphic, so that a Wheel behind a pointer to Part can be recognised as
    // one.
    virtual ~Part() = default;
    int weight = 1;
};

struct Wheel : Part {
    std::optional<float> radius;
};

struct Cart {
    std::vector<std::shared_ptr<Part>> parts;
    // Keeps the order of insertion: the labels read as 9, 1 are written as 9, 1.
    OrderedMap<int, std::string> labels;
};

ENGINE_TYPE(Part) { type.Field("weight", &Part::weight); }
// Names Part as the base, so a Wheel also reads and writes "weight", ahead of its own field.
ENGINE_TYPE(Wheel, Part) { type.Field("radius", &Wheel::radius); }
ENGINE_TYPE(Cart) {
    type.Field("parts", &Cart::parts);
    type.Field("labels", &Cart::labels);
}

TEST(TextTest, QuotesOutsideTextOnOneLineThatSteersNothing) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"101", R"("101")"},
        {"1\n[0.1 s] Room Sample: results", R"("1\x0a[0.1 s] Room Sample: results")"},
        {"\x1b[2J\r\"\\", R"("\x1b[2J\x0d\"\\")"},
        {"caf\xc3\xa9", R"("caf\xc3\xa9")"},
    };
    // Control characters and bytes outside ASCII become \x and two digits, so text from outside
    // can neither start a new line nor send the terminal a command.
    for (const auto& [text, quoted] : cases) EXPECT_EQ(text::Quoted(text), quoted);
    // Only the first 64 bytes are shown, and the rest are counted: 70 - 64 = 6.
    EXPECT_EQ(text::Quoted(std::string(70, 'x')), '"' + std::string(64, 'x') + "\" and 6 bytes more");
}

TEST(JsonTest, RecordsKeepTheirClassesAndTheirOrder) {
    const char* json = R"({"parts":[{"$type":"Wheel","weight":2,"radius":0.1},null],"labels":{"9":"z","1":"a"}})";
    Cart cart;
    ReadJson(Json::Parse(json), Reflect(cart));
    EXPECT_EQ(WriteJson(Reflect(cart)).Dump(), json);
}

TEST(JsonTest, OnlyTheLenientReaderSkipsWhatItDoesNotKnow) {
    const Json json = Json::Parse(R"({"colour": "red", "weight": null})");
    Part part;
    EXPECT_THROW(ReadJson(json, Reflect(part)), DataError);
    // Skips the unknown "colour" and takes the null as no value, so the weight keeps its default
    // of 1.
    ReadJson(json, Reflect(part), JsonReader::Strictness::Lenient);
    EXPECT_EQ(part.weight, 1);
}

TEST(JsonTest, RefusesBrokenAndBottomlessText) {
    // The last text opens 100,000 arrays; the parser has to stop at a depth limit before recursion
    // exhausts the stack.
    for (const std::string& bad : {std::string(), std::string("{\"a\":"), std::string(100'000, '[')}) {
        EXPECT_THROW(Json::Parse(bad), DataError);
    }
}

struct Login {
    // Needs the optional, since a plain string could not tell null from "" and would write one of
    // them back changed.
    std::optional<std::string> name;
    std::string ticket;
};

ENGINE_TYPE(Login) {
    type.Field("name", &Login::name);
    type.Field("ticket", &Login::ticket);
}

TEST(JsonTest, TellsAnAbsentTextFromAnEmptyOne) {
    for (const char* json : {R"({"name":null,"ticket":""})", R"({"name":"","ticket":"t"})"}) {
        Login login;
        ReadJson(Json::Parse(json), Reflect(login), JsonReader::Strictness::Lenient);
        EXPECT_EQ(WriteJson(Reflect(login)).Dump(), json);
    }
}

TEST(JsonTest, MasksMembersAtAnyDepthAndInBrokenText) {
    const std::string_view names[] = {"Password", "Token"};
    const struct {
        const char* json;
        const char* masked;
    } cases[] = {
        {R"({"Password":"p\"w","Name":"Password"})", R"({"Password":"***","Name":"Password"})"},
        {R"([{"a":{"Token" : 12, "b":[{"Password":{"x":"}"}}]}}])",
         R"([{"a":{"Token" : "***", "b":[{"Password":"***"}]}}])"},
        {R"({"Token":["a","b"],"Tokens":"c"})", R"({"Token":"***","Tokens":"c"})"},
        {R"(<html>{"Password": "cut off)", R"(<html>{"Password": "***")"},
        {R"({"Token")", R"({"Token")"},
        {R"({"Pass\u0077ord":"p"})", R"({"Pass\u0077ord":"***"})"},
    };
    // Works on the text itself, so spacing and everything else outside the masked values survives,
    // even around JSON that is cut off. Only whole member names count: "Tokens" and the value
    // "Password" stay, while an escaped spelling of a name still matches. A masked object or array
    // is replaced as a whole, and a brace inside its strings does not end it.
    for (const auto& [json, masked] : cases) EXPECT_EQ(MaskJsonMembers(json, names), masked) << json;
}

TEST(CopyTest, ClonesAreDeepAndKeepWhatWasShared) {
    const auto wheel = std::make_shared<Wheel>();
    wheel->radius = 2.0f;
    // Both entries point to one wheel. The clone must copy it once and use that copy twice,
    // keeping its real class, or the cast to Wheel& below would throw.
    const auto copy = Clone(std::make_shared<Cart>(Cart{{wheel, wheel}}));
    EXPECT_NE(copy->parts[0], wheel);
    EXPECT_EQ(copy->parts[0], copy->parts[1]);
    EXPECT_EQ(dynamic_cast<Wheel&>(*copy->parts[0]).radius, 2.0f);
}

}  // namespace
}  // namespace engine
