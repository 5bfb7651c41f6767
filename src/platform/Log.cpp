/*
 * Sends log lines to the sink if one is set, otherwise to stderr with a level prefix. Level, sink
 * and the keys already seen are shared by the whole process.
 */
#include "platform/Log.h"

#include <cstdio>
#include <set>

namespace eng {
namespace {
LogLevel gLevel = LogLevel::Info;
Log::Sink gSink;
// A local static is built on first use, so the set is ready even for a call made during static
// initialisation.
std::set<std::string, std::less<>>& Seen() {
    static std::set<std::string, std::less<>> seen;
    return seen;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        default:
            return "";
    }
}
}  // namespace

void Log::SetLevel(LogLevel level) {
    gLevel = level;
}
LogLevel Log::Level() {
    return gLevel;
}
void Log::SetSink(Sink sink) {
    gSink = std::move(sink);
}

// The sink gets the bare text, without prefix or newline. Level Off lies above Error, so it drops
// messages of all the named levels.
void Log::Write(LogLevel level, std::string_view text) {
    if (level < gLevel) return;
    if (gSink) {
        gSink(level, text);
        return;
    }
    // A string_view need not end in a zero byte, so the length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

// The insert itself is the test. Once calls this before the level check, so a message dropped for
// its level still uses up its key.
bool Log::FirstTime(std::string_view key) {
    return Seen().emplace(key).second;
}

}  // namespace eng
