#pragma once
// The building blocks of a .NET binary-formatter stream ([MS-NRBF]): the enumerations the records
// carry and the values that members and array elements hold. Numbers are the ones on the wire.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,  // not on the wire: "no primitive type"
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

/// True for the primitive types a stream may carry as a value (Null and String are not values).
bool IsValuePrimitive(std::uint8_t type);
/// Bytes a raw value of `type` takes; 0 for the variable-length Char and Decimal.
std::size_t FixedSize(PrimitiveType type);
std::string_view Name(PrimitiveType type);
std::string_view Name(RecordType type);

/// The declared type of a member or of an array's elements (a BinaryTypeEnumeration plus its
/// additional info).
struct TypeInfo {
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive, PrimitiveArray
    std::string className;                          // SystemClass, Class
    std::int32_t libraryId = 0;                     // Class

    static TypeInfo Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, 0}; }
    static TypeInfo ArrayOf(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, 0}; }
    static TypeInfo SystemClass(std::string name) {
        return {BinaryType::SystemClass, {}, std::move(name), 0};
    }
    static TypeInfo Class(std::string name, std::int32_t library) {
        return {BinaryType::Class, {}, std::move(name), library};
    }
    static TypeInfo Plain(BinaryType t) { return {t, {}, {}, 0}; }
    bool operator==(const TypeInfo&) const = default;
};

/// A member or element value: null, a primitive held inline, or a reference to an object of the
/// graph (a string, a class instance or an array) by its object id.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };

    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::None;
    std::uint64_t bits = 0;  // raw bits as stored (Boolean 0/1, Char: its code point)
    std::int32_t id = 0;     // Reference
    std::string decimal;     // Decimal travels as text

    static Value Null() { return {}; }
    static Value Ref(std::int32_t id) { return {Kind::Reference, PrimitiveType::None, 0, id, {}}; }
    static Value Raw(PrimitiveType t, std::uint64_t bits) { return {Kind::Primitive, t, bits, 0, {}}; }
    static Value Int32(std::int32_t v) { return Raw(PrimitiveType::Int32, static_cast<std::uint32_t>(v)); }
    static Value Boolean(bool v) { return Raw(PrimitiveType::Boolean, v ? 1 : 0); }
    static Value Single(float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return Raw(PrimitiveType::Single, b);
    }

    bool IsNull() const { return kind == Kind::Null; }
    bool IsReference() const { return kind == Kind::Reference; }
    bool Is(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }

    std::optional<std::int32_t> AsInt32() const {
        if (!Is(PrimitiveType::Int32)) return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    }
    std::optional<float> AsSingle() const {
        if (!Is(PrimitiveType::Single)) return std::nullopt;
        std::uint32_t b = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &b, sizeof f);
        return f;
    }
    std::optional<bool> AsBoolean() const {
        if (!Is(PrimitiveType::Boolean)) return std::nullopt;
        return bits != 0;
    }
    /// What the value is, for error messages: "null", "Int32", "reference".
    std::string Describe() const;

    bool operator==(const Value&) const = default;
};

}  // namespace nrbf
