/*
 * Converts a save record to the object graph of its binary format and back. GraphBuilder turns
 * each field into a value or a referenced object, numbering objects as it goes, while RecordReader
 * looks members up by name and fills a record that already holds defaults. The field tables give
 * the layouts for writing and also the member types offered to the stream reader for files that
 * store none. Writing matches values to names by position, so the tables and the builder's value
 * lists must keep the same order; reading does not depend on order.
 */
#include "core/SerializableData.h"

#include <string>
#include <string_view>

using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::Error;
using nrbf::Graph;
using nrbf::Object;
using nrbf::ObjectKind;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using nrbf::Value;

namespace {

// These names are written into the stream and compared exactly on reading, so changing one makes
// existing saves unreadable.
constexpr std::string_view kRootClass = "SerializableData";
constexpr std::string_view kChallengeClass = "Challenge";
constexpr std::string_view kChallengeArrayClass = "Challenge[]";
// The name the platform writes for its list of Int32; readers accept any library after the comma.
constexpr std::string_view kIntListClass =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
constexpr std::string_view kIntListPrefix = "System.Collections.Generic.List`1[[System.Int32,";

// One stored member: its name in the stream and its declared type. The name points to a string
// literal, so a Field can be copied freely.
struct Field {
    const char* name;
    TypeInfo type;
};

// The root's members in stored order. Build supplies its values by position, so entry k here must
// describe value k there: a new member needs an entry at the same place in both, plus a read by
// the same name in RecordReader::Root. The library id matters only to the type of "challenges",
// the one member whose class is not a system one.
std::vector<Field> RootFields(std::int32_t library) {
    const TypeInfo i32 = TypeInfo::Of(PrimitiveType::Int32);
    const TypeInfo f32 = TypeInfo::Of(PrimitiveType::Single);
    const TypeInfo b = TypeInfo::Of(PrimitiveType::Boolean);
    const TypeInfo list = TypeInfo::SystemClass(std::string(kIntListClass));
    return {
        {"version", i32},
        {"highScoreKill", i32},
        {"highScoreTime", f32},
        {"sumTime", f32},
        {"gameNumber", i32},
        {"killSum", i32},
        {"killSpecificEnemies", TypeInfo::ArrayOf(PrimitiveType::Int32)},
        {"damageFromEnemies", TypeInfo::ArrayOf(PrimitiveType::Single)},
        {"isMusicMuted", b},
        {"isSoundMuted", b},
        {"activeAbility", i32},
        {"isFirstPlay", b},
        {"challenges", TypeInfo::Class(std::string(kChallengeArrayClass), library)},
        {"remainingEasyChallenges", list},
        {"remainingMediumChallenges", list},
        {"remainingHardChallenges", list},
        {"stars", i32},
        {"ownedAbilities", list},
        {"exp", i32},
        {"level", i32},
        {"totalStars", i32},
        {"comboSum", i32},
        {"biggestCombo", i32},
        {"completedChallengesSum", i32},
    };
}

// Same order as the values GraphBuilder::Challenges fills in. The text is the one member here that
// is not a primitive: it is stored as a reference to a string object.
std::vector<Field> ChallengeFields() {
    const TypeInfo i32 = TypeInfo::Of(PrimitiveType::Int32);
    const TypeInfo b = TypeInfo::Of(PrimitiveType::Boolean);
    return {
        {"challengeDifficulty", i32},
        {"challengeNumber", i32},
        {"challengeData", i32},
        {"goalData", i32},
        {"challengeText", TypeInfo::Plain(BinaryType::String)},
        {"isOneRun", b},
        {"isCompleted", b},
    };
}

// The fields of the platform's own list class: a backing array that may be longer than the list,
// the count of entries in use, and a change counter. GraphBuilder::List fills them in this order.
std::vector<Field> ListFields() {
    const TypeInfo i32 = TypeInfo::Of(PrimitiveType::Int32);
    return {{"_items", TypeInfo::ArrayOf(PrimitiveType::Int32)}, {"_size", i32}, {"_version", i32}};
}

// Names and types go into two parallel vectors, so index k in both means the same member. A system
// class gets library id 0, whatever id was passed.
ClassInfo Layout(std::string_view name, const std::vector<Field>& fields, bool system, std::int32_t library) {
    ClassInfo c;
    c.name = std::string(name);
    c.system = system;
    c.libraryId = system ? 0 : library;
    for (const auto& f : fields) {
        c.memberNames.emplace_back(f.name);
        c.memberTypes.push_back(f.type);
    }
    return c;
}

// A name shorter than the prefix is simply unequal: substr from position 0 clips to the name's
// length and cannot throw.
bool IsIntList(std::string_view name) {
    return name.substr(0, kIntListPrefix.size()) == kIntListPrefix;
}

// ---- record -> graph ----

class GraphBuilder {
public:
    // Registers the library and the three layouts before any object is made, because each class
    // object stores the index that AddClass returned. The builder keeps a reference to the graph,
    // which must outlive it.
    explicit GraphBuilder(Graph& g) : g_(g) {
        (void)g_.AddLibrary(kLibrary, kSaveLibraryName);
        root_ = g_.AddClass(Layout(kRootClass, RootFields(kLibrary), false, kLibrary));
        challenge_ = g_.AddClass(Layout(kChallengeClass, ChallengeFields(), false, kLibrary));
        list_ = g_.AddClass(Layout(kIntListClass, ListFields(), true, 0));
    }

