#include "platform/Json.h"

#include <fstream>
#include <sstream>

namespace eng {

namespace {
// The library's own DOM builder, told not to throw; it reports the failure position to us.
class Sax : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    Sax(nlohmann::json& out, const std::string& text) : json_sax_dom_parser(out, false), text_(text) {}
    bool parse_error(std::size_t position, const std::string& last, const nlohmann::detail::exception&) {
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i + 1 < position && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        error = "line " + std::to_string(line) + ", column " + std::to_string(col) +
                ": malformed JSON near '" + last.substr(0, 40) + "'";
        return false;
    }
    std::string error;

private:
    const std::string& text_;
};
}  // namespace

bool ParseJson(const std::string& text, nlohmann::json& out, std::string& error) {
    out = nullptr;
    Sax sax(out, text);
    bool ok = nlohmann::json::sax_parse(text, &sax, nlohmann::json::input_format_t::json, false);
    if (!ok || !sax.error.empty()) {
        error = sax.error.empty() ? std::string("malformed JSON") : sax.error;
        out = nullptr;
        return false;
    }
    return true;
}

bool ParseJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJson(ss.str(), out, error);
}

}  // namespace eng
