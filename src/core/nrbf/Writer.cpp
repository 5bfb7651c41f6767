/*
 * Turns a graph into bytes in one pass, driven by a queue. Stream() writes the header and numbers
 * the root, then takes objects off the queue; Class() and Array() write their bodies, while
 * RecordValue() numbers newly met targets and queues them for later. One counter serves objects
 * and libraries, so the order of calls fixes the ids. Bytes are appended and never patched, which
 * is why a library record has to be complete before the record that names it begins. Failures
 * travel back as false, with the text kept in error_.
 */
#include "core/nrbf/Writer.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/Utf8.h"

namespace nrbf {
namespace {

class Writer {
public:
    explicit Writer(const Graph& g) : g_(g) {}

    Result<std::vector<std::uint8_t>> Run() {
        if (!Stream()) return Error{error_};
        return std::move(out_);
    }

private:
    const Graph& g_;
    std::vector<std::uint8_t> out_;
    std::string error_;
    // Next free stream id, shared by objects and libraries. It starts at 1, the root id the header
    // announces, which leaves 0 free to mean "no layout yet" in Class().
    std::int32_t next_ = 1;
    // An entry is made when an object is first met, not when its body is written, so a cycle or a
    // second use finds the number and does not queue the object again.
    std::unordered_map<std::int32_t, std::int32_t> ids_;   // graph object id -> stream id
    std::unordered_map<std::int32_t, std::int32_t> libs_;  // graph library id -> stream id
    // Written layouts by class name, each with the stream id of the object that defined it.
    std::unordered_multimap<std::string, std::pair<const ClassInfo*, std::int32_t>> layouts_;
    std::deque<const Object*> queue_;

    // Keeps the first message, since callers further up add vaguer ones, and returns false so that
    // a check can fail and return in one statement.
    bool Fail(std::string what) {
        if (error_.empty()) error_ = std::move(what);
        return false;
    }