    // Fills the graph from one record. The id counter and the shared empty text carry over between
    // calls, so each graph gets a fresh builder.
    void Build(const SerializableData& d) {
        // The root takes id 1 before any member is built, although it is added to the graph last.
        g_.rootId = next_++;
        // The root goes in last (its members refer to objects made first); ids alone order the stream.
        Object root = ClassObject(root_, g_.rootId);
        auto& m = root.members;
        // A braced list is evaluated left to right, so the calls that make objects hand out ids in
        // member order: the kill array gets 2, the damage array 3, the first challenge 4. Moving
        // these calls into ordinary function arguments would leave that order to the compiler.
        m = {Value::Int32(d.version),
             Value::Int32(d.highScoreKill),
             Value::Single(d.highScoreTime),
             Value::Single(d.sumTime),
             Value::Int32(d.gameNumber),
             Value::Int32(d.killSum),
             PrimitiveArray(PrimitiveType::Int32, d.killSpecificEnemies, d.killSpecificEnemies.size()),
             FloatArray(d.damageFromEnemies),
             Value::Boolean(d.isMusicMuted),
             Value::Boolean(d.isSoundMuted),
             Value::Int32(d.activeAbility),
             Value::Boolean(d.isFirstPlay),
             Challenges(d.challenges),
             List(d.remainingEasyChallenges),
             List(d.remainingMediumChallenges),
             List(d.remainingHardChallenges),
             Value::Int32(d.stars),
             List(d.ownedAbilities),
             Value::Int32(d.exp),
             Value::Int32(d.level),
             Value::Int32(d.totalStars),
             Value::Int32(d.comboSum),
             Value::Int32(d.biggestCombo),
             Value::Int32(d.completedChallengesSum)};
        (void)g_.Add(std::move(root));
    }

private:
    static constexpr std::int32_t kLibrary = 1;
    Graph& g_;
    std::size_t root_ = 0, challenge_ = 0, list_ = 0;
    // Next free object id. It starts at 1, which leaves 0 to mean "none" in emptyText_.
    std::int32_t next_ = 1;
    // Id of the shared empty string, or 0 until the first empty text is met.
    std::int32_t emptyText_ = 0;

    static Object ClassObject(std::size_t layout, std::int32_t id) {
        Object o;
        o.kind = ObjectKind::Class;
        o.id = id;
        o.classIndex = layout;
        return o;
    }

