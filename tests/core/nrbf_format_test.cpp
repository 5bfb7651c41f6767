// The reader and writer on streams that have nothing to do with the game: every primitive kind,
// the array shapes, shared and cyclic objects, untyped classes; and hostile streams, which must
// fail with a reason (under ASan, without a crash or a huge allocation).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "core/nrbf/Reader.h"
#include "core/nrbf/Writer.h"
#include "nrbf_test_stream.h"

namespace {

using nrbf::BinaryType;
using nrbf::ObjectKind;
using nrbf::PrimitiveType;

// Parses the bytes and serializes the graph again, so a caller can compare the result with its
// input. A failure in either step is recorded without aborting, since gtest's ASSERT macros cannot
// be used in a function that returns a value; the empty vector then makes the caller's comparison
// fail too.
std::vector<std::uint8_t> WriteBack(const std::vector<std::uint8_t>& bytes) {
    auto g = nrbf::Read(bytes);
    EXPECT_TRUE(g.ok()) << g.error();
    if (!g) return {};
    auto w = nrbf::Write(*g);
    EXPECT_TRUE(w.ok()) << w.error();
    return w ? *w : std::vector<std::uint8_t>{};
}

TEST(NrbfFormat, EveryPrimitiveKindStringsAndNullRunsInAnObjectArray) {
    Stream s;
    // Object array with id 1 and 324 slots: 15 primitives (0 to 14), the string (15), 3 nulls (16
    // to 18), its repeat (19), 300 nulls (20 to 319), the Int32 (320), a null (321) and two
    // references (322, 323). Changing a run length shifts the indexes checked below.
    s.Header().U8(16).I32(1).I32(324);
    // In an object array a primitive carries its own tag: record type 8, the primitive type code,
    // then the value. The format leaves code 4 unused, hence the jump from 3 to 5.
    s.U8(8).U8(1).U8(1);                         // Boolean
    s.U8(8).U8(2).U8(0xAB);                      // Byte
    s.U8(8).U8(3).U8(0xC3).U8(0xA9);             // Char: one UTF-8 sequence
    s.U8(8).U8(5).Str("-12.50");                 // Decimal as text
    s.U8(8).U8(6).N(0x3FF8000000000000ull, 8);   // Double 1.5
    s.U8(8).U8(7).N(0xFFFE, 2);                  // Int16 -2
    s.U8(8).U8(8).I32(-7);                       // Int32
    s.U8(8).U8(9).N(0x8000000000000000ull, 8);   // Int64 min
    s.U8(8).U8(10).U8(0x80);                     // SByte -128
    s.U8(8).U8(11).I32(0x7FC00001);              // Single: a NaN whose payload must survive
    s.U8(8).U8(12).N(864000000000ull, 8);        // TimeSpan
    s.U8(8).U8(13).N(0x48D8A2C1E8F7A000ull, 8);  // DateTime with kind bits
    s.U8(8).U8(14).N(0xFFFF, 2);                 // UInt16
    s.U8(8).U8(15).I32(0xFFFFFFFF);              // UInt32
    s.U8(8).U8(16).N(~0ull, 8);                  // UInt64
    s.U8(6).I32(2).Str("shared");
    s.U8(13).U8(3);     // three nulls
    s.U8(9).I32(2);     // the same string again
    // Record 13 holds its count in one byte, so a run of 300 needs record 14 with a 32-bit count.
    s.U8(14).I32(300);  // a long run of nulls
    s.U8(8).U8(8).I32(5);
    s.U8(10);                // one null
    s.U8(9).I32(3);          // an object defined later
    s.U8(9).I32(1);          // the array itself
    // Object 3 comes only after the array is complete, so the reference to it above cannot be
    // resolved while the elements are being read.
    s.U8(16).I32(3).I32(0);  // the later object: an empty object array
    s.End();

    auto g = nrbf::Read(s.b);
    ASSERT_TRUE(g.ok()) << g.error();
    const nrbf::Object* root = g->Root();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->elements.size(), 324u);
    EXPECT_TRUE(root->elements[0].AsBoolean().value_or(false));
    // The bytes C3 A9 decode to one code point: 0x03 shifted left by 6 is 0xC0, plus 0x29 gives
    // 0xE9.
    EXPECT_EQ(root->elements[2].bits, 0xE9u);  // é
    EXPECT_EQ(root->elements[3].decimal, "-12.50");
    EXPECT_EQ(root->elements[6].AsInt32(), -7);
    // Compared as raw bits because a NaN never equals itself as a float.
    EXPECT_EQ(root->elements[9].bits, 0x7FC00001u);
    EXPECT_EQ(g->Target(root->elements[15])->text, "shared");
    EXPECT_TRUE(root->elements[16].IsNull() && root->elements[18].IsNull());
    // Equal ids show that the repeat is the same object and not a second string with the same
    // text.
    EXPECT_EQ(root->elements[19].id, root->elements[15].id);
    EXPECT_TRUE(root->elements[20].IsNull() && root->elements[319].IsNull());
    EXPECT_EQ(root->elements[320].AsInt32(), 5);
    EXPECT_EQ(g->Target(root->elements[323]), root);  // a cycle is a legal graph
    // The stream is in the formatter's own order, so it writes back byte for byte.
    EXPECT_EQ(WriteBack(s.b), s.b);
}

