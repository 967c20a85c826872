/*
 * Checks the three saved forms of an object graph: the binary record stream, XML and JSON. Small
 * types registered below cover the difficult cases, namely cycles, shared objects, derived
 * classes, enums, optionals, maps and fields left out of a form. The binary form is compared with
 * bytes written by hand, read back from its own output, and fed streams that are foreign, cut
 * short or malformed. One stocked object goes through all three forms and is checked by one
 * function. Failed reads return null, and the tests also count the errors logged.
 */
#include "framework/services/data_serializer.h"

#include "engine/storage/files.h"
#include "framework/services/file_helper.h"
#include "framework/services/serialization/nrbf_format.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

enum class Hue { Red, Blue };
ENGINE_ENUM(Hue, Red, Blue)

struct Link {
    // Values that are left out of a stream or a text keep these initial ones.
    int n = 0;
    Hue hue = Hue::Red;
    std::string s;
    std::shared_ptr<Link> to;
};

struct Ware {
    // The virtual destructor makes the type polymorphic, which the `dynamic_cast` to `Blade` in
    // the tests depends on.
    virtual ~Ware() = default;
    std::string id;
    int count = 1;
};

struct Blade : Ware {
    float edge = 0.0f;
};

struct Rack {
    virtual ~Rack() = default;
    int secret = 0;
    std::vector<std::shared_ptr<Ware>> slots;
};

struct WallRack : Rack {
    bool isHung = false;
};

struct Cellar : WallRack {
    Hue hue = Hue::Red;
    std::optional<int> code;
    // The initial entry shows whether a reader replaces the list or adds to it. Input without
    // notes must leave it alone.
    std::vector<std::string> notes{"default"};
    std::vector<std::shared_ptr<Ware>> wares;
    engine::OrderedMap<Hue, std::shared_ptr<Ware>> byHue;
    int visits = 0;
};

struct Heap {
    std::vector<std::shared_ptr<Link>> links;
};

// The order of registration is the order of the members in the binary stream, so the bytes worked
// out by hand depend on it.
ENGINE_TYPE(Link) {
    type.Field("n", &Link::n);
    type.Field("hue", &Link::hue);
    type.Field("s", &Link::s);
    type.Field("to", &Link::to);
}
ENGINE_TYPE(Ware) {
    type.Field("id", &Ware::id);
    // The underscore belongs to the registered name, but XML drops it and writes `<count>`.
    type.Field("_count", &Ware::count);
}
ENGINE_TYPE(Blade, Ware) { type.Field("edge", &Blade::edge); }
ENGINE_TYPE(Rack) {
    // A private member is saved under the class that declares it, as `Rack+_secret` when the
    // object is a `Cellar`. XML leaves it out altogether.
    type.Field("_secret", &Rack::secret).Tag(FieldTag::kPrivate).Tag(FieldTag::kNotInXml);
    type.Field("_slots", &Rack::slots).Tag(FieldTag::kProtected).Tag(FieldTag::kArray);
}
// The tag renames the element in XML only, to `<hung>`. The binary form keeps `isHung`.
ENGINE_TYPE(WallRack, Rack) { type.Field("isHung", &WallRack::isHung).Tag("xml:hung"); }
ENGINE_TYPE(Cellar, WallRack) {
    type.Field("hue", &Cellar::hue);
    type.Field("code", &Cellar::code);
    type.Field("notes", &Cellar::notes);
    type.Field("wares", &Cellar::wares);
    type.Field("byHue", &Cellar::byHue);
    type.Field("visits", &Cellar::visits).Tag(FieldTag::kNotSaved);
}
ENGINE_TYPE(Heap) { type.Field("links", &Heap::links); }

/// Hexadecimal bytes, with 'texts' in quotes. A text's length is written out like any other byte.
std::vector<char> Bytes(std::string_view listing) {
    std::vector<char> bytes;
    bool isInText = false;
    for (std::size_t at = 0; at < listing.size(); ++at) {
        if (listing[at] == '\'') {
            isInText = !isInText;
        } else if (isInText) {
            // Spaces inside a text are data, whereas those outside only separate bytes.
            bytes.push_back(listing[at]);
        } else if (listing[at] != ' ') {
            // Takes two digits at once: `at++` steps over the first and the loop over the second.
            // Digits must therefore come in pairs with no space inside a pair.
            bytes.push_back(static_cast<char>(std::stoi(std::string(listing.substr(at++, 2)), nullptr, 16)));
        }
    }
    return bytes;
}

