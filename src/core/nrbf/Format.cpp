/*
 * Classifies, sizes and names the stream's wire codes. The functions keep no state, so they can be
 * called in any order. Value::Describe builds on the primitive Name overload, so the text for a
 * primitive value and for its type cannot drift apart.
 */
#include "core/nrbf/Format.h"

namespace nrbf {

// Takes the raw byte rather than the enum, so a byte can be tested before it is cast to
// PrimitiveType. 4 is a gap in the numbering: 3 and 5 pass, while 0, 4 and 17 fail.
bool IsValuePrimitive(std::uint8_t t) {
    return t >= 1 && t <= 16 && t != 4;
}

// With a fixed size, an array's byte length is count times size: 11 Int32 values take 44 bytes. A
// result of 0 means "no fixed size", not "empty", so handle it before multiplying or dividing by
// it.
std::size_t FixedSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        // Besides Char and Decimal, None and any number without an enumerator end here.
        default:
            return 0;
    }
}

// The views point at string literals, so they stay valid for the whole program and need no copy.
std::string_view Name(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        default:
            return "no primitive";
    }
}

// There is no default case, so compilers that check enum switches can warn when a new RecordType
// lacks a name.
std::string_view Name(RecordType t) {
    switch (t) {
        case RecordType::SerializedStreamHeader:
            return "SerializedStreamHeader";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "MethodCall";
        case RecordType::MethodReturn:
            return "MethodReturn";
    }
    // Reached by a byte cast to RecordType that matches no enumerator, such as 18.
    return "unknown record";
}

// Tells the type, not the content: an Int32 holding 7 gives "Int32", while a reference with id 5
// gives "a reference to object 5".
std::string Value::Describe() const {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Reference:
            return "a reference to object " + std::to_string(id);
        case Kind::Primitive:
            return std::string(Name(type));
    }
    return "?";
}

}  // namespace nrbf
