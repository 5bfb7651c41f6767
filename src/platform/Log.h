#pragma once
// One line per event, to stderr (or a sink set by tests). Keep the frame loop quiet:
// anything that can repeat every frame goes through LogOnce.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view line)>;

    static void SetLevel(LogLevel level);
    static LogLevel Level();
    /// Replaces the output (nullptr restores stderr). Tests use it to read what was logged.
    static void SetSink(Sink sink);
    static void Write(LogLevel level, std::string_view text);

    template <class... A>
    static void Debug(const A&... a) {
        Emit(LogLevel::Debug, a...);
    }
    template <class... A>
    static void Info(const A&... a) {
        Emit(LogLevel::Info, a...);
    }
    template <class... A>
    static void Warn(const A&... a) {
        Emit(LogLevel::Warning, a...);
    }
    template <class... A>
    static void Error(const A&... a) {
        Emit(LogLevel::Error, a...);
    }

    /// Logs `key`'s message only the first time the key is seen in this process.
    template <class... A>
    static void Once(LogLevel level, std::string_view key, const A&... a) {
        if (FirstTime(key)) Emit(level, a...);
    }

private:
    static bool FirstTime(std::string_view key);
    template <class... A>
    static void Emit(LogLevel level, const A&... a) {
        if (level < Level()) return;
        std::ostringstream s;
        (s << ... << a);
        Write(level, s.str());
    }
};

}  // namespace eng
