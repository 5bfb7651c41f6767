// The reader on hand-built streams: arrangements the format allows that our writer never makes
// (they must read as the same record), the record and array kinds a general reader meets, and
// hostile streams (they must fail with a reason, never crash or allocate what they claim).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "core/SaveAndLoad.h"
#include "core/nrbf/Reader.h"
#include "core/nrbf/Writer.h"
#include "nrbf_test_stream.h"

namespace {

// ---- a save record in many arrangements ----

constexpr const char* kList40 =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

struct Style {
    const char* what;
    bool untypedRoot = false;     // ClassWithMembers: member types known out of band
    bool untypedLists = false;    // SystemClassWithMembers for the lists
    bool boxedInts = false;       // Int32 members declared Object, values as MemberPrimitiveTyped
    bool inlineValues = false;    // lists and challenges inline where they are used
    bool objectsFirst = false;    // the referenced objects before the root: backward references
    bool reversed = false;        // the referenced objects in reverse order
    bool shuffled = false;        // the root's members in reverse order
    bool objectArray = false;     // challenges as ArraySingleObject
    bool fullRecords = false;     // every Challenge and list with its own metadata, no ClassWithId
    int nullSlots = 0;            // 13 or 14: slots 0 and 1 as a null run of that record type
    bool libraryInArray = false;  // an extra BinaryLibrary between array elements
    int idBase = 0;               // ids need not start at 1
    std::string library = kSaveLibraryName;
    std::string listClass = kList40;
};
void PrintTo(const Style& c, std::ostream* os) {
    *os << c.what;
}

class SaveStream {
public:
    SaveStream(const Style& st, const SerializableData& d) : st_(st), d_(d) {}

    std::vector<std::uint8_t> Build() {
        s_.Header(Id(1));
        if (st_.objectsFirst) Objects();
        Root();
        if (!st_.objectsFirst) Objects();
        s_.End();
        return s_.b;
    }

private:
    const Style& st_;
    const SerializableData& d_;
    Stream s_;
    bool libraryDone_ = false;
    std::int32_t listMeta_ = 0, challengeMeta_ = 0;
    static constexpr std::int32_t kLib = 7;
    // Fixed ids: 1 root, 2 kills, 3 damage, 4 challenges, 5-8 lists, 9-12 their items, 13-15 challenges.
    std::int32_t Id(int n) const { return n + st_.idBase; }
    const IntList& List(int k) const {
        const IntList* l[] = {&d_.remainingEasyChallenges, &d_.remainingMediumChallenges,
                              &d_.remainingHardChallenges, &d_.ownedAbilities};
        return *l[k];
    }
    bool NullSlot(int k) const { return st_.nullSlots != 0 && k < 2; }

    void Library() {
        if (!libraryDone_) s_.Library(kLib, st_.library);
        libraryDone_ = true;
    }

    void Objects() {
        // Class records may stand inline where they are used; arrays and strings-of-arrays may not.
        std::vector<std::function<void()>> chunks = {[&] { Kills(); }, [&] { Damage(); },
                                                     [&] { ChallengeArray(); }};
        for (int k = 0; k < 4 && !st_.inlineValues; ++k) chunks.push_back([this, k] { ListRecord(k); });
        for (int k = 0; k < 3 && !st_.inlineValues; ++k)
            if (!NullSlot(k)) chunks.push_back([this, k] { ChallengeRecord(k); });
        for (int k = 0; k < 4; ++k) chunks.push_back([this, k] { Items(k); });
        if (st_.reversed) std::reverse(chunks.begin(), chunks.end());
        for (auto& c : chunks) c();
    }

    // A value that is a class instance: inline, or a reference to it written elsewhere.
    void Object(int id, const std::function<void()>& record) {
        if (st_.inlineValues)
            record();
        else
            s_.U8(9).I32(Id(id));
    }
    void Ref(int id) { s_.U8(9).I32(Id(id)); }