// The number as four bytes, lowest first, in the notation that `Bytes` reads: 300 is 0x012c and
// gives "2c010000 ".
std::string Hex(int number) {
    return fmt::format("{:02x}{:02x}{:02x}{:02x} ", number & 255, number >> 8 & 255, number >> 16 & 255,
                       number >> 24 & 255);
}

/// Records between the header with library 2 and the end of a stream.
std::vector<char> StreamOf(const std::string& records) {
    // The header names object 1 as the root, so the records must contain it, and their classes
    // must belong to library 2. The last byte ends the stream, and anything behind it is an error.
    return Bytes("00 01000000 ffffffff 01000000 00000000  0c 02000000 0e'Old, Version=9' " + records + " 0b");
}

/// A `Heap` whose list, object 3, is still to come.
const std::string kHeap = "05 01000000 04'Heap' 01000000 05'links' 02 02000000  09 03000000 ";
// The name and members of `Link`, to go after a record's kind and id. All four members are
// declared as plain objects (02), so each value must arrive as a record of its own, even a number:
// "08 08 2a000000" is 42.
const std::string kLinkLayout = "04'Link' 04000000 01'n' 03'hue' 01's' 02'to' 02 02 02 02 02000000 ";

// One blade is held by the slots, the wares and the map, so a reader that loses sharing gives
// itself away.
Cellar StockedCellar() {
    const auto blade = std::make_shared<Blade>();
    // These are characters that XML has to escape.
    blade->id = "a <sharp> & \"fine\" one";
    blade->edge = 0.1f;
    Cellar cellar;
    cellar.secret = 4;
    cellar.slots = {nullptr, blade};
    cellar.isHung = true;
    cellar.hue = Hue::Blue;
    cellar.code = -7;
    // A length over 127 no longer fits the single byte of a short text, so 300 exercises the
    // longer prefix. The empty text covers the other end.
    cellar.notes = {std::string(300, 'x'), ""};
    cellar.wares = {std::make_shared<Ware>(), blade};
    // Blue comes first although its value is the higher one. Sorting by key would change the order
    // and be noticed.
    cellar.byHue = {{Hue::Blue, blade}, {Hue::Red, cellar.wares[0]}};
    // This field is not saved, so a read must bring back 0 and not 9.
    cellar.visits = 9;
    return cellar;
}

// Checks only what every form keeps. `secret` is missing from XML, and sharing is checked by the
// binary test alone. A failed assertion leaves just this function, so a caller that goes on to use
// the object has to check for that itself.
void ExpectStocked(const std::shared_ptr<Cellar>& cellar) {
    ASSERT_TRUE(cellar);
    const Cellar original = StockedCellar();
    EXPECT_TRUE(cellar->isHung);
    EXPECT_EQ(cellar->hue, Hue::Blue);
    EXPECT_EQ(cellar->code, -7);
    EXPECT_EQ(cellar->notes, original.notes);
    ASSERT_THAT(cellar->slots, ElementsAre(nullptr, testing::NotNull()));
    const auto* blade = dynamic_cast<Blade*>(cellar->slots[1].get());
    ASSERT_TRUE(blade);
    EXPECT_EQ(blade->id, original.slots[1]->id);
    // 0.1 has no exact binary form. Exact equality therefore demands that the text forms write
    // enough digits.
    EXPECT_EQ(blade->edge, 0.1f);
}

class DataSerializerTest : public support::WorldTest {
protected:
    const std::filesystem::path file = world.dataFolder() / "saves" / "Cellar.dat";
};

