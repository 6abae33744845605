// The description reader. Keyword lines go through scanconline (which upper-cases them);
// a FIELDSx line is followed by its field lines up to a line beginning with "END", and
// MACROSOURCE by script lines up to "ENDMACROSOURCE". A field line is
//   "SYMBOL", start, length, unused, flags, "text"
// and may continue on the next line where a backslash cuts it.
#include "maintenance/import_description.h"

#include <algorithm>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtcom/text/trim_split.h"
#include "maintenance/serv_state.h"
#include "platform/files/read_plain_file.h"
#include "platform/text/case_map.h"

namespace qvtserv {

namespace {
// No description comes near this; a larger file is no description.
constexpr std::int64_t kMaxDescriptionBytes = 1 << 20;
}  // namespace
namespace {

// The values are positions: Parse casts the index it gets from scanconline straight to a Keyword,
// so entry i of kImportKeywords stands for value i + 1 and 0 stays free for kNoKeyword. kFieldsA
// to kFieldsE must remain consecutive, because Apply subtracts kFieldsA to pick the layout.
enum Keyword : int {
  kNoKeyword,
  kQvtName,
  kFileName,
  kFileType,
  kBufLen,
  kFieldsA,
  kFieldsB,
  kFieldsC,
  kFieldsD,
  kFieldsE,
  kKeyWait,
  kPlCheck,
  kPresets,
  kRecalc,
  kNoChange,
  kRecLen,
  kAutoNumber,
  kNoCreate,
  kSeqOut,
  kFieldSep,
  kMacroName,
  kMacroInit,
  kMacroSearch,
  kMacroJob,
  kMacroEnd,
  kMacroSource,
  kOemCharset,
};

// In the order of Keyword, from kQvtName on.
const char* const kImportKeywords[] = {
    "QVTNAME",   "FILENAME",    "FILETYPE",   "BUFLEN",   "FIELDSA",   "FIELDSB",    "FIELDSC",
    "FIELDSD",   "FIELDSE",     "KEYWAIT",    "PLCHECK",  "PRESETS",   "RECALC",     "NOCHANGE",
    "RECLEN",    "AUTONUMBER",  "NOCREATE",   "SEQOUT",   "FIELDSEP",  "MACRONAME",  "MACROINIT",
    "MACROSEARCH", "MACROJOB",  "MACROEND",   "MACROSOURCE", "OEMCHARSET", nullptr};
// 26 keywords and the closing nullptr make 27 entries, and kOemCharset is 26. This catches a
// keyword added on one side only; two swapped entries would still pass.
static_assert(sizeof kImportKeywords / sizeof kImportKeywords[0] == kOemCharset + 1);

// A joined field line holds at most this many characters.
constexpr std::size_t kMaxFieldLine = 511;

// The line number counts from 1. The message is put together in UTF-8 and converted as a whole, so
// the German texts may hold umlauts.
[[noreturn]] void ThrowAtLine(int line, const std::string& utf8) {
  const std::string text = "Importbeschreibung Zeile " + std::to_string(line) + ": " + utf8;
  throw QVTError(Text1252(text.c_str()).GetData());
}

// Empty lines are kept, so index + 1 is the line number that errors report. A final line feed
// opens no further line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string> DescriptionLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

// Only the line is upper-cased, so the word must be passed in capitals. It is a prefix test from
// the first column: "Ende" matches "END", an indented "END" does not.
bool BeginsWithNoCase(const std::string& line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (platform::ToUpper1252(static_cast<unsigned char>(line[i])) != static_cast<unsigned char>(word[i]))
      return false;
  return true;
}

// The six items of a field line; nullopt-like false when it has fewer.
bool ParseFieldLine(std::string_view line, ImportEntry* entry) {
  line = qvttext::TrimLeft(line, qvttext::kBlankOrTab);
  std::size_t next = 0;
  if (!line.empty() && line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return false;
    entry->symbol = std::string(line.substr(1, close - 1));
    // The comma is looked for behind the closing quote, so a comma within the quotes belongs to
    // the symbol.
    next = line.find(',', close + 1);
  } else {
    // Without quotes the name runs to the next quote, as the format has always read it.
    entry->symbol = std::string(line.substr(0, line.find('"')));
    next = line.find(',');
  }
  if (next == std::string_view::npos) return false;
  ++next;
  int numbers[4] = {};
  // Each number must be followed by a comma, so a line that stops after the flags is refused,
  // while an empty text behind that last comma is accepted.
  for (int& number : numbers) {
    const std::size_t comma = line.find(',', next);
    if (comma == std::string_view::npos) return false;
    number = qvtcom::ParseCInt(std::string(line.substr(next, comma - next)).c_str());
    next = comma + 1;
  }
  entry->start = numbers[0];
  entry->length = numbers[1];
  entry->unused = numbers[2];
  entry->flags = numbers[3];
  std::string_view text = qvttext::TrimLeft(line.substr(next), qvttext::kBlankOrTab);
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    // What follows the closing quote is ignored; without a closing quote the text runs to the end
    // of the line.
    text = text.substr(0, text.find('"'));
  } else {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  }
  entry->text = std::string(text);
  return true;
}

// Starts of 0 follow the entry before; lengths of 0 reach to the next entry's start as
// written, and the last entry's to the end. Sums are taken in 64 bits and a start is kept
// just beyond the longest record; a length that would come out negative takes nothing.
void CompleteStartsAndLengths(std::vector<ImportEntry>& entries) {
  std::vector<int> written;
  for (const ImportEntry& entry : entries) written.push_back(entry.start);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ImportEntry& entry = entries[i];
    if (entry.start == 0) {
      // The entry before is already completed here, which is why the loop must run forwards. Its
      // length of -1 counts as 0, so the follower begins at the same start.
      const std::int64_t follows =
          i == 0 ? 1 : std::int64_t{entries[i - 1].start} + std::max(entries[i - 1].length, 0);
      entry.start = static_cast<int>(std::min<std::int64_t>(follows, kMaxBufferLength + 1));
    }
    if (entry.length == 0)
      entry.length = i + 1 < entries.size() ? std::max(written[i + 1] - entry.start, 0) : -1;
  }
}

