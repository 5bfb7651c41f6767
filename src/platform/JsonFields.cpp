/*
 * Turns the fields of one JSON object into typed values and collects what is wrong with them. Each
 * typed accessor goes through Get, which looks the key up and records it in seen_, then checks
 * type and range. An absent key gives the fallback silently, while a wrong value gives the
 * fallback and a problem under the field's path. Finish compares the object's keys with seen_, so
 * it has to run after the last read.
 */
#include "platform/JsonFields.h"

#include <cmath>
#include <sstream>

namespace eng {

// The default case takes the signed, unsigned and floating number types together. Text goes
// through dump(), so it appears quoted and escaped.
std::string DescribeJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "the text " + j.dump();
        case nlohmann::json::value_t::array:
            return "a list of " + std::to_string(j.size());
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "the number " + j.dump();
    }
}

// Keeps references to j and problems, so both must outlive this object. A value that is not an
// object is reported once, here; after that Get returns nullptr and each accessor quietly gives
// its fallback.
JsonFields::JsonFields(const nlohmann::json& j, std::string path, JsonProblems& problems)
    : j_(j), path_(std::move(path)), problems_(problems), isObject_(j.is_object()) {
    if (!isObject_) problems_.Add(path_, "expected an object, got " + DescribeJson(j));
}

// Does not record the key: one that is tested here but never read is still reported by Finish.
bool JsonFields::Has(std::string_view key) const {
    return isObject_ && j_.contains(key);
}

// The pointer leads into the caller's document. An explicit null counts as present, so Number
// reports "expected a number, got null" for it.
const nlohmann::json* JsonFields::Get(std::string_view key) {
    if (!isObject_) return nullptr;
    auto it = j_.find(key);
    if (it == j_.end()) return nullptr;
    // Recorded before the caller checks the type, so a known key with a wrong value is not
    // reported as unknown too.
    seen_.emplace(key);
    return &*it;
}

static std::string Range(double min, double max) {
    std::ostringstream s;
    s << min << ".." << max;
    return s.str();
}

double JsonFields::Number(std::string_view key, double fallback, double min, double max) {
    const nlohmann::json* v = Get(key);
    if (!v) return fallback;
    if (!v->is_number()) {
        problems_.Add(PathOf(key), "expected a number, got " + DescribeJson(*v));
        return fallback;
    }
    double d = v->get<double>();
    // NaN compares false with both bounds, hence the separate finite test. Values out of range are
    // not clamped: 1.5 in 0..1 gives the fallback.
    if (!std::isfinite(d) || d < min || d > max) {
        problems_.Add(PathOf(key), "expected a number in " + Range(min, max) + ", got " + v->dump());
        return fallback;
    }
    return d;
}

int JsonFields::Int(std::string_view key, int fallback, int min, int max) {
    const nlohmann::json* v = Get(key);
    if (!v) return fallback;
    // Goes by how the number is written: 3 passes, 3.0 is stored as floating point and is refused.
    if (!v->is_number_integer()) {
        problems_.Add(PathOf(key), "expected a whole number, got " + DescribeJson(*v));
        return fallback;
    }
    // Read wide so that the range is tested before narrowing: 4294967296 is compared with max as
    // it is, while an int could have turned it into 0.
    long long i = v->get<long long>();
    if (i < min || i > max) {
        problems_.Add(PathOf(key), "expected a whole number in " + Range(min, max) + ", got " + v->dump());
        return fallback;
    }
    return static_cast<int>(i);
}

bool JsonFields::Bool(std::string_view key, bool fallback) {
    const nlohmann::json* v = Get(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        problems_.Add(PathOf(key), "expected true or false, got " + DescribeJson(*v));
        return fallback;
    }
    return v->get<bool>();
}

std::string JsonFields::String(std::string_view key, std::string fallback) {
    const nlohmann::json* v = Get(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        problems_.Add(PathOf(key), "expected a text, got " + DescribeJson(*v));
        return fallback;
    }
    return v->get<std::string>();
}

// Checks the keys of this object only, not those of nested ones. Keys that start with "$" or "//"
// are let through, which leaves room for notes in the data.
void JsonFields::Finish() {
    if (!isObject_) return;
    for (auto it = j_.begin(); it != j_.end(); ++it) {
        const std::string& k = it.key();
        if (k.starts_with("$") || k.starts_with("//") || seen_.count(k)) continue;
        problems_.Add(PathOf(k), "unknown key '" + k + "'");
    }
}

}  // namespace eng