    void Kills() {
        s_.U8(15).I32(Id(2)).I32(static_cast<std::int64_t>(d_.killSpecificEnemies.size())).U8(8);
        for (auto v : d_.killSpecificEnemies) s_.I32(v);
    }
    void Damage() {
        s_.U8(15).I32(Id(3)).I32(static_cast<std::int64_t>(d_.damageFromEnemies.size())).U8(11);
        for (auto v : d_.damageFromEnemies) s_.F32(v);
    }
    void Items(int k) {
        const IntList& l = List(k);
        s_.U8(15).I32(Id(9 + k)).I32(static_cast<std::int64_t>(l.capacity())).U8(8);
        for (std::size_t j = 0; j < l.capacity(); ++j) s_.I32(j < l.size() ? l[j] : 0);
    }
    void ChallengeArray() {
        Library();
        if (st_.objectArray)
            s_.U8(16).I32(Id(4)).I32(3);
        else
            s_.U8(7).I32(Id(4)).U8(0).I32(1).I32(3).U8(4).Str("Challenge").I32(kLib);
        if (st_.libraryInArray) s_.Library(99, "Unused.Library, Version=1.2.3.4");
        for (int k = 0; k < 3; ++k) {
            if (NullSlot(k)) {
                if (k == 0) st_.nullSlots == 13 ? s_.U8(13).U8(2) : s_.U8(14).I32(2);
                continue;
            }
            Object(13 + k, [this, k] { ChallengeRecord(k); });
        }
    }
    void ChallengeRecord(int k) {
        const Challenge& c = d_.challenges[static_cast<std::size_t>(k)];
        if (challengeMeta_ != 0 && !st_.fullRecords) {
            s_.U8(1).I32(Id(13 + k)).I32(challengeMeta_);
        } else {
            Library();
            s_.U8(5).I32(Id(13 + k)).Str("Challenge").I32(7);
            for (const char* n : {"challengeDifficulty", "challengeNumber", "challengeData", "goalData",
                                  "challengeText", "isOneRun", "isCompleted"})
                s_.Str(n);
            s_.U8(0).U8(0).U8(0).U8(0).U8(1).U8(0).U8(0).U8(8).U8(8).U8(8).U8(8).U8(1).U8(1).I32(kLib);
            if (challengeMeta_ == 0) challengeMeta_ = Id(13 + k);
        }
        s_.I32(c.challengeDifficulty).I32(c.challengeNumber).I32(c.challengeData).I32(c.goalData);
        s_.U8(6).I32(Id(20 + k)).Str(c.challengeText);
        s_.U8(c.isOneRun).U8(c.isCompleted);
    }
    void ListRecord(int k) {
        const IntList& l = List(k);
        if (listMeta_ != 0 && !st_.fullRecords) {
            s_.U8(1).I32(Id(5 + k)).I32(listMeta_);
        } else {
            s_.U8(st_.untypedLists ? 2 : 4)
                .I32(Id(5 + k))
                .Str(st_.listClass)
                .I32(3)
                .Str("_items")
                .Str("_size")
                .Str("_version");
            if (!st_.untypedLists) s_.U8(7).U8(0).U8(0).U8(8).U8(8).U8(8);
            if (listMeta_ == 0) listMeta_ = Id(5 + k);
        }
        Ref(9 + k);
        s_.I32(static_cast<std::int64_t>(l.size())).I32(static_cast<std::int64_t>(l.size()));
    }

    struct Member {
        const char* name;
        int type;  // BinaryTypeEnumeration
        std::function<void(Stream&)> info;
        std::function<void()> value;
    };