// Parse, ReadLayout and ReadSource share the cursor at_: a block reader consumes its lines
// including the end line, and Parse goes on behind them. Parse moves the description out, so a
// parser serves for one call.
class DescriptionParser {
 public:
  explicit DescriptionParser(std::string_view text) : lines_(DescriptionLines(text)) {}

  ImportDescription Parse() {
    while (at_ < lines_.size()) {
      const int lineNumber = static_cast<int>(at_) + 1;
      // The blank lets a keyword without a value (MACROSOURCE) end its line.
      std::string work = lines_[at_++] + " ";
      // Index 0 is kNoKeyword, which Apply passes over without an error. The scan works on a copy
      // in a writable buffer, so lines_ keeps its spelling.
      int index = 0;
      const std::string value = scanconline(kImportKeywords, work.data(), index);
      Apply(static_cast<Keyword>(index), value, lineNumber);
    }
    return std::move(description_);
  }

 private:
  int Number(const std::string& value) const { return qvtcom::ParseCInt(value.c_str()); }

  // A keyword given twice replaces its earlier value; layouts and macro source are likewise
  // cleared before they are read again.
  void Apply(Keyword keyword, const std::string& value, int line) {
    ImportDescription& d = description_;
    switch (keyword) {
      case kNoKeyword:
        return;
      case kQvtName:
        if (value.size() > kMaxTableName) ThrowAtLine(line, "QVTNAME ist zu lang");
        d.table = value;
        return;
      case kFileName:
        if (value.size() > kMaxInputName) ThrowAtLine(line, "FILENAME ist zu lang");
        d.input = value;
        return;
      case kFileType:
        d.kind = static_cast<InputKind>(Number(value));
        return;
      case kBufLen:
        d.bufferLength = Number(value);
        if (d.bufferLength < 2 || d.bufferLength > kMaxBufferLength)
          ThrowAtLine(line, "BUFLEN ausserhalb der Grenzen");
        return;
      case kFieldsA:
      case kFieldsB:
      case kFieldsC:
      case kFieldsD:
      case kFieldsE:
        // FIELDSC, for example, gives 7 - 5 = 2 and so fills layouts[2].
        ReadLayout(d.layouts[keyword - kFieldsA], value, line);
        return;
      case kKeyWait:
        d.keyWait = Number(value);
        return;
      case kPlCheck:
        d.plCheck = Number(value);
        return;
      case kPresets:
        d.presets = Number(value);
        return;
      case kRecalc:
        d.recalc = Number(value);
        return;
      case kNoChange:
        d.noChange = Number(value) != 0;
        return;
      case kRecLen:
        d.recordLength = Number(value);
        d.recordLengthLine = line;
        if (d.recordLength < 0 || d.recordLength > kMaxBufferLength)
          ThrowAtLine(line, "RECLEN ausserhalb der Grenzen");
        return;
      case kAutoNumber:
        d.autoNumber = Number(value);
        return;
      case kNoCreate:
        d.noCreate = Number(value) != 0;
        return;
      case kSeqOut:
        d.seqOut = Number(value);
        return;
      case kFieldSep:
        d.fieldSeparator = Number(value);
        // The value is a character's code, not the character: FIELDSEP=59 means the semicolon.
        if (d.fieldSeparator < 0 || d.fieldSeparator > 255)
          ThrowAtLine(line, "FIELDSEP ist kein Zeichencode");
        return;
      case kMacroName:
        d.macroName = value;
        return;
      case kMacroInit:
        d.macroInit = value;
        return;
      case kMacroSearch:
        d.macroSearch = value;
        return;
      case kMacroJob:
        d.macroJob = value;
        return;
      case kMacroEnd:
        d.macroEnd = value;
        return;
      case kMacroSource:
        ReadSource(line);
        return;
      case kOemCharset:
        d.oemCharset = Number(value) != 0;
        return;
    }
  }

