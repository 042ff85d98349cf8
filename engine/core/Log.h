#pragma once
// Three-level log used by engine and game. The texts are the game's own and are checked by tests
// through LogCapture, so callers pass finished strings and nothing decorates them. No formatting
// library here: this header is in most of the program.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view msg);
void Warning(std::string_view msg);
void Error(std::string_view msg);
void Write(LogLevel level, std::string_view msg);

// Sends the log to stderr (default on) and, optionally, to a file.
void ToStderr(bool on);
bool ToFile(const std::string& path);
// Drops everything below the given level from the outputs (captures still see all).
void SetMinimumLevel(LogLevel level);
}  // namespace Log

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Collects every line logged while it is alive (tests read logs through this, not stdout).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    bool Contains(LogLevel level, std::string_view text) const;
    bool Contains(std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    // Index of the first entry equal to text at or after `from`, or -1.
    int IndexOf(std::string_view text, int from = 0) const;
    void Clear();

    void Push(LogLevel level, std::string_view text);

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace eng