TEST(NrbfFormat, RectangularArrayWithLowerBounds) {
    Stream s;
    // Array type 5 with rank 2: first both lengths (2 and 3), then both lower bounds (1 and -1),
    // then the element type, primitive Int32. The 2 x 3 = 6 values follow without tags.
    s.Header().U8(7).I32(1).U8(5).I32(2).I32(2).I32(3).I32(1).I32(-1).U8(0).U8(8);
    for (int k = 1; k <= 6; ++k) s.I32(k);
    s.End();
    auto g = nrbf::Read(s.b);
    ASSERT_TRUE(g.ok()) << g.error();
    const nrbf::Object& a = *g->Root();
    EXPECT_EQ(a.arrayType, nrbf::BinaryArrayType::RectangularOffset);
    EXPECT_EQ(a.lengths, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(a.lowerBounds, (std::vector<std::int32_t>{1, -1}));
    // Elements are kept as one flat list, so index 5 is the last of the six; lower bounds do not
    // shift it.
    EXPECT_EQ(a.elements[5].AsInt32(), 6);
    EXPECT_EQ(WriteBack(s.b), s.b);
}

TEST(NrbfFormat, JaggedArrayWithForwardReferencesAndAStringArray) {
    Stream s;
    s.Header().U8(7).I32(1).U8(1).I32(1).I32(3).U8(7).U8(8);  // int[][] of 3
    // Slots 0 and 2 point at arrays 2 and 3, which are defined only after the outer array; slot 1
    // is null.
    s.U8(9).I32(2).U8(10).U8(9).I32(3);
    s.U8(15).I32(2).I32(2).U8(8).I32(10).I32(20);
    s.U8(15).I32(3).I32(0).U8(8);
    s.End();
    auto g = nrbf::Read(s.b);
    ASSERT_TRUE(g.ok()) << g.error();
    EXPECT_EQ(g->Target(g->Root()->elements[0])->elements[1].AsInt32(), 20);
    EXPECT_TRUE(g->Root()->elements[1].IsNull());
    EXPECT_EQ(WriteBack(s.b), s.b);

    Stream t;
    // The four slots of the string array are one string, a run of two nulls and a reference back
    // to that string.
    t.Header().U8(17).I32(1).I32(4).U8(6).I32(2).Str("a").U8(13).U8(2).U8(9).I32(2).End();
    auto h = nrbf::Read(t.b);
    ASSERT_TRUE(h.ok()) << h.error();
    EXPECT_EQ(h->Root()->elements.size(), 4u);
    EXPECT_EQ(WriteBack(t.b), t.b);
}

TEST(NrbfFormat, AClassThatRefersToItselfReadsAndWritesBack) {
    Stream s;
    s.Header().U8(12).I32(2).Str("Any.Library, Version=1.0.0.0");
    // Both member type codes come first (4 for a class, 0 for a primitive), then the extra data of
    // each in the same order: name and library id for "next", the Int32 code for "value". The last
    // 2 is the library of Node itself.
    s.U8(5).I32(1).Str("Node").I32(2).Str("next").Str("value").U8(4).U8(0).Str("Node").I32(2).U8(8).I32(2);
    // Values follow in member order. "next" is a reference record to object 1, while "value" is
    // four bare bytes because its type is already declared.
    s.U8(9).I32(1).I32(42).End();
    auto g = nrbf::Read(s.b);
    ASSERT_TRUE(g.ok()) << g.error();
    EXPECT_EQ(g->Target(*g->Member(*g->Root(), "next")), g->Root());
    EXPECT_EQ(g->LibraryName(g->ClassOf(*g->Root()).libraryId), "Any.Library, Version=1.0.0.0");
    EXPECT_EQ(WriteBack(s.b), s.b);
}

TEST(NrbfFormat, UntypedClassesUseTheTypesGivenOutOfBand) {
    Stream s;
    s.Header().U8(12).I32(2).Str("Lib");
    // Record 3 lists member names but no types, so the stream alone does not say how many bytes
    // "x" takes.
    s.U8(3).I32(1).Str("Point").I32(3).Str("x").Str("label").Str("other").I32(2);
    s.I32(-3).U8(6).I32(3).Str("here").U8(10).End();
    nrbf::ReadOptions o;
    // Only "x" needs an answer, as its value is a bare Int32. The other two members get no type
    // and are read as ordinary records, a string and a null.
    o.memberType = [](std::string_view cls, std::string_view m) -> std::optional<nrbf::TypeInfo> {
        if (cls == "Point" && m == "x") return nrbf::TypeInfo::Of(PrimitiveType::Int32);
        return std::nullopt;
    };
    auto g = nrbf::Read(s.b, o);
    ASSERT_TRUE(g.ok()) << g.error();
    EXPECT_EQ(g->Member(*g->Root(), "x")->AsInt32(), -3);
    EXPECT_EQ(g->Target(*g->Member(*g->Root(), "label"))->text, "here");
    // Types supplied by the callback do not mark the class as typed; the flag tells what the
    // stream itself held.
    EXPECT_FALSE(g->ClassOf(*g->Root()).typed);
    // Written again, the class carries its types (the formatter's default style) and reads alone.
    auto w = nrbf::Write(*g);
    ASSERT_TRUE(w.ok()) << w.error();
    auto again = nrbf::Read(*w);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again->Member(*again->Root(), "x")->AsInt32(), -3);
}

