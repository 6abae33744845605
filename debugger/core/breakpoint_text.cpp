// Lines are taken with NextToken as the dialog always did, so a text edited by hand (bare
// "\n" or "\r" line ends, an empty first line) is read the same way everywhere.
#include "debugger/core/breakpoint_text.h"

#include <climits>
#include <cstdio>

#include "platform/text/case_map.h"

namespace dvdebug {

namespace {

// A line's number field and the bare upper-case file name after its comma.
struct LineFields {
  int number = 0;
  std::string file;
};

// NextToken cuts the number and its comma off `line`, so what remains is the path. A line without
// a comma, such as "12", gives an empty file name.
LineFields SplitLineFields(std::string line) {
  LineFields fields;
  fields.number = LeadingNumber(NextToken(line, ","));
  fields.file = UpperText(FileNameOnly(line));
  return fields;
}

}  // namespace

std::string NextToken(std::string& text, std::string_view delimiters) {
  if (text.empty()) return {};
  std::size_t at = text.find_first_of(delimiters);
  if (at == std::string::npos) {
    std::string all = std::move(text);
    text.clear();
    return all;
  }
  std::string token = text.substr(0, at);
  std::size_t rest = at + 1;
  // Only one "\n" is skipped: "a\r\n\r\nb" yields "a", "" and "b", while "a\n\nb" yields just "a"
  // and "b".
  if (rest < text.size() && text[rest] == '\n') ++rest;
  text.erase(0, rest);
  return token;
}

std::string FileNameOnly(std::string_view path) {
  std::size_t slash = path.rfind('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string UpperText(std::string_view text) {
  std::string upper(text);
  platform::UpperInPlace1252(upper.data(), upper.size());
  return upper;
}

int LeadingNumber(std::string_view field) {
  std::size_t at = 0;
  while (at < field.size() && (field[at] == ' ' || field[at] == '\t')) ++at;
  bool negative = false;
  if (at < field.size() && (field[at] == '+' || field[at] == '-')) negative = field[at++] == '-';
  long long value = 0;
  for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
    value = value * 10 + (field[at] - '0');
    // Holding the value at INT_MAX + 1 keeps the next multiplication well inside long long,
    // however many digits follow. Negated, it is exactly INT_MIN, so "-99999999999" gives INT_MIN.
    if (value > INT_MAX) value = INT_MAX + 1LL;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

BreakpointLine ParseBreakpointLine(std::string line) {
  BreakpointLine parsed;
  std::string number = NextToken(line, ",");
  if (number.empty()) return parsed;
  parsed.present = true;
  parsed.line = LeadingNumber(number);
  // A value of 0 marks a function, so "0,KUNDE.DV" becomes function "0". The name keeps its case
  // and blanks, unlike the file, which is reduced and upper-cased.
  if (parsed.line == 0) parsed.function = number;
  if (!line.empty()) parsed.file = UpperText(FileNameOnly(line));
  return parsed;
}

bool HasBreakpointAtLine(const std::string& text, int line, std::string_view source) {
  std::string rest = text;
  while (!rest.empty()) {
    LineFields fields = SplitLineFields(NextToken(rest));
    if (fields.number == line && fields.file == source) return true;
  }
  return false;
}

// The line end goes in front even when the text is empty, giving "\r\n12,KUNDE.DV";
// ParseBreakpointLine reports the empty first line as not present.
void AddBreakpointAtLine(std::string& text, int line, std::string_view source) {
  if (HasBreakpointAtLine(text, line, source)) return;
  char number[16];
  std::snprintf(number, sizeof number, "%d", line);
  text += "\r\n";
  text += number;
  text += ",";
  text += source;
}

// Rebuilds the text from the lines that stay, so duplicates of the breakpoint all go and each kept
// line ends in "\r\n", whatever line end it had.
void RemoveBreakpointAtLine(std::string& text, int line, std::string_view source) {
  std::string rest = std::move(text);
  text.clear();
  while (!rest.empty()) {
    std::string one = NextToken(rest);
    LineFields fields = SplitLineFields(one);
    if (fields.number == line && fields.file == source) continue;
    text += one;
    text += "\r\n";
  }
}

bool HasBreakpointText(const std::string& text, std::string_view line) {
  return text.find(line) != std::string::npos;
}

void AddBreakpointText(std::string& text, std::string_view line) {
  if (HasBreakpointText(text, line)) return;
  text += "\r\n";
  text += line;
}

// Here the bytes must be equal: removing "12,KUNDE.DV" leaves "12,kunde.dv" in place, which
// RemoveBreakpointAtLine would drop.
void RemoveBreakpointText(std::string& text, std::string_view line) {
  std::string rest = std::move(text);
  text.clear();
  while (!rest.empty()) {
    std::string one = NextToken(rest);
    if (one == line) continue;
    text += one;
    text += "\r\n";
  }
}

}  // namespace dvdebug