TEST_F(DataSerializerTest, ACyclicGraphEqualsBytesWorkedOutByHand) {
    const auto first = std::make_shared<Link>(Link{258, Hue::Blue, "hi"});
    first->to = std::make_shared<Link>(Link{-1, Hue::Red, "", first});
    // Ids come from one counter: object 1, library 2, hue 3, text 4, the second link 5, its hue 6
    // and text 7. Hues are values, not shared objects, and carry their ids negated, so 3 is
    // written as fdffffff. The number 258 is 0x0102 and appears as 02010000. The second link and
    // its hue repeat no layout but point to the first of their kind.
    const std::vector<char> expected = Bytes(
        "00 01000000 ffffffff 01000000 00000000 "                            // Header: root 1, version 1.0.
        "0c 02000000 1c'Kestrelfall, Version=1.0.0.0' "                      // Library 2.
        "05 01000000 04'Link' 04000000 01'n' 03'hue' 01's' 02'to' "          // Class, object 1, four members:
        "00 04 01 04  08  03'Hue' 02000000  04'Link' 02000000 "              // their kinds, then their details,
        "02000000  02010000 "                                                // the class's library; n.
        "05 fdffffff 03'Hue' 01000000 07'value__' 00 08 02000000 01000000 "  // hue, in place.
        "06 04000000 02'hi'  09 05000000 "                                   // s; a reference to object 5.
        "01 05000000 01000000  ffffffff "                                    // Object 5, laid out as object 1; n.
        "01 faffffff fdffffff 00000000  06 07000000 00  09 01000000 "        // hue; s; back to the root.
        "0b");
    EXPECT_EQ(DataSerializer::SerializeBinaryData(*first), expected);

    const auto read = DataSerializer::DeserializeBinaryData<Link>(expected);
    ASSERT_TRUE(read && read->to);
    EXPECT_EQ(read->s, "hi");
    EXPECT_EQ(read->to->n, -1);
    // The cycle must close on the very object that was returned, not on a copy.
    EXPECT_EQ(read->to->to, read);

    // XML and JSON write a tree and have no way to refer back, so a cycle has to be refused with
    // one error each.
    EXPECT_FALSE(DataSerializer::SerializeXmlToFile(*first, file));
    EXPECT_FALSE(JsonHelper::SerializeJsonToFile(*first, file));
    EXPECT_THAT(world.log.TakeErrors(), SizeIs(2));
    // Objects in a cycle of shared pointers keep each other alive, so both cycles are cut by hand.
    first->to = read->to = nullptr;
}

TEST_F(DataSerializerTest, TheBinaryFormKeepsSharingDerivedClassesAndMapOrder) {
    ASSERT_TRUE(DataSerializer::SerializeBinaryData(StockedCellar(), file));
    const auto cellar = DataSerializer::DeserializeBinaryData<Cellar>(file);
    ASSERT_NO_FATAL_FAILURE(ExpectStocked(cellar));
    EXPECT_EQ(cellar->secret, 4);
    EXPECT_EQ(cellar->visits, 0);
    // Compares pointers: the ware and the slot must be one object again.
    EXPECT_EQ(cellar->wares.at(1), cellar->slots[1]);
    EXPECT_THAT(std::vector(cellar->byHue.begin(), cellar->byHue.end()),
                ElementsAre(std::pair(Hue::Blue, cellar->wares[1]), std::pair(Hue::Red, cellar->wares[0])));
    EXPECT_THAT(engine::storage::ReadFile(file), HasSubstr("System.Collections.Generic.List`1[[Ware, Kestrelfall, "));

    std::vector<std::string> names;
    for (const auto& member : nrbf::SavedMembersOf(engine::TypeOf<Cellar>())) names.push_back(member.name);
    // The class's own members come first, then the inherited ones. The protected `_slots` is
    // listed once under its plain name and once for each base class that has it, the private
    // `_secret` only under its own class, and the unsaved `visits` not at all.
    EXPECT_THAT(names, ElementsAre("hue", "code", "notes", "wares", "byHue", "isHung", "_slots", "WallRack+_slots",
                                   "Rack+_secret", "Rack+_slots"));

    // If the file kept the tail of the longer stream, the read below would find bytes after the
    // end and fail.
    ASSERT_TRUE(DataSerializer::SerializeBinaryData(Cellar(), file));  // Shorter than what was there.
    EXPECT_TRUE(DataSerializer::DeserializeBinaryData<Cellar>(file)->byHue.empty());
}

