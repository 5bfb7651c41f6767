#pragma once
// JSON files without exceptions (the browser build runs with them off): a malformed file gives
// an error with line and column instead.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

/// Parses `text`; on failure returns false and sets `error` ("line 3, column 7: ...").
bool ParseJson(const std::string& text, nlohmann::json& out, std::string& error);
bool ParseJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

}  // namespace eng
