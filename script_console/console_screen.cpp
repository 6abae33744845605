// The console screen. WriteText consumes the text piece by piece: a line feed alone is
// dropped; a carriage return (with a line feed right after it) starts the next row; ESC
// "[" or ESC "=" starts an escape sequence; anything else is a piece up to the next
// carriage return or line feed, written at the cursor. A piece that does not fit is cut
// at the last column and its rest goes on after a new row, exactly as if a carriage
// return and line feed stood before it.
//
// Decisions of our own, where scripts send what a console cannot show:
// - Scripts print an escape character and the rest of its sequence as separate texts, so
//   an ESC or a sequence at the end of a text waits for the next text (up to
//   kMaxPendingSequence characters; a longer one is dropped).
// - An ESC that is not followed by "[" or "=" is an ordinary character of its piece (the
//   window shows it as an arrow); an escape sequence with an unknown final character is
//   dropped. Neither stops the output.
// - Parameters are capped at kMaxParameters and at four digits; every cursor move stays
//   on the screen: rows 0 to Rows() - 1, columns 0 to Columns() - 1.
// - ESC [ n ; m H addresses rows 1 to Rows() and columns 1 to Columns() (the last row
//   and column included); a coordinate outside becomes the first row or column.
// - Text written over a segment replaces exactly the cells it covers: the covered part
//   of any segment goes, its parts before and after stay.
#include "script_console/console_screen.h"

#include <algorithm>
#include <array>

namespace {

constexpr char kEsc = '\x1b';
constexpr int kMaxDigits = 4;  // a larger number still reads, capped at 9999

// Where the piece that starts at `at` ends: before the next carriage return, line feed or
// escape sequence.
std::size_t PieceEnd(std::string_view text, std::size_t at) {
  for (std::size_t i = at; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') return i;
    if (c == kEsc && i > at && (i + 1 == text.size() || text[i + 1] == '[' || text[i + 1] == '=')) return i;
  }
  return text.size();
}

}  // namespace

ConsoleSink::~ConsoleSink() = default;

void ConsoleScreen::SetSize(int columns, int rows) {
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  column_ = std::min(column_, columns_);
  row_ = std::min(row_, rows_ - 1);
}

const ConsoleScreen::Line& ConsoleScreen::LineAt(int row) const {
  static const Line kEmpty;
  if (row < 0 || row >= static_cast<int>(lines_.size())) return kEmpty;
  return lines_[static_cast<std::size_t>(row)];
}

std::string ConsoleScreen::RowText(int row) const {
  std::string text;
  for (const Segment& segment : LineAt(row)) {
    if (static_cast<int>(text.size()) < segment.column) text.resize(static_cast<std::size_t>(segment.column), ' ');
    text += segment.text;
  }
  return text;
}

void ConsoleScreen::WriteText(std::string_view text) {
  std::string joined;
  if (!pending_.empty()) {
    joined = pending_ + std::string(text);
    pending_.clear();
    text = joined;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    char c = text[at];
    if (c == '\n') {
      ++at;
      continue;
    }
    if (c == '\r') {
      ++at;
      if (at < text.size() && text[at] == '\n') ++at;
      NewLine();
      continue;
    }
    if (c == kEsc && at + 1 == text.size()) {
      pending_ = "\x1b";  // the next text tells whether a sequence begins
      return;
    }
    if (c == kEsc && (text[at + 1] == '[' || text[at + 1] == '=')) {
      std::size_t end = RunEscape(text, at + 2);
      if (end == std::string_view::npos) {
        // Cut off by the end of the text: it goes on in the next one, unless it has
        // grown longer than any sequence (then it is dropped).
        if (text.size() - at <= kMaxPendingSequence) pending_ = std::string(text.substr(at));
        return;
      }
      at = end;
      continue;
    }
    std::size_t end = PieceEnd(text, at);
    std::size_t room = static_cast<std::size_t>(std::max(columns_ - column_, 0));
    if (end - at > room) {
      // The rest continues on the next row.
      Put(text.substr(at, room));
      at += room;
      NewLine();
      continue;
    }
    Put(text.substr(at, end - at));
    at = end;
  }
}

