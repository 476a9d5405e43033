#include "platform/stdout_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "platform/cp437_conversion.h"
#include "platform/linux/locale.h"
#include "platform/linux/stream_write.h"
#include "platform/os_error.h"

namespace quorvane {
namespace {

constexpr int kFd = 1;
constexpr std::size_t kBufferLimit = std::size_t{1} << 16;
constexpr int kDefaultWidth = 80;

/// The terminal's width in cells; 80 when it does not say.
int terminal_width() {
  winsize size{};
  if (::ioctl(kFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultWidth;
  return size.ws_col;
}

/// UTF-8 glyphs when the user's character set is UTF-8, "?" otherwise.
GlyphMode glyph_mode() {
  return locale_is_utf8() ? GlyphMode::kUtf8 : GlyphMode::kAscii;
}

/// Standard output with a buffer. The first write that fails for good (not an interruption,
/// nor a non-blocking output that is full for the moment) ends all output for the run, and
/// is a failure at kWriteStandardOutput unless the reader went away: a closed pipe (EPIPE),
/// a terminal hung up (EIO on a terminal). A console that went away is written to as if it
/// were there; a list that a file or a device could not take is no complete list.
class Output {
 public:
  explicit Output(bool terminal) : terminal_(terminal) {}
  ~Output() { flush_quietly(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::string& buffer() { return buffer_; }
  void flush_if_full() {
    if (buffer_.size() > kBufferLimit) flush();
  }
  void flush() {
    int error = write_buffer();
    if (error != 0 && error != EPIPE && !(terminal_ && error == EIO)) {
      fail_os(error, Location::kWriteStandardOutput);
    }
  }
  /// As flush, the failure dropped (the process is ending).
  void flush_quietly() { (void)write_buffer(); }

 private:
  // Writes and empties the buffer; the errno of a write that failed for good, else 0.
  int write_buffer() {
    int error = 0;
    if (!dead_ && !buffer_.empty() && !write_whole(kFd, buffer_)) {
      error = errno;
      dead_ = true;
    }
    buffer_.clear();
    return error;
  }

  bool terminal_;
  std::string buffer_;
  bool dead_ = false;
};

/// A terminal: items wrap, control bytes act, other bytes show as glyphs; each line is
/// handed to the terminal at its end.
class TerminalConsole : public Console {
 public:
  TerminalConsole() : screen_(terminal_width(), glyph_mode(), system_cp437_glyphs()) {}
  void clear() override { screen_.clear(out_.buffer()); }
  void item(std::string_view text) override {
    screen_.item(text, out_.buffer());
    out_.flush_if_full();
  }
  void line_end() override {
    screen_.line_end(out_.buffer());
    out_.flush();
    screen_.set_width(terminal_width());  // follows a resized window from the next line on
  }
  void flush() override { out_.flush(); }

 private:
  Screen screen_;
  Output out_{true};
};

/// A pipe or a file: bytes unchanged, "\n" after each line, no clear.
class StreamConsole : public Console {
 public:
  void clear() override {}
  void item(std::string_view text) override {
    out_.buffer() += text;
    out_.flush_if_full();
  }
  void line_end() override {
    out_.buffer() += '\n';
    out_.flush_if_full();
  }
  void flush() override { out_.flush(); }

 private:
  Output out_{false};
};

}  // namespace

std::unique_ptr<Console> make_stdout_console() {
  if (::isatty(kFd)) return std::make_unique<TerminalConsole>();
  return std::make_unique<StreamConsole>();
}

}  // namespace quorvane
