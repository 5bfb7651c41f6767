/*
 * Converts a save record to JSON text and back. Write turns each member into text and pairs it
 * with the name at the same place in the member table. Read parses the text into a tree through
 * JsonBuilder, checks that the field names match the table exactly, and lets JsonRecord move each
 * value into the record with its type checked. Both reading steps keep the first error and stop
 * there. List capacities travel in an optional extra object, listCapacity. The rules that
 * SaveAndLoad::Repair enforces are not applied to what is read.
 */
#include "core/SaveRecordJson.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/FloatChars.h"

namespace {

using Json = nlohmann::ordered_json;

const auto& kRecordFields = kSaveRecordMembers;
const auto& kChallengeFields = kChallengeMembers;
// Write picks these names by the index of its own array of lists, so the two must keep the same
// order. Read uses them as the names allowed inside listCapacity.
const char* const kListFields[] = {"remainingEasyChallenges", "remainingMediumChallenges",
                                   "remainingHardChallenges", "ownedAbilities"};

// Shortest digits that read back as the same Single, laid out as ECMAScript prints numbers.
std::string FloatText(float f) {
    // JSON has no number for these values, so they become quoted strings, which JsonRecord::Float
    // accepts.
    if (std::isnan(f)) return "\"NaN\"";
    if (std::isinf(f)) return f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    if (f == 0) return std::signbit(f) ? "-0" : "0";
    char buf[64];
    auto r = eng::FloatToCharsScientific(buf, buf + sizeof buf, f);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    bool neg = s[0] == '-';
    if (neg) s.remove_prefix(1);
    std::size_t e = s.find('e');
    // Collects the digits without their point: 12.5, given as 1.25e+01, leaves 125.
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exp10 = 0;
    std::string_view es = s.substr(e + 1);
    // from_chars accepts a minus sign but no plus sign.
    if (!es.empty() && es[0] == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exp10);
    // n is the place of the decimal point counted from the first digit, k the number of digits.
    // For 12.5 the exponent 1 gives n = 2 and k = 3, so the point goes after the second digit.
    int n = exp10 + 1, k = static_cast<int>(digits.size());
    std::string out;
    // Whole numbers: 1500 has digits 15, n = 4 and k = 2, so two zeros are appended.
    if (k <= n && n <= 21) {
        out = digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out =
            digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // 0.0025 has digits 25 and n = -2, so two zeros go between the point and the digits.
        out = "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        // Very large and very small values take the exponent form: 1e21 has n = 22 and prints as
        // 1e+21, while 1e-7 has n = -6 and prints as 1e-7.
        out = digits.substr(0, 1) + (k > 1 ? "." + digits.substr(1) : "") + "e" + (n - 1 >= 0 ? "+" : "-") +
              std::to_string(std::abs(n - 1));
    }
    return neg ? "-" + out : out;
}

std::string Quote(std::string_view v) {
    std::string out = "\"";
    for (char ch : v) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character would be negative and
        // count as below 0x20. As unsigned they reach the last branch and are copied unchanged.
        auto c = static_cast<unsigned char>(ch);
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20) {
            // The escape is six characters plus the terminator, so 8 bytes are enough.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

template <class Seq, class F>
std::string ListText(const Seq& values, F text) {
    std::string out = "[";
    // A length above 1 means that something already follows the bracket, so the first value gets
    // no separator: {4, 7} gives [4, 7] and an empty list gives [].
    for (const auto& v : values) out += (out.size() > 1 ? ", " : "") + text(v);
    return out + "]";
}

std::string IntText(std::int32_t v) {
    return std::to_string(v);
}
std::string BoolText(bool v) {
    return v ? "true" : "false";
}

std::string ChallengeText(const Challenge& c) {
    return "{\"challengeDifficulty\": " + IntText(c.challengeDifficulty) +
           ", \"challengeNumber\": " + IntText(c.challengeNumber) +
           ", \"challengeData\": " + IntText(c.challengeData) + ", \"goalData\": " + IntText(c.goalData) +
           ", \"challengeText\": " + Quote(c.challengeText) + ", \"isOneRun\": " + BoolText(c.isOneRun) +
           ", \"isCompleted\": " + BoolText(c.isCompleted) + "}";
}

// Builds the document keeping each float's source text exact: a float field parsed straight to
// Single, not through double (which can round twice).
class JsonBuilder : public nlohmann::json_sax<Json> {
public:
    Json root;
    std::string error;

    bool null() override { return Put(nullptr); }
    bool boolean(bool v) override { return Put(v); }
    bool number_integer(number_integer_t v) override { return Put(v); }
    bool number_unsigned(number_unsigned_t v) override { return Put(v); }
    bool number_float(number_float_t, const string_t& text) override {
        float f = 0;
        auto r = eng::FloatFromChars(text.data(), text.data() + text.size(), f);
        // The error code alone does not tell too large from too small, so the text is parsed again
        // as a double: 1e39 is refused, while 1e-50 goes on and becomes 0.
        if (r.ec == std::errc::result_out_of_range) {
            double d = std::strtod(text.c_str(), nullptr);  // underflow reads as (almost) zero
            if (!std::isfinite(d) || std::fabs(d) > 3.5e38)
                return Fail("number " + text + " is too large for a Single");
            f = static_cast<float>(d);
        }
        // The tree stores doubles, and a double holds any Single exactly, so the cast back in
        // JsonRecord::Float returns the same f.
        return Put(static_cast<double>(f));
    }
    bool string(string_t& v) override { return Put(v); }
    bool binary(binary_t&) override { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& k) override {
        // Without this test a repeated key would silently replace the earlier value in Insert.
        if (stack_.back()->contains(k)) return Fail("duplicate key \"" + k + "\"");
        key_ = k;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        return Fail(e.what());
    }

private:
    // The containers still open, outermost first, as pointers into the tree under root. They stay
    // valid because a container gets no new element while one of its children is open, and Close
    // drops the child's pointer before the parent can grow.
    std::vector<Json*> stack_;
    // One name serves all levels: Open inserts the child under it before the child's own keys
    // overwrite it.
    std::string key_;

    bool Fail(std::string what) {
        // Keeps the first error; the false result makes the parser stop.
        if (error.empty()) error = std::move(what);
        return false;
    }
    Json* Insert(Json v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        top[key_] = std::move(v);
        return &top[key_];
    }
    bool Put(Json v) {
        Insert(std::move(v));
        return true;
    }
    bool Open(Json v) {
        // The size is tested before the push, so 65 levels can be open at once and the 66th is
        // refused.
        if (stack_.size() > 64) return Fail("nesting too deep");
        stack_.push_back(Insert(std::move(v)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }
};

// Moves values from the parsed tree into the record's types. A method that fails notes the first
// error with its path, such as challenges[1].goalData, and returns false, so callers can chain
// calls with && and skip the rest.
class JsonRecord {
public:
    std::string error;

    bool Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    bool Int(const Json& v, const std::string& where, std::int32_t& out) {
        // A number written with a point, such as 5.0, is not an integer here and is refused.
        if (v.is_number_integer()) {
            auto x = v.get<std::int64_t>();
            // A value above the signed 64-bit range would turn negative in the conversion above:
            // 18446744073709551615 would read as -1 and be accepted. INT64_MAX makes the range
            // check refuse it.
            if (v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX) x = INT64_MAX;
            if (x >= INT32_MIN && x <= INT32_MAX) {
                out = static_cast<std::int32_t>(x);
                return true;
            }
        }
        return Fail(where, "expected a 32-bit integer");
    }
    bool Float(const Json& v, const std::string& where, float& out) {
        // Unsigned values come first, because is_number_integer is true for them too and the
        // largest would come out negative. FloatText prints 1500 without a point, so a float field
        // can arrive as an integer.
        if (v.is_number_unsigned()) return out = static_cast<float>(v.get<std::uint64_t>()), true;
        if (v.is_number_integer()) return out = static_cast<float>(v.get<std::int64_t>()), true;
        if (v.is_number_float())
            return out = static_cast<float>(v.get<double>()), true;  // exact: see JsonBuilder
        if (v == "NaN") return out = std::numeric_limits<float>::quiet_NaN(), true;
        if (v == "Infinity") return out = std::numeric_limits<float>::infinity(), true;
        if (v == "-Infinity") return out = -std::numeric_limits<float>::infinity(), true;
        return Fail(where, "expected a number");
    }
    bool Bool(const Json& v, const std::string& where, bool& out) {
        if (!v.is_boolean()) return Fail(where, "expected true or false");
        out = v.get<bool>();
        return true;
    }
    // Reads the elements through a pointer to one of this class's methods, so one loop serves
    // integers, floats and challenges. When an element fails, out keeps those read before it.
    template <class T, class F>
    bool Array(const Json& v, const std::string& where, std::vector<T>& out, F one) {
        if (!v.is_array()) return Fail(where, "expected an array");
        out.clear();
        for (std::size_t k = 0; k < v.size(); ++k) {
            T x{};
            if (!(this->*one)(v[k], where + "[" + std::to_string(k) + "]", x)) return false;
            out.push_back(x);
        }
        return true;
    }
    bool OneChallenge(const Json& v, const std::string& where, Challenge& c) {
        if (!v.is_object()) return Fail(where, "expected an object");
        // This loop refuses unknown names and the next one missing names, so the object has
        // exactly the table's fields. The lookups below need that, since operator[] on a const
        // object requires an existing key.
        for (const auto& [k, unused] : v.items())
            if (std::find(std::begin(kChallengeFields), std::end(kChallengeFields), k) ==
                std::end(kChallengeFields))
                return Fail(where, "unknown field \"" + k + "\"");
        for (const char* f : kChallengeFields)
            if (!v.contains(f)) return Fail(where, std::string("missing field \"") + f + "\"");
        const Json& text = v["challengeText"];
        if (!text.is_string() && !text.is_null()) return Fail(where + ".challengeText", "expected a string");
        c.challengeText = text.is_null() ? "" : text.get<std::string>();  // the game reads null as empty
        return Int(v["challengeDifficulty"], where + ".challengeDifficulty", c.challengeDifficulty) &&
               Int(v["challengeNumber"], where + ".challengeNumber", c.challengeNumber) &&
               Int(v["challengeData"], where + ".challengeData", c.challengeData) &&
               Int(v["goalData"], where + ".goalData", c.goalData) &&
               Bool(v["isOneRun"], where + ".isOneRun", c.isOneRun) &&
               Bool(v["isCompleted"], where + ".isCompleted", c.isCompleted);
    }
    // Reads the numbers, then the capacity, which defaults to the count when none was stored.
    // Write leaves a capacity out in just that case.
    bool List(const Json& v, const std::string& where, const Json* capacity, IntList& out) {
        std::vector<std::int32_t> values;
        if (!Array(v, where, values, &JsonRecord::Int)) return false;
        std::int32_t cap = static_cast<std::int32_t>(values.size());
        if (capacity && !Int(*capacity, "listCapacity." + where, cap)) return false;
        // Three numbers with a capacity of 2 are refused. Negative capacities fail here too, since
        // the count is at least 0.
        if (cap < static_cast<std::int32_t>(values.size())) return Fail(where, "listCapacity below count");
        out = IntList(std::move(values), static_cast<std::size_t>(cap));
        return true;
    }
};

}  // namespace

std::string SaveRecordJson::Write(const SerializableData& d) {
    auto floats = [](float f) { return FloatText(f); };
    // Entry k is printed under name k of the member table, so both need the same order and a new
    // member needs a place in each. The empty text at index 12 is held for the challenges, which
    // are built below over several lines.
    std::vector<std::string> lines = {IntText(d.version),
                                      IntText(d.highScoreKill),
                                      FloatText(d.highScoreTime),
                                      FloatText(d.sumTime),
                                      IntText(d.gameNumber),
                                      IntText(d.killSum),
                                      ListText(d.killSpecificEnemies, IntText),
                                      ListText(d.damageFromEnemies, floats),
                                      BoolText(d.isMusicMuted),
                                      BoolText(d.isSoundMuted),
                                      IntText(d.activeAbility),
                                      BoolText(d.isFirstPlay),
                                      "",
                                      ListText(d.remainingEasyChallenges, IntText),
                                      ListText(d.remainingMediumChallenges, IntText),
                                      ListText(d.remainingHardChallenges, IntText),
                                      IntText(d.stars),
                                      ListText(d.ownedAbilities, IntText),
                                      IntText(d.exp),
                                      IntText(d.level),
                                      IntText(d.totalStars),
                                      IntText(d.comboSum),
                                      IntText(d.biggestCombo),
                                      IntText(d.completedChallengesSum)};
    if (d.challenges.empty()) {
        lines[12] = "[]";
    } else {
        lines[12] = "[\n";
        for (std::size_t k = 0; k < d.challenges.size(); ++k)
            lines[12] +=
                "    " + ChallengeText(d.challenges[k]) + (k + 1 < d.challenges.size() ? ",\n" : "\n");
        lines[12] += "  ]";
    }
    std::string out = "{\n";
    for (std::size_t k = 0; k < lines.size(); ++k)
        out += "  " + Quote(kRecordFields[k]) + ": " + lines[k] + (k + 1 < lines.size() ? ",\n" : "");
    std::string caps;
    const IntList* lists[] = {&d.remainingEasyChallenges, &d.remainingMediumChallenges,
                              &d.remainingHardChallenges, &d.ownedAbilities};
    // Only a capacity that differs from the count is written: a pool with 3 numbers left and a
    // capacity of 26 is listed, one with all 26 is not.
    for (std::size_t k = 0; k < 4; ++k)
        if (lists[k]->capacity() != lists[k]->size())
            caps += (caps.empty() ? "" : ", ") + Quote(kListFields[k]) + ": " +
                    std::to_string(lists[k]->capacity());
    if (!caps.empty()) out += ",\n  \"listCapacity\": {" + caps + "}";
    return out + "\n}\n";
}

nrbf::Result<SerializableData> SaveRecordJson::Read(std::string_view text) {
    JsonBuilder b;
    // sax_parse also fails when more text follows the first value, so the input must be one
    // complete document.
    if (!Json::sax_parse(text, &b) || !b.error.empty())
        return nrbf::Error{"bad JSON: " + (b.error.empty() ? std::string("cannot parse") : b.error)};
    const Json& o = b.root;
    if (!o.is_object()) return nrbf::Error{"top level must be an object"};
    const Json* caps = o.contains("listCapacity") ? &o["listCapacity"] : nullptr;
    if (caps && !caps->is_object()) return nrbf::Error{"listCapacity must be an object"};
    if (caps)
        for (const auto& [k, unused] : caps->items())
            if (std::find(std::begin(kListFields), std::end(kListFields), k) == std::end(kListFields))
                return nrbf::Error{"listCapacity: \"" + k + "\" is not a list"};
    // Names are checked in both directions before the fields are read, so a misspelt one is
    // reported by name and the const lookups below find their keys.
    for (const auto& [k, unused] : o.items())
        if (k != "listCapacity" &&
            std::find(std::begin(kRecordFields), std::end(kRecordFields), k) == std::end(kRecordFields))
            return nrbf::Error{"unknown field \"" + k + "\""};
    for (const char* f : kRecordFields)
        if (!o.contains(f)) return nrbf::Error{std::string("missing field \"") + f + "\""};

    SerializableData d;
    JsonRecord r;
    // A null result tells List that no capacity was stored.
    auto cap = [&](const char* list) -> const Json* {
        return caps && caps->contains(list) ? &(*caps)[list] : nullptr;
    };
    // The chain stops at the first failure, so the error names the first bad field in this order,
    // and a partly filled record is not returned.
    bool ok =
        r.Int(o["version"], "version", d.version) &&
        r.Int(o["highScoreKill"], "highScoreKill", d.highScoreKill) &&
        r.Float(o["highScoreTime"], "highScoreTime", d.highScoreTime) &&
        r.Float(o["sumTime"], "sumTime", d.sumTime) && r.Int(o["gameNumber"], "gameNumber", d.gameNumber) &&
        r.Int(o["killSum"], "killSum", d.killSum) &&
        r.Array(o["killSpecificEnemies"], "killSpecificEnemies", d.killSpecificEnemies, &JsonRecord::Int) &&
        r.Array(o["damageFromEnemies"], "damageFromEnemies", d.damageFromEnemies, &JsonRecord::Float) &&
        r.Bool(o["isMusicMuted"], "isMusicMuted", d.isMusicMuted) &&
        r.Bool(o["isSoundMuted"], "isSoundMuted", d.isSoundMuted) &&
        r.Int(o["activeAbility"], "activeAbility", d.activeAbility) &&
        r.Bool(o["isFirstPlay"], "isFirstPlay", d.isFirstPlay) &&
        r.Array(o["challenges"], "challenges", d.challenges, &JsonRecord::OneChallenge) &&
        r.List(o["remainingEasyChallenges"], "remainingEasyChallenges", cap("remainingEasyChallenges"),
               d.remainingEasyChallenges) &&
        r.List(o["remainingMediumChallenges"], "remainingMediumChallenges", cap("remainingMediumChallenges"),
               d.remainingMediumChallenges) &&
        r.List(o["remainingHardChallenges"], "remainingHardChallenges", cap("remainingHardChallenges"),
               d.remainingHardChallenges) &&
        r.Int(o["stars"], "stars", d.stars) &&
        r.List(o["ownedAbilities"], "ownedAbilities", cap("ownedAbilities"), d.ownedAbilities) &&
        r.Int(o["exp"], "exp", d.exp) && r.Int(o["level"], "level", d.level) &&
        r.Int(o["totalStars"], "totalStars", d.totalStars) && r.Int(o["comboSum"], "comboSum", d.comboSum) &&
        r.Int(o["biggestCombo"], "biggestCombo", d.biggestCombo) &&
        r.Int(o["completedChallengesSum"], "completedChallengesSum", d.completedChallengesSum);
    if (!ok) return nrbf::Error{r.error};
    return d;
}