TEST(NrbfFormat, ANullRunMayStandForSeveralMembers) {
    Stream s;
    s.Header().U8(4).I32(1).Str("Trio").I32(3).Str("a").Str("b").Str("c").U8(1).U8(1).U8(1);
    // One run of two covers "a" and "b", so the next record belongs to "c". Counting the run as a
    // single member would put the string into "b".
    s.U8(13).U8(2).U8(6).I32(2).Str("c").End();
    auto g = nrbf::Read(s.b);
    ASSERT_TRUE(g.ok()) << g.error();
    EXPECT_TRUE(g->Member(*g->Root(), "b")->IsNull());
    EXPECT_EQ(g->Target(*g->Member(*g->Root(), "c"))->text, "c");
}

// ---- hostile streams ----

struct Hostile {
    // Serves as the printed value of the row and, with punctuation replaced, as the test's name,
    // so it must stay distinct after that replacement.
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;  // part of the error message
};
// gtest finds this overload by argument lookup and prints the short label instead of dumping the
// bytes.
void PrintTo(const Hostile& c, std::ostream* os) {
    *os << c.what;
}

// Starts a stream whose header is already written. The move takes the contents out of the
// temporary before it is destroyed at the end of the statement.
Stream H() {
    return std::move(Stream().Header());
}

