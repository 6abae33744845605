// Fuzz target for the console screen: the first two bytes give the screen's columns and
// rows, the rest is script output, cut into texts at every NUL (as separate print calls).
// After every text the cursor must lie on the screen, no row may lie below it, and the
// segments of a row must be ordered, non-empty and apart. A crash or a broken rule is a
// finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "script_console/console_screen.h"

namespace {

class NullSink : public ConsoleSink {
 public:
  void InvalidateCells(int, int, int) override {}
  void InvalidateAll() override {}
  void RepaintNow() override {}
  void TakeFocus() override {}
};

void Check(const ConsoleScreen& screen) {
  if (screen.CursorRow() < 0 || screen.CursorRow() >= screen.Rows()) std::abort();
  if (screen.CursorColumn() < 0 || screen.CursorColumn() > screen.Columns()) std::abort();
  if (screen.LineCount() > screen.Rows()) std::abort();
  for (int row = 0; row < screen.LineCount(); ++row) {
    int end = 0;
    for (const ConsoleScreen::Segment& segment : screen.LineAt(row)) {
      if (segment.text.empty() || segment.column < end) std::abort();
      end = segment.column + static_cast<int>(segment.text.size());
      if (end > screen.Columns()) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  NullSink sink;
  ConsoleScreen screen(sink);
  screen.SetSize(data[0] % 200, data[1] % 100);
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  while (!rest.empty()) {
    std::size_t cut = rest.find('\0');
    screen.WriteText(rest.substr(0, cut));
    Check(screen);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return 0;
}
