#pragma once
// JSON files without exceptions (the browser build runs with them off): a malformed file gives
// an error with line and column instead. A key that comes twice in one object, or nesting past
// kMaxJsonDepth, is an error with its JSON path: nothing later has to guard its recursion.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

/// Objects and arrays open at once; a scene's object tree nests about two levels per object.
inline constexpr std::size_t kMaxJsonDepth = 200;

/// Parses `text`; on failure returns false and sets `error` ("line 3, column 7: ...").
bool ParseJson(const std::string& text, nlohmann::json& out, std::string& error);
bool ParseJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

}  // namespace eng
