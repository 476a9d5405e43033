// Windows: standard output is either a console window or something else (a pipe, a file).
// In a console window the screen is cleared, items wrap at the console's width and every byte
// outside 32-126 shows as its code page 437 glyph; the screen model's output (UTF-8 with
// virtual terminal sequences) reaches the console as UTF-16 through WriteConsoleW. Anywhere
// else the bytes pass unchanged with "\n" after each line, as on POSIX, so a captured list
// reads the same on both.
#define WIN32_LEAN_AND_MEAN
#include "platform/stdout_console.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "platform/cp437_conversion.h"
#include "platform/os_error.h"
#include "platform/win32/stream_write.h"

namespace quorvane {
namespace {

constexpr std::size_t kBufferLimit = std::size_t{1} << 16;
constexpr int kDefaultWidth = 80;
constexpr DWORD kConsoleChunk = DWORD{1} << 15;  // characters a WriteConsoleW call takes

/// The number of columns at which the console wraps; 80 when it does not say.
int console_width(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(console, &info) || info.dwSize.X <= 0) return kDefaultWidth;
  return info.dwSize.X;
}

/// The screen model's UTF-8 output as UTF-16 for WriteConsoleW, each line end as CR LF.
std::wstring console_text(std::string_view utf8) {
  std::string text;
  for (char c : utf8) {
    if (c == '\n') text += '\r';
    text += c;
  }
  int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

/// A console window in virtual terminal mode. Write errors are dropped.
class WindowsConsole : public Console {
 public:
  WindowsConsole(HANDLE console, DWORD mode)
      : console_(console),
        old_mode_(mode),
        screen_(console_width(console), GlyphMode::kUtf8, system_cp437_glyphs()) {
    // As a terminal behaves: a line filled to the last column wraps with the next character,
    // not at once, and a line feed is only a line feed (line ends are sent as CR LF). Consoles
    // that do not know the delayed wrap get the rest.
    DWORD terminal = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
                     ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    if (!::SetConsoleMode(console_, terminal | DISABLE_NEWLINE_AUTO_RETURN)) {
      ::SetConsoleMode(console_, terminal);
    }
  }
  ~WindowsConsole() override {
    flush();
    ::SetConsoleMode(console_, old_mode_);
  }
  void clear() override { screen_.clear(buffer_); }
  void item(std::string_view text) override {
    screen_.item(text, buffer_);
    if (buffer_.size() > kBufferLimit) flush();
  }
  void line_end() override {
    screen_.line_end(buffer_);
    flush();
    screen_.set_width(console_width(console_));  // follows a resized window from the next line on
  }
  void flush() override {
    if (buffer_.empty()) return;
    std::wstring wide = console_text(buffer_);
    buffer_.clear();
    for (std::size_t done = 0; done < wide.size();) {
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, kConsoleChunk));
      DWORD written = 0;
      if (!::WriteConsoleW(console_, wide.data() + done, chunk, &written, nullptr) ||
          written == 0) {
        return;  // the console went away: the run carries on as if shown
      }
      done += written;
    }
  }

 private:
  HANDLE console_;
  DWORD old_mode_;
  Screen screen_;
  std::string buffer_;
};

/// A pipe or a file: bytes unchanged, "\n" after each line, no clear. The first write error
/// ends all output for the run; one that is not a reader gone away (a closed pipe) is a
/// failure at Location::kWriteStandardOutput.
class StreamConsole : public Console {
 public:
  explicit StreamConsole(HANDLE out) : out_(out) {}
  ~StreamConsole() override { (void)write_buffer(); }
  void clear() override {}
  void item(std::string_view text) override {
    buffer_ += text;
    if (buffer_.size() > kBufferLimit) flush();
  }
  void line_end() override {
    buffer_ += '\n';
    if (buffer_.size() > kBufferLimit) flush();
  }
  void flush() override {
    DWORD error = write_buffer();
    if (error != ERROR_SUCCESS && error != ERROR_BROKEN_PIPE && error != ERROR_NO_DATA) {
      fail_os(static_cast<int>(error), Location::kWriteStandardOutput);
    }
  }

 private:
  // Writes and empties the buffer; the error of a write that failed, else ERROR_SUCCESS.
  DWORD write_buffer() {
    DWORD error = dead_ ? ERROR_SUCCESS : write_whole(out_, buffer_);
    if (error != ERROR_SUCCESS) dead_ = true;
    buffer_.clear();
    return error;
  }

  HANDLE out_;
  std::string buffer_;
  bool dead_ = false;
};

}  // namespace

std::unique_ptr<Console> make_stdout_console() {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE && ::GetConsoleMode(out, &mode)) {
    return std::make_unique<WindowsConsole>(out, mode);
  }
  return std::make_unique<StreamConsole>(out);
}

}  // namespace quorvane