    void Byte(std::uint8_t b) { out_.push_back(b); }
    void Type(RecordType t) { Byte(static_cast<std::uint8_t>(t)); }
    // Low byte first: Bits(0x1234, 2) gives 34 12.
    void Bits(std::uint64_t v, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) Byte(static_cast<std::uint8_t>(v >> (8 * k)));
    }
    void I32(std::int32_t v) { Bits(static_cast<std::uint32_t>(v), 4); }
    // The length prefix counts bytes, not characters, in groups of seven bits, lowest first; the
    // high bit says that more follow. 300 gives AC 02: the low seven bits are 2C, 80 is added as
    // the flag, and 300 >> 7 leaves 2. An empty string is the single byte 00.
    void String(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            Byte(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        Byte(static_cast<std::uint8_t>(n));
        out_.insert(out_.end(), s.begin(), s.end());
    }

    std::int32_t NewId(const Object& o) {
        std::int32_t id = next_++;
        ids_.emplace(o.id, id);
        return id;
    }

    // Writes the library's record at once when it is new, so it may be called only between
    // records, never inside one. Later calls just return the number.
    bool Library(std::int32_t graphId, std::int32_t& streamId) {
        if (auto it = libs_.find(graphId); it != libs_.end()) {
            streamId = it->second;
            return true;
        }
        auto known = g_.Libraries().find(graphId);
        if (known == g_.Libraries().end())
            return Fail("library id " + std::to_string(graphId) + " is not in the graph");
        streamId = next_++;
        libs_.emplace(graphId, streamId);
        Type(RecordType::BinaryLibrary);
        I32(streamId);
        String(known->second);
        return true;
    }
    bool LibrariesOf(const TypeInfo& t) {
        std::int32_t unused;
        return t.type != BinaryType::Class || Library(t.libraryId, unused);
    }

    // Writes the bare payload without a type byte, so the type must already stand in the stream:
    // in the class layout, the array header or the byte RecordValue() puts before it.
    bool Primitive(const Value& v) {
        switch (v.type) {
            case PrimitiveType::Char: {
                std::string s;
                eng::AppendUtf8(s, static_cast<std::uint32_t>(v.bits));
                out_.insert(out_.end(), s.begin(), s.end());
                return true;
            }
            case PrimitiveType::Decimal:
                String(v.decimal);
                return true;
            default:
                // A zero width would write nothing and shift all that follows, so it is refused.
                if (FixedSize(v.type) == 0) return Fail("a value of no primitive type");
                Bits(v.bits, FixedSize(v.type));
                return true;
        }
    }

    void AdditionalInfo(const TypeInfo& t) {
        switch (t.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<std::uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                String(t.className);
                break;
            case BinaryType::Class:
                String(t.className);
                I32(libs_.find(t.libraryId)->second);  // LibrariesOf() wrote it first
                break;
            default:
                break;
        }
    }

    // A value held as a record: null, a boxed primitive, a string (inline when first met) or a
    // reference to an object that is written later.
    bool RecordValue(const Value& v) {
        switch (v.kind) {
            case Value::Kind::Null:
                Type(RecordType::ObjectNull);
                return true;
            case Value::Kind::Primitive:
                Type(RecordType::MemberPrimitiveTyped);
                Byte(static_cast<std::uint8_t>(v.type));
                return Primitive(v);
            case Value::Kind::Reference:
                break;
        }
        const Object* target = g_.Find(v.id);
        if (!target)
            return Fail("reference to object " + std::to_string(v.id) + ", which is not in the graph");
        if (auto it = ids_.find(v.id); it != ids_.end()) {
            Type(RecordType::MemberReference);
            I32(it->second);
            return true;
        }
        // A string is finished on the spot and not queued; the id from NewId() turns its next use
        // into a reference.
        if (target->kind == ObjectKind::String) {
            Type(RecordType::BinaryObjectString);
            I32(NewId(*target));
            String(target->text);
            return true;
        }
        std::int32_t id = NewId(*target);
        queue_.push_back(target);
        Type(RecordType::MemberReference);
        I32(id);
        return true;
    }

    // A primitive goes out raw, and a reader takes its width from the declared type. An Int64 held
    // by an Int32 member would put 8 bytes where 4 are expected, so a mismatch fails.
    bool TypedValue(const TypeInfo& t, const Value& v, const std::string& where) {
        if (t.type != BinaryType::Primitive) return RecordValue(v);
        if (!v.Is(t.primitive))
            return Fail(where + ": a " + std::string(Name(t.primitive)) + " member holds " + v.Describe());
        return Primitive(v);
    }

    // The name alone is not enough, as two classes of one name may differ in members or library.
    // The library ids compared are the graph's, not the stream's.
    static bool SameLayout(const ClassInfo& a, const ClassInfo& b) {
        return a.name == b.name && a.system == b.system && a.libraryId == b.libraryId &&
               a.memberNames == b.memberNames && a.memberTypes == b.memberTypes;
    }

    bool Class(const Object& o, std::int32_t id) {
        if (o.classIndex >= g_.Classes().size())
            return Fail("object " + std::to_string(o.id) + " has no class");
        const ClassInfo& c = g_.ClassOf(o);
        // The code below indexes names, types and values with one counter, so the three lengths
        // have to agree.
        if (o.members.size() != c.memberNames.size() || c.memberTypes.size() != c.memberNames.size())
            return Fail("object " + std::to_string(o.id) + " of class " + c.name + " has " +
                        std::to_string(o.members.size()) + " values for " +
                        std::to_string(c.memberNames.size()) + " members");
        std::int32_t meta = 0;
        for (auto [it, end] = layouts_.equal_range(c.name); it != end; ++it)
            if (SameLayout(*it->second.first, c)) meta = it->second.second;
        if (meta != 0) {
            Type(RecordType::ClassWithId);
            I32(id);
            I32(meta);
        } else {
            // Library records have to come out before Type() opens the class record; written
            // later, they would land in its middle.
            std::int32_t lib = 0;
            if (!c.system && !Library(c.libraryId, lib)) return false;
            for (const auto& t : c.memberTypes)
                if (!LibrariesOf(t)) return false;
            Type(c.system ? RecordType::SystemClassWithMembersAndTypes
                          : RecordType::ClassWithMembersAndTypes);
            I32(id);
            String(c.name);
            I32(static_cast<std::int32_t>(c.memberNames.size()));
            for (const auto& n : c.memberNames) String(n);
            // All type bytes come first, then all extras: an Int32 and a String member give two
            // type bytes and then one primitive byte.
            for (const auto& t : c.memberTypes) Byte(static_cast<std::uint8_t>(t.type));
            for (const auto& t : c.memberTypes) AdditionalInfo(t);
            if (!c.system) I32(lib);
            layouts_.emplace(c.name, std::make_pair(&c, id));
        }
        for (std::size_t k = 0; k < o.members.size(); ++k)
            if (!TypedValue(c.memberTypes[k], o.members[k], c.name + "." + c.memberNames[k])) return false;
        return true;
    }

    // Primitives go out as raw values. Other elements are records, with nulls counted and flushed
    // before the next non-null element and at the end: null, null, x, null gives a run of 2, x,
    // and a single ObjectNull.
    bool Elements(const Object& o) {
        if (o.elementType.type == BinaryType::Primitive) {
            for (const auto& v : o.elements)
                if (!TypedValue(o.elementType, v, "array " + std::to_string(o.id))) return false;
            return true;
        }
        std::int64_t nulls = 0;
        auto flush = [&] {
            // Picks the shortest form: 1 needs no count, 2 to 255 fit one byte, 256 and more take
            // four. Zero writes nothing, so flush() may be called with no nulls pending.
            if (nulls == 1) {
                Type(RecordType::ObjectNull);
            } else if (nulls > 1 && nulls < 256) {
                Type(RecordType::ObjectNullMultiple256);
                Byte(static_cast<std::uint8_t>(nulls));
            } else if (nulls >= 256) {
                Type(RecordType::ObjectNullMultiple);
                I32(static_cast<std::int32_t>(nulls));
            }
            nulls = 0;
        };
        for (const auto& v : o.elements) {
            if (v.IsNull()) {
                ++nulls;
                continue;
            }
            flush();
            if (!RecordValue(v)) return false;
        }
        flush();
        return true;
    }

    bool Array(const Object& o, std::int32_t id) {
        std::uint64_t count = 1;
        bool offset = false;
        if (o.lengths.empty() || o.lowerBounds.size() != o.lengths.size())
            return Fail("array " + std::to_string(o.id) + " has no proper dimensions");
        for (std::size_t k = 0; k < o.lengths.size(); ++k) {
            if (o.lengths[k] < 0) return Fail("array " + std::to_string(o.id) + " has a negative length");
            count *= static_cast<std::uint64_t>(o.lengths[k]);
            offset = offset || o.lowerBounds[k] != 0;
        }
        if (count != o.elements.size())
            return Fail("array " + std::to_string(o.id) + " holds " + std::to_string(o.elements.size()) +
                        " elements for " + std::to_string(count) + " places");
        // The base shape without the offset flag: 0 single, 1 jagged, 2 rectangular.
        auto shape = static_cast<std::uint8_t>(static_cast<std::uint8_t>(o.arrayType) % 3);
        BinaryType et = o.elementType.type;
        // The compact records hold just one length, so rank, lower bounds or jaggedness could not
        // be told from them.
        bool single = shape == 0 && o.lengths.size() == 1 && !offset;
        if (single && (et == BinaryType::Primitive || et == BinaryType::Object || et == BinaryType::String)) {
            Type(et == BinaryType::Primitive ? RecordType::ArraySinglePrimitive
                 : et == BinaryType::Object  ? RecordType::ArraySingleObject
                                             : RecordType::ArraySingleString);
            I32(id);
            I32(o.lengths[0]);
            if (et == BinaryType::Primitive) Byte(static_cast<std::uint8_t>(o.elementType.primitive));
            return Elements(o);
        }
        if (!LibrariesOf(o.elementType)) return false;
        Type(RecordType::BinaryArray);
        I32(id);
        // The offset flag comes from the actual lower bounds, not from arrayType: a rectangular
        // array with bounds 1 and 1 gives 2 + 3 = 5, with both 0 it gives 2.
        Byte(static_cast<std::uint8_t>(shape + (offset ? 3 : 0)));
        I32(static_cast<std::int32_t>(o.lengths.size()));
        for (auto n : o.lengths) I32(n);
        if (offset)
            for (auto b : o.lowerBounds) I32(b);
        Byte(static_cast<std::uint8_t>(et));
        AdditionalInfo(o.elementType);
        return Elements(o);
    }

    bool Stream() {
        const Object* root = g_.Root();
        if (!root) return Fail("the root object " + std::to_string(g_.rootId) + " is not in the graph");
        Type(RecordType::SerializedStreamHeader);
        I32(1);  // the root's id, given below
        I32(g_.headerId);
        I32(1);
        I32(0);
        // Must be the first id taken from next_, or the 1 already written in the header would name
        // something else.
        std::int32_t rootId = NewId(*root);
        if (root->kind == ObjectKind::String) {
            Type(RecordType::BinaryObjectString);
            I32(rootId);
            String(root->text);
        } else {
            queue_.push_back(root);
        }
        // Class() and Array() append to the queue while it drains; ids_ lets an object in just
        // once, so cycles come to an end.
        while (!queue_.empty()) {
            const Object* o = queue_.front();
            queue_.pop_front();
            std::int32_t id = ids_.find(o->id)->second;  // given when queued
            bool ok = o->kind == ObjectKind::Class   ? Class(*o, id)
                      : o->kind == ObjectKind::Array ? Array(*o, id)
                                                     : false;
            // Shows only when no earlier check left a message.
            if (!ok) return Fail("object " + std::to_string(o->id) + " cannot be written");
        }
        Type(RecordType::MessageEnd);
        return true;
    }
};

}  // namespace

Result<std::vector<std::uint8_t>> Write(const Graph& graph) {
    return Writer(graph).Run();
}

}  // namespace nrbf