  // `line` is the FIELDSx line, reported for a bad name or a missing END; errors in a field are
  // reported at the first line of that field.
  void ReadLayout(ImportLayout& layout, const std::string& name, int line) {
    if (name.size() > kMaxLayoutName) ThrowAtLine(line, "Name des Satzaufbaus ist zu lang");
    layout.name = name;
    layout.entries.clear();
    for (;;) {
      if (at_ >= lines_.size()) ThrowAtLine(line, "Satzaufbau ohne END");
      const int fieldLine = static_cast<int>(at_) + 1;
      std::string text = lines_[at_++];
      // Tested before joining, so a continuation line that begins with "END" is still part of its
      // field line.
      if (BeginsWithNoCase(text, "END")) break;
      for (std::size_t cut = text.find('\\'); cut != std::string::npos; cut = text.find('\\')) {
        text.erase(cut);
        if (at_ >= lines_.size()) break;
        text += lines_[at_++];
        if (text.size() > kMaxFieldLine) ThrowAtLine(fieldLine, "Feldzeile ist zu lang");
      }
      // Needed again for a line without a backslash, which never enters the loop above.
      if (text.size() > kMaxFieldLine) ThrowAtLine(fieldLine, "Feldzeile ist zu lang");
      // A line of blanks alone is not empty here and fails as a field line. Since joining comes
      // first, a '*' line with a backslash takes the next line with it.
      if (text.empty() || text.front() == '*') continue;
      ImportEntry entry;
      if (!ParseFieldLine(text, &entry)) ThrowAtLine(fieldLine, "Feldzeile mit weniger als sechs Angaben");
      // Start 0, length 0 and length -1 must pass, as CompleteStartsAndLengths gives them their
      // meaning later.
      if (entry.start < 0 || entry.start > kMaxBufferLength || entry.length < -1 || entry.length > kMaxBufferLength)
        ThrowAtLine(fieldLine, "Beginn oder Länge ausserhalb der Grenzen");
      if (static_cast<int>(layout.entries.size()) >= kMaxLayoutEntries)
        ThrowAtLine(fieldLine, "mehr als 500 Felder im Satzaufbau");
      layout.entries.push_back(std::move(entry));
    }
    // Has to wait for END, since a length of 0 depends on the entry that follows.
    CompleteStartsAndLengths(layout.entries);
  }

  // Script lines are taken as they stand, without upper-casing or backslash joining, and each ends
  // in "\r\n" whatever line ends the description has.
  void ReadSource(int line) {
    std::string& source = description_.macroSource;
    source.clear();
    for (;;) {
      if (at_ >= lines_.size()) ThrowAtLine(line, "MACROSOURCE ohne ENDMACROSOURCE");
      const std::string& text = lines_[at_++];
      if (BeginsWithNoCase(text, "ENDMACROSOURCE")) return;
      source += text;
      source += "\r\n";
    }
  }

  std::vector<std::string> lines_;
  // Index of the next unread line.
  std::size_t at_ = 0;
  ImportDescription description_;
};

}  // namespace

// A FIELDSx block holding no field lines is not counted, even if it has a name.
int ImportDescription::LayoutsWithEntries() const {
  int count = 0;
  for (const ImportLayout& layout : layouts)
    if (!layout.entries.empty()) ++count;
  return count;
}

ImportDescription ParseImportDescription(std::string_view text) { return DescriptionParser(text).Parse(); }

// False means only that the file is not there or its path is bad; other read failures and errors
// in the text throw. The caller's description is assigned after a complete parse, so it is
// unchanged in those cases.
bool ReadImportDescription(const std::string& path, ImportDescription* description) {
  std::string text;
  const platform::FileStatus status = platform::ReadPlainFile(path, kMaxDescriptionBytes, &text);
  if (status.code() == platform::FileCode::kNotFound || status.code() == platform::FileCode::kBadPath) return false;
  if (!status.ok())
    throw QVTError(("Importbeschreibung " + path + " nicht lesbar: " +
                    platform::PlainFileMessage(status, path, kMaxDescriptionBytes))
                       .c_str());
  *description = ParseImportDescription(text);
  return true;
}

}  // namespace qvtserv