    void Root() {
        auto i32 = [this](std::int32_t v) -> Member {
            if (st_.boxedInts) return {nullptr, 2, nullptr, [this, v] { s_.U8(8).U8(8).I32(v); }};
            return {nullptr, 0, [](Stream& s) { s.U8(8); }, [this, v] { s_.I32(v); }};
        };
        auto f32 = [this](float v) -> Member {
            return {nullptr, 0, [](Stream& s) { s.U8(11); }, [this, v] { s_.F32(v); }};
        };
        auto b = [this](bool v) -> Member {
            return {nullptr, 0, [](Stream& s) { s.U8(1); }, [this, v] { s_.U8(v); }};
        };
        auto list = [this](int k) -> Member {
            return {nullptr, 3, [this](Stream& s) { s.Str(st_.listClass); },
                    [this, k] { Object(5 + k, [this, k] { ListRecord(k); }); }};
        };
        std::vector<Member> m = {
            i32(d_.version),
            i32(d_.highScoreKill),
            f32(d_.highScoreTime),
            f32(d_.sumTime),
            i32(d_.gameNumber),
            i32(d_.killSum),
            {nullptr, 7, [](Stream& s) { s.U8(8); }, [this] { Ref(2); }},
            {nullptr, 7, [](Stream& s) { s.U8(11); }, [this] { Ref(3); }},
            b(d_.isMusicMuted),
            b(d_.isSoundMuted),
            i32(d_.activeAbility),
            b(d_.isFirstPlay),
            {nullptr, 4, [](Stream& s) { s.Str("Challenge[]").I32(kLib); }, [this] { Ref(4); }},
            list(0),
            list(1),
            list(2),
            i32(d_.stars),
            list(3),
            i32(d_.exp),
            i32(d_.level),
            i32(d_.totalStars),
            i32(d_.comboSum),
            i32(d_.biggestCombo),
            i32(d_.completedChallengesSum)};
        const auto& names = kSaveRecordMembers;
        for (std::size_t k = 0; k < m.size(); ++k) m[k].name = names[k];
        if (st_.shuffled) std::reverse(m.begin(), m.end());

        Library();
        s_.U8(st_.untypedRoot ? 3 : 5).I32(Id(1)).Str("SerializableData").I32(24);
        for (auto& x : m) s_.Str(x.name);
        if (!st_.untypedRoot) {
            for (auto& x : m) s_.U8(x.type);
            for (auto& x : m)
                if (x.info) x.info(s_);
        }
        s_.I32(kLib);
        for (auto& x : m) x.value();
    }
};

std::string Slug(const char* what) {
    std::string n = what;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

TEST(SaveArrangement, TheDotNetArrangementIsWhatOurWriterWrites) {
    // Keeps the hand-built streams below honest: their base is the formatter's own layout, up to
    // the choice of ids (which the writer renumbers).
    SerializableData d = Played();
    auto graph = nrbf::Read(SaveStream(Style{"dotnet"}, d).Build());
    ASSERT_TRUE(graph.ok()) << graph.error();
    EXPECT_EQ(*nrbf::Write(*graph), *SaveAndLoad::Serialize(d));
}

class Arrangement : public testing::TestWithParam<Style> {};

TEST_P(Arrangement, ReadsAsTheSameRecord) {
    SerializableData d = Played();
    SerializableData expected = d;
    for (int k = 0; k < 2 && GetParam().nullSlots; ++k)
        expected.challenges[k] = Challenge::InitialChallenge(k);
    auto read = SaveAndLoad::Deserialize(SaveStream(GetParam(), d).Build());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, expected);
    EXPECT_EQ(read->remainingEasyChallenges.capacity(), d.remainingEasyChallenges.capacity());
}

Style With(const char* what, std::function<void(Style&)> f) {
    Style s{what};
    f(s);
    return s;
}

// Arrangements the .NET reader also takes into its own types (the peer test checks that).
std::vector<Style> DotNetArrangements() {
    return {
        With("objects before the root", [](Style& s) { s.objectsFirst = true; }),
        With("objects in reverse order", [](Style& s) { s.reversed = true; }),
        With("objects first and reversed", [](Style& s) { s.objectsFirst = s.reversed = true; }),
        With("class records inline", [](Style& s) { s.inlineValues = true; }),
        With("members in another order", [](Style& s) { s.shuffled = true; }),
        With("root without member types", [](Style& s) { s.untypedRoot = true; }),
        With("lists without member types", [](Style& s) { s.untypedLists = true; }),
        With("untyped and inline", [](Style& s) { s.untypedRoot = s.untypedLists = s.inlineValues = true; }),
        With("boxed Int32 members", [](Style& s) { s.boxedInts = true; }),
        With("metadata repeated, no ClassWithId", [](Style& s) { s.fullRecords = true; }),
        With("a library record between elements", [](Style& s) { s.libraryInArray = true; }),
        With("ids from 1001", [](Style& s) { s.idBase = 1000; }),
        With("another library name",
             [](Style& s) {
                 s.library = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
             }),
        With("an older mscorlib",
             [](Style& s) {
                 s.listClass =
                     "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=2.0.0.0, "
                     "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
             }),
    };
}

// Arrangements of the format that the .NET reader would not put into the game's own types, or
// that hold nulls; ours reads them all.
std::vector<Style> OtherArrangements() {
    return {
        With("challenges as an object array", [](Style& s) { s.objectArray = true; }),
        With("null slots as ObjectNullMultiple256", [](Style& s) { s.nullSlots = 13; }),
        With("null slots as ObjectNullMultiple", [](Style& s) { s.nullSlots = 14; }),
        With("null slots in an object array", [](Style& s) { s.nullSlots = 13, s.objectArray = true; }),
        With("the core library",
             [](Style& s) {
                 s.listClass =
                     "System.Collections.Generic.List`1[[System.Int32, System.Private.CoreLib, "
                     "Version=4.0.0.0, Culture=neutral, PublicKeyToken=7cec85d7bea7798e]]";
             }),
    };
}

std::string Name(const testing::TestParamInfo<Style>& i) {
    return Slug(i.param.what);
}
INSTANTIATE_TEST_SUITE_P(DotNet, Arrangement, testing::ValuesIn(DotNetArrangements()), Name);
INSTANTIATE_TEST_SUITE_P(Other, Arrangement, testing::ValuesIn(OtherArrangements()), Name);

}  // namespace

// For save_peer_test.cpp: the hand-built streams the .NET reader must read as the busy fixture.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> HandBuiltSaveStreams() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    SerializableData d = Played();
    for (const Style& s : DotNetArrangements()) out.emplace_back(s.what, SaveStream(s, d).Build());
    return out;
}
