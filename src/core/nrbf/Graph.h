#pragma once
// The object graph a stream holds: libraries, class layouts and objects, each object known by its
// id. The reader builds one from records; the writer turns one back into records. References are
// ids, so shared objects and cycles are representable, as the format allows.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/nrbf/Format.h"
#include "core/nrbf/Result.h"

namespace nrbf {

/// A class's name and members, shared by all its instances in the stream.
struct ClassInfo {
    std::string name;
    std::vector<std::string> memberNames;
    std::vector<TypeInfo> memberTypes;  // one per member; Object where the stream gave no type
    bool typed = true;                  // the defining record carried member types
    bool system = false;                // in the system library (no library id)
    std::int32_t libraryId = 0;         // when !system

    /// Index of `member`, if the class has it.
    std::optional<std::size_t> IndexOf(std::string_view member) const;
    bool operator==(const ClassInfo&) const = default;
};

enum class ObjectKind : std::uint8_t { Class, String, Array };

struct Object {
    ObjectKind kind = ObjectKind::Class;
    std::int32_t id = 0;

    // Class
    std::size_t classIndex = 0;  // into Graph::Classes()
    std::vector<Value> members;  // in the class's member order

    // String
    std::string text;  // UTF-8

    // Array
    BinaryArrayType arrayType = BinaryArrayType::Single;
    std::vector<std::int32_t> lengths;      // one per dimension
    std::vector<std::int32_t> lowerBounds;  // one per dimension (zeros unless an offset array)
    TypeInfo elementType;
    std::vector<Value> elements;  // row-major
};

class Graph {
public:
    std::int32_t rootId = 0;
    std::int32_t headerId = -1;

    /// Adds a library; an id already taken fails.
    Result<std::int32_t> AddLibrary(std::int32_t id, std::string name);
    /// Adds a class layout and returns its index.
    std::size_t AddClass(ClassInfo info);
    /// Adds an object; an id already taken fails.
    Result<std::size_t> Add(Object object);

    const std::map<std::int32_t, std::string>& Libraries() const { return libraries_; }
    const std::vector<ClassInfo>& Classes() const { return classes_; }
    const std::vector<Object>& Objects() const { return objects_; }
    Object& At(std::size_t index) { return objects_[index]; }

    const Object* Find(std::int32_t id) const;
    const Object* Root() const { return Find(rootId); }
    const ClassInfo& ClassOf(const Object& o) const { return classes_[o.classIndex]; }
    /// The library's name, or "" when the id is unknown.
    std::string_view LibraryName(std::int32_t id) const;

    /// The value of `member` of a class object, or nullptr when the object is no class or lacks it.
    const Value* Member(const Object& o, std::string_view member) const;
    /// The object a value refers to, or nullptr for nulls, primitives and unknown ids.
    const Object* Target(const Value& v) const { return v.IsReference() ? Find(v.id) : nullptr; }

private:
    std::map<std::int32_t, std::string> libraries_;
    std::vector<ClassInfo> classes_;
    std::vector<Object> objects_;
    std::unordered_map<std::int32_t, std::size_t> index_;
};

}  // namespace nrbf
