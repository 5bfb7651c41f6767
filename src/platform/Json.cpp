#include "platform/Json.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/Timings.h"

namespace eng {

namespace {
// The library's own DOM builder, told not to throw; it reports the failure position to us. It
// also refuses what the library takes silently: a key twice in one object (the later one would
// win without a word) and nesting deep enough to overflow the stack in code that walks the tree.
class Sax : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

public:
    Sax(nlohmann::json& out, const std::string& text) : Base(out, false), text_(text) {}
    std::string error;

    bool null() { return Element() && Base::null(); }
    bool boolean(bool v) { return Element() && Base::boolean(v); }
    bool number_integer(number_integer_t v) { return Element() && Base::number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Element() && Base::number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return Element() && Base::number_float(v, s); }
    bool string(string_t& v) { return Element() && Base::string(v); }
    bool binary(binary_t& v) { return Element() && Base::binary(v); }
    bool start_object(std::size_t n) { return Open(false) && Base::start_object(n); }
    bool start_array(std::size_t n) { return Open(true) && Base::start_array(n); }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    bool key(string_t& k) {
        Level& l = open_[depth_ - 1];
        // Most objects hold a handful of keys: a look along them beats a tree of copies, and a
        // large one (a save file's) gets the tree, so no file makes this quadratic.
        constexpr std::size_t kLookAlong = 32;
        bool twice = false;
        if (l.keys.size() < kLookAlong) {
            twice = std::find(l.keys.begin(), l.keys.end(), k) != l.keys.end();
        } else {
            if (l.many.empty()) l.many.insert(l.keys.begin(), l.keys.end());
            twice = !l.many.insert(k).second;
        }
        l.keys.push_back(k);  // before the path is told, which ends with it
        if (twice)
            return Fail(Path() + ": the key " + nlohmann::json(k).dump() + " comes twice in one object");
        return Base::key(k);
    }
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
        return Fail("line " + std::to_string(line) + ", column " + std::to_string(col) +
                    ": malformed JSON near '" + last.substr(0, 40) + "'");
    }

private:
    struct Level {
        bool array = false;
        std::size_t count = 0;          // elements begun so far (arrays)
        std::vector<std::string> keys;  // in order, the latest last (objects)
        std::set<std::string> many;     // the same, once there are many
    };
    const std::string& text_;
    // Levels are kept when closed, so a sibling reuses their room instead of allocating anew.
    std::vector<Level> open_;
    std::size_t depth_ = 0;

    std::string Path() const {
        std::string p;
        for (std::size_t i = 0; i < depth_; ++i) {
            const Level& l = open_[i];
            p += "/" + (l.array          ? std::to_string(l.count - 1)
                        : l.keys.empty() ? std::string()
                                         : l.keys.back());
        }
        return p;
    }
    bool Element() {
        if (depth_ > 0 && open_[depth_ - 1].array) ++open_[depth_ - 1].count;
        return true;
    }
    bool Open(bool array) {
        Element();
        if (depth_ >= kMaxJsonDepth)
            return Fail(Path() + ": nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
        if (depth_ == open_.size()) open_.emplace_back();
        Level& l = open_[depth_++];
        l.array = array;
        l.count = 0;
        l.keys.clear();
        l.many.clear();
        return true;
    }
    bool Fail(std::string what) {
        if (error.empty()) error = std::move(what);
        return false;
    }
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
    timings::Scope timing("json parse");
    return ParseJson(ss.str(), out, error);
}

}  // namespace eng
