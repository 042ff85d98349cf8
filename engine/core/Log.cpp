/*
 * Routes log lines to the registered captures and to an spdlog logger that writes to stderr, a
 * file, both or neither. One shared LogState holds the sinks, captures and minimum level, and its
 * mutex is held while they are used. Write passes a line to the captures first and only then
 * applies the minimum level, so captures see lines the outputs drop. Changing an output rebuilds
 * the logger.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> stderrSink;
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> fileSink;
    std::vector<LogCapture*> captures;
    LogLevel minimum = LogLevel::Info;
    bool toStderr = true;

    LogState() { Rebuild(); }

    // Makes a new logger from the sinks now wanted. Sink objects are reused, so switching stderr
    // off and on does not reopen the file.
    void Rebuild() {
        std::vector<spdlog::sink_ptr> sinks;
        if (toStderr) {
            if (!stderrSink) stderrSink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
            sinks.push_back(stderrSink);
        }
        if (fileSink) sinks.push_back(fileSink);
        logger = std::make_shared<spdlog::logger>("idle-resort", sinks.begin(), sinks.end());
        logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        // Lets everything through, since Write has already applied the minimum level.
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::info);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view msg) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (LogCapture* c : s.captures) c->Push(level, msg);
    // The text goes in as an argument of "{}", so braces inside it are printed as they are and not
    // read as a format.
    if (static_cast<int>(level) >= static_cast<int>(s.minimum)) s.logger->log(ToSpd(level), "{}", msg);
}

void Info(std::string_view msg) {
    Write(LogLevel::Info, msg);
}
void Warning(std::string_view msg) {
    Write(LogLevel::Warning, msg);
}
void Error(std::string_view msg) {
    Write(LogLevel::Error, msg);
}

void ToStderr(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
    s.Rebuild();
}

bool ToFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    try {
        // Truncates an existing file. If opening throws, the assignment never happens and the
        // previous file sink stays in use.
        s.fileSink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
    s.Rebuild();
    return true;
}

void SetMinimumLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.minimum = level;
}

}  // namespace Log

LogCapture::LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = State();
    // Waits for a running Write, so no line is pushed into this capture once it is unregistered.
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Push(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(text)});
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return Count(level, text) > 0;
}

bool LogCapture::Contains(std::string_view text) const {
    return IndexOf(text) >= 0;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    // Compares the whole text, not a substring: "Saved" does not count "Saved game".
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text == text;
    }));
}

int LogCapture::IndexOf(std::string_view text, int from) const {
    std::lock_guard lock(mutex_);
    // A negative from starts at 0. With entries a, b, a, looking for a from 1 returns 2, and from
    // 3 returns -1.
    for (int i = std::max(from, 0); i < static_cast<int>(entries_.size()); ++i)
        if (entries_[i].text == text) return i;
    return -1;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace eng
