// ConsoleScreen: the text of a script console as rows of strings placed at columns, with
// a cursor, written by WriteText from a script's output. WriteText understands carriage
// return, line feed and the escape sequences ESC [ (or ESC =) with up to eleven numeric
// parameters and a final character (cursor moves, clear, save and restore, focus); text
// that runs past the last column wraps to the next row, and a new row below the last one
// scrolls the screen. The screen reports what it changed to a ConsoleSink (the window).
//
// Texts are code page 1252. Threads: one thread at a time (the console's GUI thread).
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "script_console/export.h"

// What the screen asks of the window it is drawn in.
class QVT_SCRIPT_CONSOLE_API ConsoleSink {
 public:
  virtual ~ConsoleSink();
  virtual void InvalidateCells(int column, int row, int count) = 0;
  virtual void InvalidateAll() = 0;
  // Draw what is invalid now rather than later (after a clear).
  virtual void RepaintNow() = 0;
  // The console window takes the input focus.
  virtual void TakeFocus() = 0;
};

class QVT_SCRIPT_CONSOLE_API ConsoleScreen {
 public:
  // One run of text on a row.
  struct Segment {
    int column;
    std::string text;
  };
  using Line = std::vector<Segment>;  // ordered by column, not overlapping

  // The parameters an escape sequence keeps; more are read and ignored.
  static constexpr int kMaxParameters = 11;
  // The longest unfinished escape sequence kept for the next text.
  static constexpr std::size_t kMaxPendingSequence = 64;

  explicit ConsoleScreen(ConsoleSink& sink) : sink_(sink) {}

  // The size in whole characters (at least 1 by 1). Text already there stays.
  void SetSize(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  void WriteText(std::string_view text);
  // Lowers every row by n; rows that leave the top are dropped; the cursor follows.
  void Scroll(int n);
  // Drops all text (the cursor stays).
  void Clear();

  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }

  // The segments of a row (empty for a row without text).
  const Line& LineAt(int row) const;
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // The row as it shows, blanks between segments, without trailing blanks.
  std::string RowText(int row) const;

 private:
  // Reads the sequence after "ESC [" at `at`; returns where the text goes on, npos when
  // the text ends before the final character.
  std::size_t RunEscape(std::string_view text, std::size_t at);
  void NewLine();
  void Put(std::string_view piece);

  ConsoleSink& sink_;
  std::deque<Line> lines_;  // index = row; rows past the last text are absent
  int columns_ = 80;
  int rows_ = 25;
  int column_ = 0;
  int row_ = 0;
  int saved_column_ = 0;
  int saved_row_ = 0;
  std::string pending_;  // an unfinished escape sequence from the end of the last text
};
