// The console screen as a script's output meets it: rows, wrapping, overwriting,
// scrolling and escape sequences, on a small screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_console/console_screen.h"

namespace {

// Counts the full updates, repaints and focus requests and keeps the cell ranges in call order, so
// a test can tell a partial update from a full one. The screen holds only a reference to its sink,
// so the sink must be declared before the screen and outlive it.
class RecordingSink : public ConsoleSink {
 public:
  void InvalidateCells(int column, int row, int count) override {
    cells.push_back({column, row, count});
  }
  void InvalidateAll() override { ++all; }
  void RepaintNow() override { ++repaints; }
  void TakeFocus() override { ++focus; }

  struct Cells {
    int column, row, count;
  };
  std::vector<Cells> cells;
  int all = 0;
  int repaints = 0;
  int focus = 0;
};

// The rows of the screen as they show.
std::vector<std::string> Rows(const ConsoleScreen& screen) {
  // Empty rows at the end are cut off, so moving the cursor down without writing adds nothing to
  // the result. An empty row above text stays: a clear with the cursor in row 1 and then "x" gives
  // an empty row 0 and the "x" below it.
  std::vector<std::string> rows;
  for (int row = 0; row < screen.LineCount(); ++row) rows.push_back(screen.RowText(row));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// Sequences count from 1 and name the row first; the expected cursor counts from 0 and names the
// column first. So ESC[5;10H is expected as 9, 4. Positions off the screen differ by command: H
// with row 99 falls back to row 0, while B with 500 stops at row 24.
TEST(ConsoleScreen, TextLandsWhereTheTableSays) {
  const std::string eighty_five(85, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> rows;
    int column, row;  // the cursor afterwards
  } cases[] = {
      {"a word, CR LF and a word give two rows", "Hallo\r\nWelt", {"Hallo", "Welt"}, 4, 1},
      {"a lone line feed gives no row", "ab\ncd", {"abcd"}, 4, 0},
      {"a lone carriage return starts the next row", "ab\rcd", {"ab", "cd"}, 2, 1},
      {"85 characters on 80 columns give 80 and 5", eighty_five, {std::string(80, 'x'), "xxxxx"}, 5, 1},
      {"three letters over six digits leave the last three digits", "123456\x1b[1;1Habc", {"abc456"}, 3, 0},
      {"text inside a segment keeps both ends", "123456\x1b[1;3Hab", {"12ab56"}, 4, 0},
      {"text over two segments cuts both", "ab\x1b[1;5Hcd\x1b[1;2HXYZW", {"aXYZWd"}, 5, 0},
      {"ESC[2J clears", "abc\r\ndef\x1b[2Jx", {"", "   x"}, 4, 1},
      {"ESC[5;10H puts the cursor at row 4, column 9", "\x1b[5;10H", {}, 9, 4},
      {"blanks in a sequence are skipped", "\x1b[ 3 ; 2 H", {}, 1, 2},
      {"H outside the screen takes the first row or column", "\x1b[99;3H", {}, 2, 0},
      {"H reaches the last row and column", "\x1b[25;80H", {}, 79, 24},
      {"A and D stop at 0", "\x1b[3;3H\x1b[9A\x1b[9D", {}, 0, 0},
      {"B and C stop at the last row and column", "\x1b[500B\x1b[500C", {}, 79, 24},
      {"s and u save and restore", "ab\x1b[s\r\ncd\x1b[uX", {"abX", "cd"}, 3, 0},
      {"ESC = works as ESC [", "\x1b=2;2Hz", {"", " z"}, 2, 1},
      {"a lone ESC is an ordinary character", "a\x1b" "b", {"a\x1b" "b"}, 3, 0},
      {"an unknown final character drops only its sequence", "a\x1b[7;7Zb", {"ab"}, 2, 0},
      {"a sequence cut off by the end waits for the next text", "a\x1b[12;", {"a"}, 1, 0},
      {"more than eleven parameters are read and ignored", "\x1b[2;3;1;1;1;1;1;1;1;1;1;1;1;1;1Hq", {"", "  q"}, 3, 1},
      {"huge parameters stay on the screen", "\x1b[99999999999999999999B", {}, 0, 24},
  };
  for (const Case& c : cases) {
    // A failed EXPECT lets the loop go on, so the trace is what tells which case of the table a
    // message belongs to.
    SCOPED_TRACE(c.what);
    RecordingSink sink;
    ConsoleScreen screen(sink);
    screen.SetSize(80, 25);
    screen.WriteText(c.text);
    EXPECT_EQ(Rows(screen), c.rows);
    EXPECT_EQ(screen.CursorColumn(), c.column);
    EXPECT_EQ(screen.CursorRow(), c.row);
  }
}

// The pieces ESC, "[3;" and "4H" act as one ESC[3;4H, so "cd" lands in row 2 at columns 3 and 4.
// The next ESC is held back until "x" shows that it starts no sequence; then both are written and
// the cursor stands at column 7.
TEST(ConsoleScreen, ASequenceSplitOverTextsIsCarriedOut) {
  RecordingSink sink;
  ConsoleScreen screen(sink);
  screen.SetSize(20, 5);
  for (const char* text : {"ab", "\x1b", "[3;", "4H", "cd", "\x1b", "x", "\x1b["}) screen.WriteText(text);
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"ab", "", "   cd\x1bx"}));
  screen.WriteText(std::string(100, '1'));  // no final character: the sequence is dropped
  // The unfinished sequence has grown to 102 characters, more than the 64 of kMaxPendingSequence.
  // "A" is therefore plain text at column 7; taken as a final character it would have moved the
  // cursor up to row 1.
  screen.WriteText("A");
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 8);
  EXPECT_EQ(screen.RowText(2), "   cd\x1bxA");
}

TEST(ConsoleScreen, ACarriageReturnOnTheLastRowScrollsAndDropsTheTopRow) {
  RecordingSink sink;
  ConsoleScreen screen(sink);
  screen.SetSize(10, 3);
  screen.WriteText("one\r\ntwo\r\nthree");
  // Three texts fit the three rows, so nothing has scrolled yet and no full update was asked for.
  EXPECT_EQ(sink.all, 0);
  screen.WriteText("\r\nfour");
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"two", "three", "four"}));
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(sink.all, 1);
  // Wrapping on the last row scrolls too.
  screen.WriteText("\x1b[3;1H0123456789AB");
  // The digits overwrite "four" and fill the ten columns; "AB" then needs a new row, which pushes
  // "two" off the top.
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"three", "0123456789", "AB"}));
}

TEST(ConsoleScreen, ClearRepaintsAtOnceAndFocusIsAsked) {
  RecordingSink sink;
  ConsoleScreen screen(sink);
  screen.SetSize(20, 5);
  screen.WriteText("abc\x1b[2J\x1b[1J\x1b[f");
  EXPECT_EQ(sink.repaints, 1);  // only ESC[2J clears
  EXPECT_EQ(sink.focus, 1);
  ASSERT_FALSE(sink.cells.empty());
  // The three letters are reported as one range of cells, not one by one.
  EXPECT_EQ(sink.cells[0].count, 3);
}

TEST(ConsoleScreen, ATinyScreenStillTakesText) {
  RecordingSink sink;
  ConsoleScreen screen(sink);
  screen.SetSize(0, 0);  // a window too small for one cell
  screen.WriteText("abc");
  // The size is raised to 1 by 1, so "b" and "c" each wrap to a new row and scroll the letter
  // before them away.
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"c"}));
}

}  // namespace
