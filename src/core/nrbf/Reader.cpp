/*
 * Parses the byte stream by recursive descent in a single forward pass and fills a Graph as it
 * goes. Stream checks the header and loops over top-level records; ObjectRecord hands each object
 * to StringObject, Array or Class, and the last two call ValueRecord for values held as records,
 * which may lead back into ObjectRecord. The parsing methods share one read position and return
 * false on failure, with the message kept in a common error string. References and library uses
 * are only noted on the way and checked after MessageEnd, because their targets may come later.
 */
#include "core/nrbf/Reader.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Utf8.h"

namespace nrbf {
namespace {

// Upper limit on the dimensions of a BinaryArray, checked before the length vector is sized.
constexpr std::int32_t kMaxRank = 32;

// Good for one run: Run moves the graph out, and the position and counters are never reset. It
// keeps a reference to the options and a view of the bytes, so both must outlive it.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const ReadOptions& options) : data_(bytes), opt_(options) {}

    Result<Graph> Run() {
        if (!Stream()) return Error{error_};
        return std::move(graph_);
    }

private:
    std::span<const std::uint8_t> data_;
    const ReadOptions& opt_;
    // Never passes the end of the data, since each advance is preceded by a length check; Left
    // relies on that to avoid unsigned wraparound.
    std::size_t pos_ = 0;
    Graph graph_;
    std::string error_;
    // Running total charged by Count, which keeps it at or below maxValues.
    std::size_t values_ = 0;
    std::unordered_map<std::int32_t, std::size_t> layouts_;      // object id -> class index, for ClassWithId
    std::vector<std::pair<std::int32_t, std::size_t>> refs_;     // id referred to, where
    std::vector<std::pair<std::int32_t, std::size_t>> libUses_;  // library id used, where

    std::size_t Left() const { return data_.size() - pos_; }

    bool Fail(const std::string& what) { return FailAt(pos_, what); }
    // Keeps only the first message, so a later failure cannot hide the original cause. Returning
    // false lets callers fail and leave in one statement.
    bool FailAt(std::size_t at, const std::string& what) {
        if (error_.empty()) error_ = "byte " + std::to_string(at) + ": " + what;
        return false;
    }

