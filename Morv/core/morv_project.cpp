#include "Morv/core/morv_project.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <memory>

#include "platform/files/read_plain_file.h"
#include "platform/files/replace_file.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

bool IsScanSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads a decimal number as the C library's "%d" does after its white space; numbers
// beyond the int range are held at its ends.
bool ScanNumber(std::string_view text, std::size_t& at, int& value) {
  while (at < text.size() && IsScanSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const std::size_t first = at;
  long long number = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
    if (number <= INT_MAX) number = number * 10 + (text[at] - '0');
    ++at;
  }
  if (at == first) return false;
  if (negative) number = -number;
  value = static_cast<int>(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
  return true;
}

// The section a header line selects, or null when the line names none.
CString* SectionOf(std::string_view header, CString& title, CString& comment, CString& types,
                   CString& help, CString& defines, CString& runtime) {
  if (header == "[TITLE]") return &title;
  if (header == "[COMMENT]") return &comment;
  if (header == "[TYPEDEFS]") return &types;
  if (header == "[HELPIDS]") return &help;
  if (header == "[DEFINES]") return &defines;
  if (header == "[RUNTIME]") return &runtime;
  return nullptr;
}

void AppendSection(std::string& out, std::string_view header, const CString& text) {
  out += header;
  out += kCrLf;
  out += text;
  if (!text.ends_with(kCrLf)) out += kCrLf;
}

}  // namespace

bool ScanTypeDefLine(std::string_view line, TypeDef& result) {
  std::size_t at = 0;
  while (at < line.size() && IsScanSpace(line[at])) ++at;
  const std::size_t nameStart = at;
  while (at < line.size() && !IsScanSpace(line[at])) ++at;
  if (at == nameStart) return false;
  TypeDef scanned;
  scanned.name = CString(line.substr(nameStart, at - nameStart));
  if (!ScanNumber(line, at, scanned.type)) return false;
  if (at >= line.size() || line[at] != ',') return false;
  ++at;
  if (!ScanNumber(line, at, scanned.length)) return false;
  result = std::move(scanned);
  return true;
}

void CMorvProject::Read(std::string_view bytes) {
  title_.clear();
  comment_.clear();
  typeDefText_.clear();
  helpIds_.clear();
  defines_.clear();
  runtimeVars_.clear();
  CString* section = nullptr;
  std::size_t at = 0;
  bool continuation = false;  // the line is the rest of a longer one
  while (at < bytes.size()) {
    // One line as the store hands it: up to the line feed, its carriage return dropped,
    // and never more than kMaxLineLength characters at once.
    std::size_t end = bytes.find('\n', at);
    const std::size_t lineEnd = end == std::string_view::npos ? bytes.size() : end;
    std::string_view line = bytes.substr(at, lineEnd - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const bool isContinuation = continuation;
    continuation = line.size() > kMaxLineLength;
    if (continuation) {
      line = line.substr(0, kMaxLineLength);
      at += kMaxLineLength;
    } else {
      at = lineEnd + 1;
    }
    // A header is a whole line: the rest of a long title never switches the section.
    if (!isContinuation && line.starts_with('[')) {
      if (CString* selected = SectionOf(line, title_, comment_, typeDefText_, helpIds_, defines_, runtimeVars_))
        section = selected;
      continue;
    }
    if (section == nullptr) continue;
    *section += line;
    if (section != &title_ && section != &helpIds_) *section += kCrLf;
  }
  ParseTypeDefs();
}

std::string CMorvProject::Write() const {
  std::string out;
  AppendSection(out, "[TITLE]", title_);
  if (!comment_.empty()) AppendSection(out, "[COMMENT]", comment_);
  AppendSection(out, "[TYPEDEFS]", typeDefText_);
  AppendSection(out, "[HELPIDS]", helpIds_);
  if (!defines_.empty()) AppendSection(out, "[DEFINES]", defines_);
  if (!runtimeVars_.empty()) AppendSection(out, "[RUNTIME]", runtimeVars_);
  return out;
}

bool CMorvProject::ReadFile(const std::string& path) {
  // A project file is a few pages of text; a device or a fifo named so is none.
  constexpr std::int64_t kMaxProjectBytes = 4 << 20;
  std::string bytes;
  if (!platform::ReadPlainFile(path, kMaxProjectBytes, &bytes).ok()) return false;
  Read(bytes);
  return true;
}

bool CMorvProject::WriteFile(const std::string& path) const {
  // A complete new file: a kill or a full disk never leaves a project file in parts.
  return platform::ReplaceFileContents(path, Write()).ok();
}

void CMorvProject::ParseTypeDefs() {
  typeDefs_.clear();
  CString rest = typeDefText_;
  while (!rest.empty()) {
    const CString line = BreakString(rest);
    TypeDef def;
    if (!line.empty() && ScanTypeDefLine(line, def)) typeDefs_.push_back(std::move(def));
  }
}

const TypeDef* CMorvProject::FindTypeDef(const CString& name) const {
  for (const TypeDef& def : typeDefs_)
    if (def.name == name) return &def;
  return nullptr;
}