void ConsoleScreen::NewLine() {
  column_ = 0;
  ++row_;
  if (row_ >= rows_) Scroll(row_ - rows_ + 1);
}

std::size_t ConsoleScreen::RunEscape(std::string_view text, std::size_t at) {
  std::array<int, kMaxParameters> parameters{};
  int count = 0;
  int value = 0;
  int digits = 0;
  char final_char = 0;
  while (at < text.size()) {
    char c = text[at++];
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      if (digits < kMaxDigits) value = value * 10 + (c - '0');
      else value = 9999;
      ++digits;
      continue;
    }
    if (count < kMaxParameters) parameters[static_cast<std::size_t>(count)] = value;
    ++count;
    value = 0;
    digits = 0;
    if (c == ';') continue;
    final_char = c;
    break;
  }
  if (final_char == 0) return std::string_view::npos;
  const int n = parameters[0];
  const int m = parameters[1];
  switch (final_char) {
    case 'A': row_ = std::max(row_ - n, 0); break;
    case 'B': row_ = std::min(row_ + n, rows_ - 1); break;
    case 'C': column_ = std::min(column_ + n, columns_ - 1); break;
    case 'D': column_ = std::max(std::min(column_, columns_ - 1) - n, 0); break;
    case 'H':
    case 'F':
      row_ = n > 0 && n <= rows_ ? n - 1 : 0;
      column_ = m > 0 && m <= columns_ ? m - 1 : 0;
      break;
    case 'J':
      if (n == 2) {
        Clear();
        sink_.InvalidateAll();
        sink_.RepaintNow();
      }
      break;
    case 'f': sink_.TakeFocus(); break;
    case 's':
      saved_column_ = column_;
      saved_row_ = row_;
      break;
    case 'u':
      column_ = std::min(saved_column_, columns_ - 1);
      row_ = std::min(saved_row_, rows_ - 1);
      break;
    default:
      break;  // unknown or missing final character: the sequence is dropped
  }
  return at;
}

void ConsoleScreen::Put(std::string_view piece) {
  if (piece.empty()) return;
  if (static_cast<int>(lines_.size()) <= row_) lines_.resize(static_cast<std::size_t>(row_) + 1);
  Line& line = lines_[static_cast<std::size_t>(row_)];
  const int begin = column_;
  const int end = column_ + static_cast<int>(piece.size());
  Line result;
  result.reserve(line.size() + 2);
  bool placed = false;
  for (Segment& segment : line) {
    const int s_begin = segment.column;
    const int s_end = segment.column + static_cast<int>(segment.text.size());
    if (s_end <= begin || s_begin >= end) {
      if (!placed && s_begin >= end) {
        result.push_back({begin, std::string(piece)});
        placed = true;
      }
      result.push_back(std::move(segment));
      continue;
    }
    if (s_begin < begin) result.push_back({s_begin, segment.text.substr(0, static_cast<std::size_t>(begin - s_begin))});
    if (!placed) {
      result.push_back({begin, std::string(piece)});
      placed = true;
    }
    if (s_end > end) result.push_back({end, segment.text.substr(static_cast<std::size_t>(end - s_begin))});
  }
  if (!placed) result.push_back({begin, std::string(piece)});
  line = std::move(result);
  sink_.InvalidateCells(begin, row_, end - begin);
  column_ = end;
}

void ConsoleScreen::Scroll(int n) {
  if (n <= 0) return;
  for (int i = 0; i < n && !lines_.empty(); ++i) lines_.pop_front();
  row_ = std::max(row_ - n, 0);
  sink_.InvalidateAll();
}

void ConsoleScreen::Clear() { lines_.clear(); }