    // Adds a one-dimensional array with lower bound 0 and returns a reference to it. The array
    // takes its id here, after its elements were built, so objects they refer to have lower ids.
    Value AddArray(TypeInfo element, std::vector<Value> elements) {
        Object o;
        o.kind = ObjectKind::Array;
        o.id = next_++;
        o.lengths = {static_cast<std::int32_t>(elements.size())};
        o.lowerBounds = {0};
        o.elementType = std::move(element);
        o.elements = std::move(elements);
        // The reference is made before the object is moved into the graph, so nothing reads the
        // moved-from object.
        Value v = Value::Ref(o.id);
        (void)g_.Add(std::move(o));
        return v;
    }

    // `length` >= values.size(): the stored array may be longer than its content (a list's capacity).
    Value PrimitiveArray(PrimitiveType t, const std::vector<std::int32_t>& values, std::size_t length) {
        // Starts with `length` zeros, then copies the values over the front: {5, 7} with length 4
        // is stored as 5, 7, 0, 0. A length below the number of values would make the copy write
        // past the end. The elements are Int32 values whatever `t` says, so `t` has to be Int32.
        std::vector<Value> e(length, Value::Int32(0));
        for (std::size_t k = 0; k < values.size(); ++k) e[k] = Value::Int32(values[k]);
        return AddArray(TypeInfo::Of(t), std::move(e));
    }

    Value FloatArray(const std::vector<float>& values) {
        std::vector<Value> e;
        for (float f : values) e.push_back(Value::Single(f));
        return AddArray(TypeInfo::Of(PrimitiveType::Single), std::move(e));
    }

    // Empty texts share one string, as the game's "" literal is one instance; others are their own.
    Value Text(const std::string& text) {
        // With three challenges whose texts are all empty, the first call makes a string object
        // and the other two return a reference to it. Two equal texts that are not empty still
        // become two objects.
        if (text.empty() && emptyText_ != 0) return Value::Ref(emptyText_);
        Object s;
        s.kind = ObjectKind::String;
        s.id = next_++;
        s.text = text;
        if (text.empty()) emptyText_ = s.id;
        Value v = Value::Ref(s.id);
        (void)g_.Add(std::move(s));
        return v;
    }

    Value Challenges(const std::vector<Challenge>& cs) {
        std::vector<Value> refs;
        for (const Challenge& c : cs) {
            // The challenge takes its id before its text does, so a challenge with id 4 and a new
            // text has that text at 5, and the next challenge is 6.
            Object o = ClassObject(challenge_, next_++);
            o.members = {Value::Int32(c.challengeDifficulty),
                         Value::Int32(c.challengeNumber),
                         Value::Int32(c.challengeData),
                         Value::Int32(c.goalData),
                         Text(c.challengeText),
                         Value::Boolean(c.isOneRun),
                         Value::Boolean(c.isCompleted)};
            refs.push_back(Value::Ref(o.id));
            (void)g_.Add(std::move(o));
        }
        // The array comes after its challenges and holds only references to them, in slot order.
        return AddArray(TypeInfo::Class(std::string(kChallengeClass), kLibrary), std::move(refs));
    }

    Value List(const IntList& l) {
        // The list object takes its id first and its backing array the next one.
        Object o = ClassObject(list_, next_++);
        // The count is the number of entries in use, not the capacity: 3 entries with capacity 4
        // give an _items array of 4 ending in a 0, with _size 3.
        auto count = static_cast<std::int32_t>(l.size());
        // The change counter is never read; a list built by adding its entries one by one has
        // counted one change per entry, which is what the platform writes for such a list.
        o.members = {PrimitiveArray(PrimitiveType::Int32, l.values(), l.capacity()), Value::Int32(count),
                     Value::Int32(count)};
        Value v = Value::Ref(o.id);
        (void)g_.Add(std::move(o));
        return v;
    }
};

// ---- graph -> record ----

class RecordReader {
public:
    // `gaps` may be null, in which case missing members are still tolerated but not noted. The
    // graph is held by reference and must outlive the reader.
    RecordReader(const Graph& g, std::vector<std::string>* gaps) : g_(g), gaps_(gaps) {}
    const std::string& error() const { return error_; }

