#pragma once
// Reads hand-written JSON data (sound recipes, animation controllers) field by field, so each
// complaint names its JSON path and unknown keys (typos) are errors, not silently ignored.
// The first problem is kept; later reads go on harmlessly so loaders need no early returns.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

namespace eng {

/// Collects the first problem of a document as "PATH: message".
struct JsonProblems {
    std::string first;
    bool failed() const { return !first.empty(); }
    void Add(const std::string& path, const std::string& message) {
        if (first.empty()) first = (path.empty() ? std::string("/") : path) + ": " + message;
    }
};

/// A view of one JSON object. Every accessor marks its key as known; Finish() reports the rest.
class JsonFields {
public:
    JsonFields(const nlohmann::json& j, std::string path, JsonProblems& problems);

    const std::string& path() const { return path_; }
    std::string PathOf(std::string_view key) const { return path_ + "/" + std::string(key); }
    JsonProblems& problems() const { return problems_; }
    bool ok() const { return isObject_; }

    bool Has(std::string_view key) const;
    /// The raw value (nullptr when absent); marks the key as known.
    const nlohmann::json* Get(std::string_view key);
    /// A number within [min, max]; `fallback` when absent or wrong.
    double Number(std::string_view key, double fallback, double min, double max);
    int Int(std::string_view key, int fallback, int min, int max);
    bool Bool(std::string_view key, bool fallback);
    std::string String(std::string_view key, std::string fallback);
    /// Reports every key no accessor asked for.
    void Finish();

private:
    const nlohmann::json& j_;
    std::string path_;
    JsonProblems& problems_;
    bool isObject_;
    std::set<std::string, std::less<>> seen_;
};

/// "a number", "the text \"x\"", ... for messages.
std::string DescribeJson(const nlohmann::json& j);

}  // namespace eng