std::vector<Hostile> HostileStreams() {
    std::vector<Hostile> v;
    // The stream is taken by value so the row owns its bytes after the temporary built in the call
    // is gone.
    auto add = [&](const char* what, Stream s, const char* says) {
        v.push_back({what, std::move(s.b), says});
    };
    add("empty", Stream(), "empty");
    add("no header", Stream().U8(5).I32(1), "no stream header");
    add("header only", H(), "ends before its MessageEnd");
    add("format version 2", Stream().U8(0).I32(1).I32(-1).I32(2).I32(0).End(), "format version");
    // String lengths use seven bits per byte, lowest first: four bytes of 0xFF give 28 one bits
    // and 0x07 adds three, which makes 2^31-1 with no text behind it.
    add("string length 2^31-1", H().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07),
        "runs past the end");
    add("string length of six bytes", H().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(1),
        "31 bits");
    add("primitive array of 2^31-1", H().U8(15).I32(1).I32(0x7FFFFFFF).U8(8).I32(1), "runs past the end");
    add("negative array length", H().U8(15).I32(1).I32(-1).U8(8), "negative");
    // Nulls take no room in the stream, so comparing the length with the bytes left cannot catch
    // this one; a limit on the number of values has to.
    add("object array of nulls past the limit",
        H().U8(16).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).End(), "values");
    add("null run longer than its array", H().U8(16).I32(1).I32(2).U8(13).U8(3).End(),
        "past the end of its array");
    add("empty null run", H().U8(16).I32(1).I32(2).U8(14).I32(0).End(), "nulls");
    // The product of the lengths outgrows 64 bits at the fifth dimension, so a plain
    // multiplication would wrap round to a misleading count.
    add(
        "rank 32 of 65535 each",
        [] {
            Stream s = H();
            s.U8(7).I32(1).U8(2).I32(32);
            for (int k = 0; k < 32; ++k) s.I32(65535);
            return s;
        }(),
        "elements");
    add("rank 0", H().U8(7).I32(1).U8(2).I32(0).U8(0).U8(8), "rank");
    add("single array of rank 2", H().U8(7).I32(1).U8(0).I32(2).I32(1).I32(1).U8(0).U8(8), "rank");
    add("member count 2^31-1", H().U8(4).I32(1).Str("X").I32(0x7FFFFFFF), "members");
    add("bad member type", H().U8(4).I32(1).Str("X").I32(1).Str("a").U8(9), "member type");
    add("bad primitive type", H().U8(15).I32(1).I32(1).U8(18).I32(0), "primitive type");
    add("primitive type 0", H().U8(16).I32(1).I32(1).U8(8).U8(0), "primitive type");
    // 0xFF can never begin a UTF-8 sequence.
    add("bad Char", H().U8(16).I32(1).I32(1).U8(8).U8(3).U8(0xFF).End(), "Char");
    add("duplicate object id", H().U8(6).I32(1).Str("a").U8(6).I32(1).Str("b").End(), "used twice");
    add("duplicate library id", H().U8(12).I32(2).Str("a").U8(12).I32(2).Str("b").End(), "defined twice");
    // Forward references are legal, so an id without an object can be reported only once the
    // stream has ended.
    add("unresolved reference", H().U8(16).I32(1).I32(1).U8(9).I32(77).End(), "never defines");
    add("ClassWithId before its metadata", H().U8(1).I32(1).I32(5).End(), "metadata");
    add("class in an unknown library", H().U8(5).I32(1).Str("X").I32(0).I32(9).End(), "library id 9");
    // The header names object 1 as the root, but the only object here has id 2.
    add("root not in the stream", H().U8(6).I32(2).Str("a").End(), "root object");
    add("null run as a lone member", H().U8(4).I32(1).Str("X").I32(1).Str("a").U8(1).U8(13).U8(2).End(),
        "cannot be null");
    add("reference outside any object", H().U8(9).I32(1).End(), "outside any object");
    add("second header", H().U8(0).End(), "outside any object");
    add("remoting call", H().U8(21).End(), "not supported");
    add("unknown record type", H().U8(30).End(), "unknown record type");
    add("bytes after the end", H().U8(6).I32(1).Str("a").End().U8(0), "follow the MessageEnd");
    add(
        "nesting 10000 deep",
        [] {
            Stream s = H();
            // Each array has one slot, filled by the next array, so the depth grows by one per
            // record. No end record follows: the depth limit must be hit first.
            for (int k = 1; k <= 10000; ++k) s.U8(16).I32(k).I32(1);
            return s;
        }(),
        "nested deeper");
    return v;
}

