#pragma once
// The engine's message log: every line goes to stderr and, once a log file is opened, to that file
// in the persistent directory ("skywright.log").
#include <string>
#include <string_view>

namespace sw {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

// Opens (appending) the log file; lines written before stay on stderr only.
void OpenFile(const std::string& path);
void CloseFile();
// Silences stderr (tests that check messages read them back through the capture below).
void SetEchoToStderr(bool echo);

// Keeps the last lines written, for tests and the debug overlay.
void StartCapture();
std::string StopCapture();
}  // namespace Log

}  // namespace sw