TEST_F(DataSerializerTest, ReadsAnotherWritersChoiceOfRecords) {
    // The array claims 0x7fffffff places, but the list's size says 5. Those 5 are a reference, two
    // nulls, a link in place and a reference to that link, and the last run fills the other
    // 0x7ffffffa. Setting aside the whole capacity first would take thousands of millions of
    // places for five items.
    const auto heap = DataSerializer::DeserializeBinaryData<Heap>(StreamOf(
        "05 0a000000 03'Hue' 01000000 07'value__' 00 08 02000000 01000000 " +  // Before the root, and referred to.
        kHeap +
        // A list without member types, of 5 items in a capacity of two thousand million.
        "02 03000000 2e'System.Collections.Generic.List`1[[Link, Old]]' 03000000 06'_items' 05'_size' 08'_version' "
        "09 04000000 05000000 63000000 "
        "10 04000000 ffffff7f  09 06000000  0d 02 "
        // In place, with a typed primitive, and a run of nulls for two members.
        "05 05000000 " +
        kLinkLayout +
        "08 08 2a000000  09 0a000000  0d 02 "
        "09 05000000  0e faffff7f "
        // Without member types, in another order, and with a member that we do not know.
        "03 06000000 04'Link' 05000000 02'to' 01'x' 01'n' 01's' 03'hue' 02000000 "
        "09 05000000  08 0d 0000000000000000  07000000  09 07000000  01 f0ffffff 0a000000 00000000 "
        "06 07000000 04'late'"));
    ASSERT_TRUE(heap);
    const auto& links = heap->links;
    // The last item refers back to the link before it, so both places must hold the same object.
    ASSERT_THAT(links, ElementsAre(testing::NotNull(), nullptr, nullptr, testing::NotNull(), links.at(3)));
    // This link's target was read before it and its text comes after it, so references must work
    // in both directions.
    EXPECT_EQ(std::tie(links[0]->n, links[0]->s, links[0]->to), std::make_tuple(7, "late", links[3]));
    EXPECT_EQ(std::tie(links[3]->n, links[3]->hue), std::make_tuple(42, Hue::Blue));
}

TEST_F(DataSerializerTest, AStreamCutAnywhereGivesOneErrorAndNull) {
    // Every cut logs an error, which would flood the output. The errors are still collected for
    // the checks below.
    engine::log::SetPrintedLevel(engine::log::Level::Off);
    const std::vector<char> whole = *DataSerializer::SerializeBinaryData(StockedCellar());
    // Steps by 7 bytes, beginning with an empty stream. The last step is shortened to land exactly
    // on the end, which keeps the iterator in range and leaves the whole stream untested here.
    for (auto end = whole.begin(); end < whole.end(); end += std::min<std::ptrdiff_t>(7, whole.end() - end)) {
        ASSERT_FALSE(DataSerializer::DeserializeBinaryData<Cellar>(std::vector(whole.begin(), end)));
        ASSERT_THAT(world.log.TakeErrors(), SizeIs(1));
    }
    engine::log::SetPrintedLevel(engine::log::Level::Info);
}