    // Checks the root's kind and class, then reads each member by name. The reads are chained with
    // &&, so the first wrong type ends the work and leaves the record partly filled. A gap counts
    // as success and the chain goes on.
    bool Root(SerializableData& d) {
        const Object* r = g_.Root();
        if (!r || r->kind != ObjectKind::Class)
            return Fail("the root object is " +
                        std::string(r && r->kind == ObjectKind::String ? "a string" : "an array") +
                        ", not a SerializableData");
        if (g_.ClassOf(*r).name != kRootClass)
            return Fail("the root object is a " + g_.ClassOf(*r).name + ", not a SerializableData");
        const Object& o = *r;
        return Int(o, "version", d.version) && Int(o, "highScoreKill", d.highScoreKill) &&
               Float(o, "highScoreTime", d.highScoreTime) && Float(o, "sumTime", d.sumTime) &&
               Int(o, "gameNumber", d.gameNumber) && Int(o, "killSum", d.killSum) &&
               IntArray(o, "killSpecificEnemies", d.killSpecificEnemies) &&
               FloatArray(o, "damageFromEnemies", d.damageFromEnemies) &&
               Bool(o, "isMusicMuted", d.isMusicMuted) && Bool(o, "isSoundMuted", d.isSoundMuted) &&
               Int(o, "activeAbility", d.activeAbility) && Bool(o, "isFirstPlay", d.isFirstPlay) &&
               Challenges(o, d.challenges) && List(o, "remainingEasyChallenges", d.remainingEasyChallenges) &&
               List(o, "remainingMediumChallenges", d.remainingMediumChallenges) &&
               List(o, "remainingHardChallenges", d.remainingHardChallenges) && Int(o, "stars", d.stars) &&
               List(o, "ownedAbilities", d.ownedAbilities) && Int(o, "exp", d.exp) &&
               Int(o, "level", d.level) && Int(o, "totalStars", d.totalStars) &&
               Int(o, "comboSum", d.comboSum) && Int(o, "biggestCombo", d.biggestCombo) &&
               Int(o, "completedChallengesSum", d.completedChallengesSum);
    }

private:
    const Graph& g_;
    std::vector<std::string>* gaps_;
    // Used only for gap notes, giving for example "challenges[1].goalData was missing". Error
    // messages name the class instead, through Where().
    std::string where_;  // "challenges[1]." while reading a challenge
    std::string error_;

    // Keeps the first message and drops later ones. It returns false so that callers can report
    // and stop in one statement.
    bool Fail(std::string what) {
        if (error_.empty()) error_ = std::move(what);
        return false;
    }
    std::string Where(const Object& o, std::string_view member) const {
        return g_.ClassOf(o).name + "." + std::string(member);
    }
    bool Mismatch(const Object& o, std::string_view member, const Value& v, std::string_view want) {
        return Fail(Where(o, member) + " holds " + v.Describe() + ", not " + std::string(want));
    }
    // The member's value; nullptr, noted as a gap, when the stream lacks it or holds a null.
    const Value* Present(const Object& o, std::string_view member) {
        const Value* v = g_.Member(o, member);
        if (v && !v->IsNull()) return v;
        if (gaps_) gaps_->push_back(where_ + std::string(member) + (v ? " was null" : " was missing"));
        return nullptr;
    }

