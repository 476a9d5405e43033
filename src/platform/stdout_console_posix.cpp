#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "console/screen.h"
#include "platform/cp437_conversion.h"
#include "platform/stdout_console.h"
#include "platform/stream_write_posix.h"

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

/// UTF-8 glyphs when the user's character set is UTF-8, "?" otherwise. The locale is read
/// from the environment into a private object, so the process's own locale stays as it is.
GlyphMode glyph_mode() {
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return GlyphMode::kAscii;
  std::string_view codeset = ::nl_langinfo_l(CODESET, locale);
  bool utf8 = codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
  ::freelocale(locale);
  return utf8 ? GlyphMode::kUtf8 : GlyphMode::kAscii;
}

/// Standard output with a buffer. The first write that fails for good (not an interruption,
/// nor a non-blocking output that is full for the moment) ends all output for the run;
/// what was not written is dropped.
class Output {
 public:
  std::string& buffer() { return buffer_; }
  void flush_if_full() {
    if (buffer_.size() > kBufferLimit) flush();
  }
  void flush() {
    // A console that went away: the run carries on as if shown.
    if (!dead_ && !write_whole(kFd, buffer_)) dead_ = true;
    buffer_.clear();
  }

 private:
  std::string buffer_;
  bool dead_ = false;
};

/// A terminal: items wrap, control bytes act, other bytes show as glyphs; each line is
/// handed to the terminal at its end.
class TerminalConsole : public Console {
 public:
  TerminalConsole() : screen_(terminal_width(), glyph_mode(), system_cp437_glyphs()) {}
  ~TerminalConsole() override { out_.flush(); }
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
  Output out_;
};

/// A pipe or a file: bytes unchanged, "\n" after each line, no clear.
class StreamConsole : public Console {
 public:
  ~StreamConsole() override { out_.flush(); }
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
  Output out_;
};

}  // namespace

std::unique_ptr<Console> make_stdout_console() {
  if (::isatty(kFd)) return std::make_unique<TerminalConsole>();
  return std::make_unique<StreamConsole>();
}

}  // namespace quorvane