TEST_F(DataSerializerTest, HostileStreamsAreRefused) {
    // A single hue as object 4, to which all the links below refer. It is put at the end of a
    // stream so that the reference is still open when a link is read.
    const std::string hue = "05 04000000 03'Hue' 01000000 07'value__' 00 08 02000000 00000000 ";
    // Writes a link up to its last member. With `to` left empty, the next record in the stream
    // becomes that member.
    const auto link = [](int id, const std::string& to) {
        return "05 " + Hex(id) + kLinkLayout + "08 08 00000000 09 04000000 0a " + to;
    };
    std::string nested, chainedBackwards = link(10, "0a ");
    for (int id = 11; id < 310; ++id) {
        nested += link(id, "");
        // Two ways to go deep. In the first, each link lies inside the one before it, so the
        // records themselves are nested. In the second, the records lie side by side and each
        // refers to the previous one, so only the finished objects form a chain. With ids 10 to
        // 309 that makes 300 links, the length given for the array below.
        chainedBackwards += link(id, "09 " + Hex(id - 1));
    }
    // The reason is checked as well as the refusal, since a stream could otherwise fail for
    // something other than what its row is about. Several rows pair a few bytes with a huge claim,
    // such as a run of 0x7fffffff nulls, and must be refused by the claim itself. A run of two
    // nulls in an array of one place is the smallest overrun.
    const struct {
        std::string records;
        const char* reason;
    } cases[] = {
        {kHeap, "object 3 is missing"},
        {kHeap + "06 01000000 00", "one id"},
        {kHeap + "06 03000000 ffffffff07", "cut short"},
        {kHeap + "0f 03000000 ffffff7f 08", "cut short"},
        {kHeap + "10 03000000 ffffffff", "negative"},
        {kHeap + "10 03000000 ffffff7f 0e ffffff7f", "far more data"},
        {kHeap + "10 03000000 01000000 0d 02", "overruns"},
        {kHeap + "07 03000000 02 02000000 ffffff7f ffffff7f 02", "too long"},
        {kHeap + "01 03000000 03000000", "no earlier one"},
        {kHeap + "10 03000000 01000000 05 05000000 04'Node' 00000000 02000000", "no known kind of Link"},
        {kHeap + "10 03000000 01000000 05 05000000 04'Link' 00000000 02000000", "lacks the member n"},
        {kHeap + "10 03000000 02000000 " + link(5, "09 05000000 ") + "08 01 01 " + hue, "something else"},
        {kHeap + "10 03000000 01000000 " + nested + "0a " + hue, "records are nested too deeply"},
        {kHeap + "10 03000000 " + Hex(300) + chainedBackwards + hue, "objects are nested too deeply"},
        {kHeap + "10 03000000 00000000 0b", "bytes follow"},
    };
    for (const auto& [records, reason] : cases) {
        EXPECT_FALSE(DataSerializer::DeserializeBinaryData<Heap>(StreamOf(records))) << reason;
        EXPECT_THAT(world.log.TakeErrors(), ElementsAre(HasSubstr(reason)));
    }
}

TEST_F(DataSerializerTest, TheCallerCanTellWhatWentWrongWithAFile) {
    ReadFailure failure{};
    // Nothing has been written yet, so the file doesn't exist.
    EXPECT_FALSE(DataSerializer::DeserializeBinaryData<Cellar>(file, &failure));
    EXPECT_EQ(failure, ReadFailure::Unreadable);

    ASSERT_TRUE(DataSerializer::SerializeBinaryData(Ware(), file));
    // The file can be read and holds a sound stream, but its root is a `Ware` and not a `Cellar`.
    // That counts as damage, not as an unreadable file.
    EXPECT_FALSE(DataSerializer::DeserializeBinaryData<Cellar>(file, &failure));
    EXPECT_EQ(failure, ReadFailure::Damaged);

    // The parent of this path is an ordinary file, so nothing can be created below it.
    EXPECT_FALSE(DataSerializer::SerializeBinaryData(Ware(), file / "below a file"));
    EXPECT_THAT(world.log.TakeErrors(), SizeIs(3));
}

TEST_F(DataSerializerTest, XmlAndJsonReadBackWhatTheyWrite) {
    ASSERT_TRUE(DataSerializer::SerializeXmlToFile(StockedCellar(), file));
    ExpectStocked(DataSerializer::DeserializeXmlFromFile<Cellar>(file));
    // The element is named after the list's item type, and the attribute tells the reader which
    // derived class to make.
    EXPECT_THAT(engine::storage::ReadFile(file),
                testing::AllOf(HasSubstr("<Ware xsi:type=\"Blade\">"), HasSubstr("<hung>true</hung>"),
                               HasSubstr("<count>1</count>"), testing::Not(HasSubstr("secret"))));

    ASSERT_TRUE(JsonHelper::SerializeJsonToFile(StockedCellar(), file));
    ExpectStocked(JsonHelper::DeserializeJsonFromFile<Cellar>(file));
}