    // A gap keeps the value the record had before (the caller's default).
    template <class T, class Get>
    bool Scalar(const Object& o, std::string_view member, T& out, Get get, std::string_view want) {
        // Three outcomes: a gap returns true and leaves `out` alone, a value of another type
        // returns false with an error, and a match overwrites `out`.
        const Value* v = Present(o, member);
        if (!v) return true;
        auto x = get(*v);
        if (!x) return Mismatch(o, member, *v, want);
        out = *x;
        return true;
    }
    bool Int(const Object& o, std::string_view m, std::int32_t& out) {
        return Scalar(
            o, m, out, [](const Value& v) { return v.AsInt32(); }, "Int32");
    }
    bool Float(const Object& o, std::string_view m, float& out) {
        return Scalar(
            o, m, out, [](const Value& v) { return v.AsSingle(); }, "Single");
    }
    bool Bool(const Object& o, std::string_view m, bool& out) {
        return Scalar(
            o, m, out, [](const Value& v) { return v.AsBoolean(); }, "Boolean");
    }

    // The one-dimensional array a member refers to; nullptr (and true) for a gap.
    bool Array(const Object& o, std::string_view member, const Object*& out) {
        // Callers must test both results: false is an error, while true with a null `out` is a
        // gap, where they keep their default.
        out = nullptr;
        const Value* v = Present(o, member);
        if (!v) return true;
        const Object* a = g_.Target(*v);
        if (!a || a->kind != ObjectKind::Array || a->lengths.size() != 1)
            return Mismatch(o, member, *v, "an array");
        out = a;
        return true;
    }

    template <class T, class Get>
    bool Elements(const Object& o, std::string_view member, std::vector<T>& out, Get get,
                  std::string_view want) {
        const Object* a;
        if (!Array(o, member, a)) return false;
        if (!a) return true;
        // Cleared only once the array is known to exist, so a gap keeps the default entries while
        // a stored empty array replaces them with none. The count is taken as stored: nine entries
        // give a vector of nine.
        out.clear();
        for (const Value& e : a->elements) {
            auto x = get(e);
            if (!x)
                return Fail(Where(o, member) + " has an element that is " + e.Describe() + ", not " +
                            std::string(want));
            out.push_back(*x);
        }
        return true;
    }
    bool IntArray(const Object& o, std::string_view member, std::vector<std::int32_t>& out) {
        return Elements(
            o, member, out, [](const Value& v) { return v.AsInt32(); }, "Int32");
    }
    bool FloatArray(const Object& o, std::string_view member, std::vector<float>& out) {
        return Elements(
            o, member, out, [](const Value& v) { return v.AsSingle(); }, "Single");
    }

    bool Challenges(const Object& o, std::vector<Challenge>& out) {
        const Object* a;
        if (!Array(o, "challenges", a)) return false;
        if (!a) return true;
        out.clear();
        for (const Value& e : a->elements) {
            // A null slot, or a member it lacks, reads as the empty slot of its place.
            const int slot = static_cast<int>(out.size());
            // Starting from the empty slot lets OneChallenge overwrite only what the stream holds.
            // The slot number is the count read so far, so it equals the index in the array.
            Challenge c = Challenge::InitialChallenge(slot);
            where_ = "challenges[" + std::to_string(slot) + "]";
            if (e.IsNull()) {
                if (gaps_) gaps_->push_back(where_ + " was null");
            } else {
                const Object* x = g_.Target(e);
                if (!x || x->kind != ObjectKind::Class || g_.ClassOf(*x).name != kChallengeClass)
                    return Fail("SerializableData.challenges holds " + e.Describe() + ", not a Challenge");
                // The dot is added only now, so a null slot is noted as "challenges[1] was null"
                // and a member inside as "challenges[1].goalData was null".
                where_ += ".";
                if (!OneChallenge(*x, c)) return false;
            }
            // Without this, gaps in the root members read after the challenges would carry the
            // last slot's prefix.
            where_.clear();
            out.push_back(std::move(c));
        }
        return true;
    }

