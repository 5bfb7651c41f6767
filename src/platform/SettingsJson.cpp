// The JSON side of settings, kept out of Settings.h so that component files need only the JSON
// forward declarations.
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Settings.h"

namespace eng {

namespace jsonio {

bool IsNull(const nlohmann::json& j) {
    return j.is_null();
}

// The pointer leads into j itself, so it lasts only while j lives unchanged.
const std::string* Text(const nlohmann::json& j) {
    return j.get_ptr<const std::string*>();
}

bool ReadBool(const nlohmann::json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

bool ReadWhole(const nlohmann::json& j, long long& out) {
    // Parsed non-negative numbers are stored as unsigned and take this branch; one above 2^63 - 1
    // is refused rather than wrapped to a negative.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    out = j.get<long long>();
    return true;
}

bool ReadNumber(const nlohmann::json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

bool ListSize(const nlohmann::json& j, std::size_t& size) {
    if (!j.is_array()) return false;
    size = j.size();
    return true;
}

// No bounds check: i must be below the size ListSize gave.
const nlohmann::json& At(const nlohmann::json& list, std::size_t i) {
    return list[i];
}

void SetNull(nlohmann::json& out) {
    out = nullptr;
}
void SetBool(nlohmann::json& out, bool v) {
    out = v;
}
void SetWhole(nlohmann::json& out, long long v) {
    out = v;
}
void SetUnsigned(nlohmann::json& out, unsigned long long v) {
    out = v;
}
void SetNumber(nlohmann::json& out, double v) {
    out = v;
}
void SetText(nlohmann::json& out, std::string_view v) {
    out = std::string(v);
}
void SetList(nlohmann::json& out) {
    out = nlohmann::json::array();
}

// Fill the returned element before appending again, since growth of the list can move its
// elements.
nlohmann::json& Append(nlohmann::json& list) {
    list.push_back(nullptr);
    return list.back();
}

// A null object turns into a JSON object on first use, so a writer may start from an empty value.
nlohmann::json& Member(nlohmann::json& object, std::string_view key) {
    return object[std::string(key)];
}

}  // namespace jsonio

// A missing key returns before the path is touched, so the caller has nothing to undo. On success
// "/key" stays appended for error messages until the caller cuts the path back. The key is marked
// as seen before its value is checked, so a wrong type is not also reported as unknown.
const nlohmann::json* SettingsVisitor::Enter(std::string_view key) {
    if (!source_ || !source_->is_object()) return nullptr;
    auto it = source_->find(std::string(key));
    if (it == source_->end()) return nullptr;
    seen_.emplace(key);
    path_ += "/";
    path_ += key;
    return &*it;
}

void SettingsVisitor::FailExpected(const char* expected, const nlohmann::json& j) {
    Fail(std::string("expected ") + expected + ", got " + Describe(j));
}

}  // namespace eng
