// sort: the line sorter that the Windows build ships as sort.exe, the stand-in for the
// system's SORT command where there is none (Wine has none). Reads standard input and writes
// its lines to standard output in ascending byte order. A line ends at LF; a CR before the LF
// stays part of the line, so CR LF lines come out as they went in. A last line without a
// line end gets an LF. Windows only: standard input and output are switched to binary mode.
// Ctrl+C and Ctrl+Break end it with STATUS_CONTROL_C_EXIT, as Windows ends a program they
// reach, so that the program that started the sort sees why it ended (Wine's own default
// ends it with 0, as though it had sorted everything).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

BOOL WINAPI end_as_stopped(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

bool bytes_less(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::vector<std::string> read_lines(std::FILE* in) {
  std::string all;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) all.append(chunk, n);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = std::min(all.find('\n', start), all.size());
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

int main() {
  ::SetConsoleCtrlHandler(end_as_stopped, TRUE);
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> lines = read_lines(stdin);
  std::sort(lines.begin(), lines.end(), bytes_less);
  for (const std::string& line : lines) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