    bool OneChallenge(const Object& o, Challenge& c) {
        if (!Int(o, "challengeDifficulty", c.challengeDifficulty) ||
            !Int(o, "challengeNumber", c.challengeNumber) || !Int(o, "challengeData", c.challengeData) ||
            !Int(o, "goalData", c.goalData) || !Bool(o, "isOneRun", c.isOneRun) ||
            !Bool(o, "isCompleted", c.isCompleted))
            return false;
        // Looked up directly and not through Present, which would note a null text as a gap. Only
        // a text the stream lacks altogether goes to Present.
        const Value* t = g_.Member(o, "challengeText");
        if (!t) {
            Present(o, "challengeText");  // notes the gap
            return true;
        }
        if (t->IsNull()) return true;  // a null text is an empty one
        const Object* s = g_.Target(*t);
        if (!s || s->kind != ObjectKind::String) return Mismatch(o, "challengeText", *t, "a string");
        c.challengeText = s->text;
        return true;
    }

    bool List(const Object& o, std::string_view member, IntList& out) {
        const Value* v = Present(o, member);
        if (!v) return true;
        const Object* l = g_.Target(*v);
        if (!l || l->kind != ObjectKind::Class || !IsIntList(g_.ClassOf(*l).name))
            return Mismatch(o, member, *v, "a list of Int32");
        // Items and count are read into locals and checked against each other first, so `out`
        // changes only when the whole list is valid. With _items missing, a count of 0 or none
        // gives an empty list, but a count of 3 is an error.
        std::vector<std::int32_t> items;
        std::int32_t size = 0;
        // The prefix becomes "ownedAbilities." or the like for the two inner reads, then goes back
        // to what it was, also when they fail.
        const std::string outer = where_;
        where_ = std::string(member) + ".";
        bool ok = IntArray(*l, "_items", items) && Int(*l, "_size", size);
        where_ = outer;
        if (!ok) return false;
        if (size < 0 || static_cast<std::size_t>(size) > items.size())
            return Fail(std::string(member) + ": list count " + std::to_string(size) + " does not fit its " +
                        std::to_string(items.size()) + " stored entries");
        // Taken before the resize, which would lose it. Four stored entries with count 3 give a
        // list of 3 with capacity 4, so writing the record again stores an array of 4.
        std::size_t capacity = items.size();
        items.resize(static_cast<std::size_t>(size));
        out = IntList(std::move(items), capacity);
        return true;
    }
};

}  // namespace

nrbf::Graph SaveRecordToGraph(const SerializableData& data) {
    Graph g;
    GraphBuilder(g).Build(data);
    return g;
}

// `d` is this function's own copy of the defaults, so a record left half filled by an error is
// dropped. `gaps` may already hold notes from members read before the error.
nrbf::Result<SerializableData> SaveRecordFromGraph(const nrbf::Graph& graph, SerializableData d,
                                                   std::vector<std::string>* gaps) {
    RecordReader r(graph, gaps);
    if (!r.Root(d)) return Error{r.error()};
    return d;
}

nrbf::ReadOptions SaveRecordReadOptions() {
    nrbf::ReadOptions o;
    o.maxDepth = 16;  // our own files nest 3 deep even when every value is inline
    o.maxValues = 1 << 16;
    // Asked for a member's type by class and member name. Unknown classes get an empty table and
    // so no answer. The library id passed to RootFields can be 0 because it only affects
    // "challenges", which the primitive test below leaves out.
    o.memberType = [](std::string_view cls, std::string_view member) -> std::optional<TypeInfo> {
        std::vector<Field> fields = cls == kRootClass        ? RootFields(0)
                                    : cls == kChallengeClass ? ChallengeFields()
                                    : IsIntList(cls)         ? ListFields()
                                                             : std::vector<Field>{};
        // Only primitives are answered: "stars" gives Int32, while "challengeText" and the arrays
        // and lists give nullopt, as does a name not in the table.
        for (const auto& f : fields)
            if (member == f.name && f.type.type == BinaryType::Primitive) return f.type;
        return std::nullopt;
    };
    return o;
}