    bool U8(std::uint8_t& v) {
        if (Left() < 1) return Fail("the stream ends inside a record");
        v = data_[pos_++];
        return true;
    }
    bool Bits(std::size_t n, std::uint64_t& v) {
        if (Left() < n) return Fail("the stream ends inside a record");
        v = 0;
        // Assembles the value least significant byte first, whatever the host's byte order: bytes
        // 2C 01 00 00 give 0x2C + 0x100 = 300.
        for (std::size_t k = 0; k < n; ++k) v |= std::uint64_t{data_[pos_ + k]} << (8 * k);
        pos_ += n;
        return true;
    }
    bool I32(std::int32_t& v) {
        std::uint64_t b = 0;
        if (!Bits(4, b)) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(b));
        return true;
    }
    // LengthPrefixedString: a 7-bit encoded byte count (at most 5 bytes, at most INT32_MAX), then UTF-8.
    bool String(std::string& s) {
        std::uint32_t n = 0;
        for (int k = 0;; ++k) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            // Four earlier bytes supplied 28 bits, so the fifth may add only 3 more. The limit
            // also rejects a set continuation bit here, which is what ends the loop after five
            // bytes at the latest.
            if (k == 4 && b > 0x07) return Fail("string length does not fit in 31 bits");
            // Each byte adds 7 bits, lowest group first: AC 02 gives 0x2C + (2 << 7) = 44 + 256 =
            // 300.
            n |= std::uint32_t{b & 0x7Fu} << (7 * k);
            if (b < 0x80) break;
        }
        // Must come before the string view is built, because the length is only a claim until
        // compared with the bytes left.
        if (n > Left())
            return Fail("string of " + std::to_string(n) + " bytes runs past the end of the stream");
        s = eng::ToValidUtf8(std::string_view(reinterpret_cast<const char*>(data_.data() + pos_), n));
        pos_ += n;
        return true;
    }
    bool Count(std::uint64_t n) {
        // Subtracting from the limit instead of adding to the total avoids overflow for a huge n;
        // the difference cannot wrap because the total never exceeds the limit.
        if (n > opt_.maxValues - values_)
            return Fail("more than " + std::to_string(opt_.maxValues) + " values in the stream");
        values_ += n;
        return true;
    }

    bool Library() {
        std::int32_t id = 0;
        std::string name;
        if (!I32(id) || !String(name)) return false;
        auto added = graph_.AddLibrary(id, std::move(name));
        return added.ok() || Fail(added.error());
    }

    bool PrimitiveByte(PrimitiveType& p) {
        std::uint8_t t = 0;
        if (!U8(t)) return false;
        // Checked before the cast, so later code sees only types that have a value encoding. The
        // byte has already been consumed, hence the position one back in the error.
        if (!IsValuePrimitive(t)) return FailAt(pos_ - 1, "bad primitive type " + std::to_string(t));
        p = static_cast<PrimitiveType>(t);
        return true;
    }

    bool Primitive(PrimitiveType p, Value& v) {
        v = Value::Raw(p, 0);
        if (p == PrimitiveType::Decimal) return String(v.decimal);
        if (p == PrimitiveType::Char) {
            // A UTF-8 sequence is at most 4 bytes long, so the decoder is shown that many, or
            // fewer near the end of the data. Only the length it reports is consumed.
            std::size_t n = Left() < 4 ? Left() : 4;
            eng::Decoded d =
                eng::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data_.data() + pos_), n));
            if (d.length == 0) return Fail("bad UTF-8 in a Char value");
            pos_ += d.length;
            v.bits = d.codePoint;
            return true;
        }
        if (!Bits(FixedSize(p), v.bits)) return false;
        // Any nonzero byte becomes 1, so two true values compare equal by their bits.
        if (p == PrimitiveType::Boolean) v.bits = v.bits != 0;
        return true;
    }

    // The additional info that follows a BinaryTypeEnumeration byte.
    bool Additional(TypeInfo& t) {
        switch (t.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                return PrimitiveByte(t.primitive);
            case BinaryType::SystemClass:
                return String(t.className);
            case BinaryType::Class:
                if (!String(t.className) || !I32(t.libraryId)) return false;
                // The id was just read, so its 4 bytes start at pos_ - 4; a later error about the
                // library points there.
                libUses_.emplace_back(t.libraryId, pos_ - 4);
                return true;
            default:
                return true;
        }
    }
    bool TypeByte(TypeInfo& t) {
        std::uint8_t b = 0;
        if (!U8(b)) return false;
        if (b > 7) return FailAt(pos_ - 1, "bad member type " + std::to_string(b));
        t = TypeInfo::Plain(static_cast<BinaryType>(b));
        return true;
    }

    // Reads a class record and its member values. ClassWithId reuses the layout of an earlier
    // object, while the other class records define a new one. The object enters the graph before
    // its members are read, so it precedes its nested objects in the list and its id is already
    // taken when they arrive.
    bool Class(RecordType rt, std::size_t depth, std::int32_t& id) {
        std::size_t classIndex;
        if (rt == RecordType::ClassWithId) {
            std::int32_t meta = 0;
            if (!I32(id) || !I32(meta)) return false;
            auto it = layouts_.find(meta);
            if (it == layouts_.end())
                return Fail("ClassWithId refers to class metadata " + std::to_string(meta) +
                            " that no earlier record defines");
            classIndex = it->second;
        } else {
            ClassInfo info;
            info.typed = rt == RecordType::ClassWithMembersAndTypes ||
                         rt == RecordType::SystemClassWithMembersAndTypes;
            info.system =
                rt == RecordType::SystemClassWithMembers || rt == RecordType::SystemClassWithMembersAndTypes;
            std::int32_t count = 0;
            if (!I32(id) || !String(info.name) || !I32(count)) return false;
            // Each member name takes at least its one length byte, so a count above the bytes left
            // cannot be genuine. This bounds the resize below.
            if (count < 0 || static_cast<std::size_t>(count) > Left())
                return Fail("class " + info.name + " declares " + std::to_string(count) + " members");
            info.memberNames.resize(static_cast<std::size_t>(count));
            for (auto& n : info.memberNames)
                if (!String(n)) return false;
            info.memberTypes.resize(info.memberNames.size());
            if (info.typed) {
                // Two passes are needed because the stream holds the type bytes of all members
                // first and then their additional infos in the same order.
                for (auto& t : info.memberTypes)
                    if (!TypeByte(t)) return false;
                for (auto& t : info.memberTypes)
                    if (!Additional(t)) return false;
            } else if (opt_.memberType) {
                // A Primitive answer makes the member loop below read raw bytes instead of a
                // record, so a wrong answer shifts the reading of everything that follows.
                for (std::size_t k = 0; k < info.memberNames.size(); ++k)
                    if (auto t = opt_.memberType(info.name, info.memberNames[k])) info.memberTypes[k] = *t;
            }
            if (!info.system) {
                if (!I32(info.libraryId)) return false;
                libUses_.emplace_back(info.libraryId, pos_ - 4);
            }
            classIndex = graph_.AddClass(std::move(info));
        }
        // Registered for ClassWithId objects too, so a later record may name any earlier instance:
        // if object 5 reuses the layout of object 1, object 7 may refer to either.
        layouts_.emplace(id, classIndex);

        Object o;
        o.kind = ObjectKind::Class;
        o.id = id;
        o.classIndex = classIndex;
        auto added = graph_.Add(std::move(o));
        if (!added) return Fail(added.error());

        // Copied: nested records may add classes and move the vector.
        const std::vector<TypeInfo> types = graph_.Classes()[classIndex].memberTypes;
        // Charged per instance, before the vector is allocated: a short ClassWithId record can
        // otherwise ask for as many members as its class has.
        if (!Count(types.size())) return false;
        std::vector<Value> members(types.size());
        for (std::size_t k = 0; k < types.size(); ++k) {
            if (types[k].type == BinaryType::Primitive) {
                if (!Primitive(types[k].primitive, members[k])) return false;
                continue;
            }
            // The grammar lets a null run stand for several members; it may not cover a primitive.
            std::int64_t nulls = 0;
            if (!ValueRecord(depth, members[k], &nulls)) return false;
            // The record itself covered member k, so the loop starts at 1 and skips the rest,
            // which stay null by default. A run of 3 at k = 2 covers members 2, 3 and 4, and the
            // outer loop goes on at 5.
            for (std::int64_t n = 1; n < nulls; ++n) {
                if (++k >= types.size() || types[k].type == BinaryType::Primitive)
                    return Fail("a run of " + std::to_string(nulls) +
                                " nulls covers members that cannot be null");
            }
        }
        // Looked up by index because nested records may have grown the object vector, which would
        // leave an earlier reference dangling.
        graph_.At(*added).members = std::move(members);
        return true;
    }

    bool StringObject(std::int32_t& id) {
        Object o;
        o.kind = ObjectKind::String;
        if (!I32(id) || !String(o.text)) return false;
        o.id = id;
        auto added = graph_.Add(std::move(o));
        return added.ok() || Fail(added.error());
    }

    // Reads the shape and element type, checks the claimed count, adds the still empty array to
    // the graph and only then reads the elements. The three single-dimension records are given the
    // same lengths and lower bounds that a BinaryArray of rank 1 would have.
    bool Array(RecordType rt, std::size_t depth, std::int32_t& id) {
        Object o;
        o.kind = ObjectKind::Array;
        std::uint64_t count = 1;
        if (rt == RecordType::BinaryArray) {
            std::uint8_t at = 0;
            std::int32_t rank = 0;
            if (!I32(id) || !U8(at) || !I32(rank)) return false;
            if (at > 5) return Fail("bad array type " + std::to_string(at));
            o.arrayType = static_cast<BinaryArrayType>(at);
            bool multi = o.arrayType == BinaryArrayType::Rectangular ||
                         o.arrayType == BinaryArrayType::RectangularOffset;
            if (rank < 1 || rank > kMaxRank || (!multi && rank != 1))
                return Fail("bad array rank " + std::to_string(rank));
            o.lengths.resize(static_cast<std::size_t>(rank));
            for (auto& n : o.lengths) {
                if (!I32(n)) return false;
                if (n < 0) return Fail("negative array length");
                count *= static_cast<std::uint64_t>(n);
                // Checked after each factor so the product stays small. With the default limit of
                // 1048576, lengths 1024 and 2048 reach 2097152 and fail at the second dimension. A
                // zero length makes the count 0, yet the remaining lengths are still read.
                if (count > opt_.maxValues)
                    return Fail("array of more than " + std::to_string(opt_.maxValues) + " elements");
            }
            o.lowerBounds.assign(o.lengths.size(), 0);
            // Types 3 to 5 are the offset variants, the ones whose lower bounds are in the stream;
            // the others keep zeros.
            if (at >= 3)
                for (auto& b : o.lowerBounds)
                    if (!I32(b)) return false;
            if (!TypeByte(o.elementType) || !Additional(o.elementType)) return false;
        } else {
            std::int32_t n = 0;
            if (!I32(id) || !I32(n)) return false;
            if (n < 0) return Fail("negative array length");
            o.lengths = {n};
            o.lowerBounds = {0};
            count = static_cast<std::uint64_t>(n);
            if (rt == RecordType::ArraySinglePrimitive) {
                o.elementType.type = BinaryType::Primitive;
                if (!PrimitiveByte(o.elementType.primitive)) return false;
            } else {
                o.elementType.type =
                    rt == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        o.id = id;

        // Copied because the object is moved into the graph before the elements are read.
        const TypeInfo et = o.elementType;
        if (et.type == BinaryType::Primitive) {
            std::size_t size = FixedSize(et.primitive);
            // Dividing avoids the overflow that multiplying count by size could cause. With 10
            // bytes left, Int32 allows 10 / 4 = 2 elements, so 3 fail. Char and Decimal have size
            // 0 and are taken as at least one byte each.
            if (count > Left() / (size ? size : 1))
                return Fail("array of " + std::to_string(count) + " " + std::string(Name(et.primitive)) +
                            " values runs past the end of the stream");
        }
        if (!Count(count)) return false;
        auto added = graph_.Add(std::move(o));
        if (!added) return Fail(added.error());

        std::vector<Value> elements;
        if (et.type == BinaryType::Primitive) {
            elements.resize(count);
            for (auto& v : elements)
                if (!Primitive(et.primitive, v)) return false;
        } else {
            // Grown as read: a short stream must not make us reserve what it only claims.
            while (elements.size() < count) {
                std::int64_t nulls = 0;
                Value v;
                if (!ValueRecord(depth, v, &nulls)) return false;
                if (nulls == 0) {
                    elements.push_back(std::move(v));
                } else if (static_cast<std::uint64_t>(nulls) > count - elements.size()) {
                    return Fail("a run of " + std::to_string(nulls) +
                                " nulls runs past the end of its array");
                } else {
                    // The new entries are default values, which are null.
                    elements.resize(elements.size() + static_cast<std::size_t>(nulls));
                }
            }
        }
        graph_.At(*added).elements = std::move(elements);
        return true;
    }

    bool IsObjectRecord(std::uint8_t t) const { return (t >= 1 && t <= 7) || (t >= 15 && t <= 17); }

    bool ObjectRecord(std::uint8_t t, std::size_t depth, std::int32_t& id) {
        // Bounds the recursion through Class, Array and ValueRecord, and so the stack used.
        // Top-level records have depth 0 and the limit itself is still allowed.
        if (depth > opt_.maxDepth)
            return Fail("records nested deeper than " + std::to_string(opt_.maxDepth) + " levels");
        auto rt = static_cast<RecordType>(t);
        switch (rt) {
            case RecordType::BinaryObjectString:
                return StringObject(id);
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                return Array(rt, depth, id);
            default:
                return Class(rt, depth, id);
        }
    }

    bool Unexpected(std::uint8_t t, const char* where) {
        // Steps back to the record type byte, so this must be called before anything after that
        // byte is read.
        std::size_t at = pos_ - 1;
        if (t == 21 || t == 22)
            return FailAt(at, "remoting " + std::string(Name(static_cast<RecordType>(t))) +
                                  " records are not supported");
        // These numbers have no record type, so they are reported as numbers and not by name.
        if (t > 22 || (t > 17 && t < 21))
            return FailAt(at, "unknown record type " + std::to_string(t) + " " + where);
        return FailAt(at, std::string(Name(static_cast<RecordType>(t))) + " record " + where);
    }

    // One member or element held as a record. `nulls` (arrays only) receives the length of a null run.
    bool ValueRecord(std::size_t depth, Value& v, std::int64_t* nulls) {
        // Loops because library records may stand before the value; they are stored and the search
        // goes on.
        for (;;) {
            std::uint8_t t = 0;
            if (!U8(t)) return false;
            auto rt = static_cast<RecordType>(t);
            if (rt == RecordType::BinaryLibrary) {
                if (!Library()) return false;
                continue;
            }
            if (IsObjectRecord(t)) {
                std::int32_t id = 0;
                if (!ObjectRecord(t, depth + 1, id)) return false;
                // An inline object is kept as a reference to its id, just like a MemberReference.
                // It needs no entry in refs_, since reading it has already put it in the graph.
                v = Value::Ref(id);
                return true;
            }
            switch (rt) {
                case RecordType::MemberReference: {
                    std::int32_t id = 0;
                    if (!I32(id)) return false;
                    v = Value::Ref(id);
                    refs_.emplace_back(id, pos_ - 4);
                    return true;
                }
                case RecordType::ObjectNull:
                    v = Value::Null();
                    return true;
                case RecordType::MemberPrimitiveTyped: {
                    PrimitiveType p = PrimitiveType::None;
                    return PrimitiveByte(p) && Primitive(p, v);
                }
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!nulls) return Unexpected(t, "outside an array");
                    std::int32_t n = 0;
                    if (rt == RecordType::ObjectNullMultiple256) {
                        std::uint8_t b = 0;
                        if (!U8(b)) return false;
                        n = b;
                    } else if (!I32(n)) {
                        return false;
                    }
                    // Zero is rejected because callers take a count of 0 to mean that a single
                    // value was read; a negative run would make no sense either.
                    if (n < 1) return Fail("a run of " + std::to_string(n) + " nulls");
                    *nulls = n;
                    v = Value::Null();
                    return true;
                }
                default:
                    return Unexpected(t, "where a value belongs");
            }
        }
    }

    bool Stream() {
        std::uint8_t t = 0;
        std::int32_t major = 0, minor = 0;
        if (Left() == 0) return Fail("the stream is empty");
        if (!U8(t)) return false;
        if (t != 0) return FailAt(0, "no stream header (first byte " + std::to_string(t) + ")");
        if (!I32(graph_.rootId) || !I32(graph_.headerId) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0)
            return Fail("unknown format version " + std::to_string(major) + "." + std::to_string(minor));
        for (;;) {
            if (Left() == 0) return Fail("the stream ends before its MessageEnd record");
            if (!U8(t)) return false;
            if (t == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
            if (t == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                if (!Library()) return false;
            } else if (IsObjectRecord(t)) {
                std::int32_t id = 0;
                // The id is not needed here: the object is already in the graph, and the root is
                // found through the header's id.
                if (!ObjectRecord(t, 0, id)) return false;
            } else {
                return Unexpected(t, "outside any object");
            }
        }
        if (Left() > 0 && !opt_.allowTrailingBytes)
            return Fail(std::to_string(Left()) + " bytes follow the MessageEnd record");
        // Done only now that the whole stream is read, since a reference may come before its
        // object. The saved position lets the error point at the id itself.
        for (auto [id, at] : refs_)
            if (!graph_.Find(id))
                return FailAt(
                    at, "reference to object " + std::to_string(id) + ", which the stream never defines");
        for (auto [id, at] : libUses_)
            if (graph_.Libraries().count(id) == 0)
                return FailAt(at, "library id " + std::to_string(id) + " has no BinaryLibrary record");
        if (!graph_.Root())
            return Fail("the root object " + std::to_string(graph_.rootId) + " is not in the stream");
        return true;
    }
};

}  // namespace

// The reader lives only for this expression, so the caller's bytes and options, including a
// defaulted options temporary, outlast it.
Result<Graph> Read(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    return Reader(bytes, options).Run();
}

}  // namespace nrbf