class HostileStream : public testing::TestWithParam<Hostile> {};

TEST_P(HostileStream, FailsWithAReason) {
    auto g = nrbf::Read(GetParam().bytes);
    ASSERT_FALSE(g.ok());
    EXPECT_NE(g.error().find(GetParam().says), std::string::npos) << g.error();
    // The save loader gets the same bytes and must report failure as well, whatever its message.
    EXPECT_FALSE(SaveAndLoad::Deserialize(GetParam().bytes).ok());
}

INSTANTIATE_TEST_SUITE_P(Nrbf, HostileStream, testing::ValuesIn(HostileStreams()),
                         [](const testing::TestParamInfo<Hostile>& i) {
                             // gtest allows only letters, digits and underscores in these names:
                             // "string length 2^31-1" becomes "string_length_2_31_1".
                             std::string n = i.param.what;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Graphs the format allows but no save record can be: cycles and wrong classes in our members.
TEST(NrbfFormat, CyclesAndWrongClassesAreNoSaveRecord) {
    // Writes a record with id 1 and a single member, stopping just before that member's value,
    // which the caller appends. Type 3 needs a class name, type 4 a name and a library id, and
    // type 1 nothing more, so cls may be null there. The final 2 is the library of the record's
    // own class.
    auto root = [](Stream& s, const char* member, int type, const char* cls) -> Stream& {
        s.U8(12).I32(2).Str("GameData");
        s.U8(5).I32(1).Str("SerializableData").I32(1).Str(member).U8(type);
        if (type == 3) s.Str(cls);
        if (type == 4) s.Str(cls).I32(2);
        return s.I32(2);
    };
    const char* list = "System.Collections.Generic.List`1[[System.Int32, mscorlib]]";
    std::vector<std::pair<const char*, Stream>> cases;
    {
        Stream s = H();
        root(s, "challenges", 4, "Challenge[]").U8(9).I32(1).End();  // the root as its own array
        cases.emplace_back("root refers to itself", std::move(s));
    }
    {
        Stream s = H();
        // The member points at array 3, declared as one Challenge from library 2; the declaration
        // is right and only the element is wrong.
        root(s, "challenges", 4, "Challenge[]")
            .U8(9)
            .I32(3)
            .U8(7)
            .I32(3)
            .U8(0)
            .I32(1)
            .I32(1)
            .U8(4)
            .Str("Challenge")
            .I32(2);
        s.U8(9).I32(3).End();  // the array's element is the array
        cases.emplace_back("array holds itself", std::move(s));
    }
    {
        Stream s = H();
        root(s, "ownedAbilities", 3, list).U8(9).I32(3);
        // The list declares "_items" as a plain object, so the format accepts a reference to the
        // list itself. "_size" is 0, yet the loader must still refuse it.
        s.U8(4)
            .I32(3)
            .Str(list)
            .I32(2)
            .Str("_items")
            .Str("_size")
            .U8(2)
            .U8(0)
            .U8(8)
            .U8(9)
            .I32(3)
            .I32(0)
            .End();
        cases.emplace_back("list items are the list", std::move(s));
    }
    {
        Stream s = H();
        root(s, "level", 1, nullptr).U8(6).I32(3).Str("ten").End();
        cases.emplace_back("a string where a number belongs", std::move(s));
    }
    for (auto& [what, s] : cases) {
        // Reading must succeed first, which shows that the refusal below comes from turning the
        // graph into a save record and not from a malformed stream.
        ASSERT_TRUE(nrbf::Read(s.b).ok()) << what << ": " << nrbf::Read(s.b).error();
        auto r = SaveAndLoad::Deserialize(s.b);
        EXPECT_FALSE(r.ok()) << what;
        EXPECT_FALSE(r.error().empty()) << what;
    }
}

}  // namespace