TEST_F(DataSerializerTest, XmlNamesDerivedClassesEitherWayAndSkipsTheUnknown) {
    // The prefix is `i` instead of the usual `xsi`, so the type attribute must be recognised by
    // its namespace. A blade is named once by its element and once by the attribute. `<stranger/>`
    // is no member and `<Link/>` no ware, and both are passed over, which leaves two wares.
    world.AddFile("resources/Stock.xml", R"(<Rack xmlns:i="http://www.w3.org/2001/XMLSchema-instance" i:type="Cellar">
        <stranger/>
        <wares><Blade><edge> 2.5 </edge></Blade><Link/><Ware i:type="Blade"><id>b</id></Ware></wares></Rack>)");
    const auto cellar = std::dynamic_pointer_cast<Cellar>(DataSerializer::DeserializeXmlInResources<Rack>("Stock"));
    ASSERT_TRUE(cellar);
    // The text has no notes, so the value from the constructor remains.
    EXPECT_THAT(cellar->notes, ElementsAre("default"));
    ASSERT_THAT(cellar->wares, SizeIs(2));
    // The spaces around the number in the text must not matter.
    EXPECT_EQ(dynamic_cast<Blade&>(*cellar->wares[0]).edge, 2.5f);
    EXPECT_EQ(dynamic_cast<Blade&>(*cellar->wares[1]).id, "b");
    EXPECT_FALSE(DataSerializer::DeserializeXmlInResources<Rack>("NoSuchStock"));
}

TEST_F(DataSerializerTest, BadTextGivesOneErrorAndNull) {
    // Becomes 20000 opening tags followed by as many closing ones. The text is well formed, so
    // only its depth can be the reason to refuse it.
    std::string deep = "<Link>";
    for (const char* tag : {"<to>", "</to>"}) {
        for (int level = 0; level < 20000; ++level) deep += tag;
    }
    // Among these, 3000000000 is above the largest 32-bit integer, 2147483647, and must be an
    // error, not wrap round. Green is no known hue, and `Node` is not a kind of `Link`.
    for (const std::string& xml :
         {std::string(), std::string("<Link><n>1</n>"), std::string("<Heap/>"),
          std::string("<Link><n>3000000000</n></Link>"), std::string("<Link><hue>Green</hue></Link>"),
          std::string("<Link><to xsi:type='Node'/></Link>"), deep + "</Link>"}) {
        EXPECT_FALSE(DataSerializer::DeserializeXml<Link>(xml)) << xml.substr(0, 50);
        EXPECT_THAT(world.log.TakeErrors(), SizeIs(1));
    }
    // "null" is valid JSON but holds no object, so it counts as a failure like the others. The
    // long row of brackets tests depth again.
    for (const std::string& json : {std::string("{\"n\":"), std::string("null"), std::string("{\"n\": \"one\"}"),
                                    std::string("{\"$type\": \"Node\"}"), std::string(100000, '[')}) {
        EXPECT_FALSE(JsonHelper::DeserializeJson<Link>(json)) << json.substr(0, 50);
        EXPECT_THAT(world.log.TakeErrors(), SizeIs(1));
    }
}

TEST(FileHelperTest, ListsMatchingFilesAndKnowsImages) {
    const support::TemporaryFolder folder;
    for (const char* name : {"b.txt", "a.png", "deeper/c.png"}) folder.Write(name, "");
    // Names come back without their extension, and the file in the subfolder is not listed.
    EXPECT_THAT(FileHelper::GetFileNamesInDirectory(folder.path(), "*"), ElementsAre("a", "b"));
    EXPECT_THAT(FileHelper::GetFileNamesInDirectory(folder.path(), "?.p*"), ElementsAre("a"));
    EXPECT_TRUE(FileHelper::HasImageExtension("Photo.PNG"));
    // The dot is needed: a file merely called "png" has no extension.
    EXPECT_FALSE(FileHelper::HasImageExtension("png"));
}

}  // namespace
}  // namespace kestrelfall
