// Reading import input. Text kinds read lines as a Windows text stream does: CR LF and
// LF end a line, a Ctrl-Z ends the input, and a line longer than BUFLEN - 1 characters
// goes on as the next line. Binary kinds read RECLEN bytes a record.
#include "maintenance/import_input.h"

#include <algorithm>
#include <cstring>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "maintenance/dbase_header.h"
#include "maintenance/serv_state.h"
#include "platform/files/read_plain_file.h"

namespace qvtserv {
namespace {

// PlaceDBaseFields copies what it read beyond a dBase header into a buffer of this size, which can
// come close to 65535 bytes, so the value must not fall below that.
constexpr std::size_t kReadAhead = 64 * 1024;
// Only ReadLine looks for it; ReadBytes passes the same byte on as data, so records of kinds 3 and
// 6 may contain it.
constexpr char kTextEnd = 0x1A;  // Ctrl-Z
constexpr char kDeletedMark = '*';

class FileByteSource : public ByteSource {
 public:
  explicit FileByteSource(platform::File file) : file_(std::move(file)) {
    // An unknown size becomes 0 instead of an error. Reading does not stop early for it, since
    // FillBuffer finds the end by a read of 0 bytes, but DecodeDBaseHead and Size() do get the 0.
    if (!file_.Size(&size_).ok()) size_ = 0;
  }
  std::size_t Read(char* dst, std::size_t n) override {
    std::size_t got = 0;
    if (!file_.ReadAt(at_, dst, n, &got).ok())
      throw QVTError(("Lesefehler in Eingabedatei " + file_.path()).c_str());
    at_ += static_cast<std::int64_t>(got);
    return got;
  }
  std::int64_t Size() const override { return size_; }

 private:
  platform::File file_;
  std::int64_t size_ = 0;
  std::int64_t at_ = 0;
};

bool IsTextKind(InputKind kind) {
  return kind == InputKind::kDelimited || kind == InputKind::kColumns || kind == InputKind::kLinePerValue ||
         kind == InputKind::kLinePerValueEnded;
}

bool IsLineKind(InputKind kind) {
  return kind == InputKind::kLinePerValue || kind == InputKind::kLinePerValueEnded;
}

// The bytes at the 1-based start with the length (-1: to the end); empty outside.
std::string Slice(const std::string& text, int start, int length) {
  // A start behind the text gives an empty value and a length beyond the end is cut: in "ABCDE",
  // start 4 with length 5 gives "DE" and start 6 gives nothing.
  if (start < 1 || static_cast<std::size_t>(start - 1) >= text.size()) return {};
  if (length == -1) return text.substr(static_cast<std::size_t>(start - 1));
  if (length <= 0) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
}

const ImportLayout* FirstLayoutWithEntries(const ImportDescription& description) {
  for (const ImportLayout& layout : description.layouts)
    if (!layout.entries.empty()) return &layout;
  return nullptr;
}

}  // namespace

ByteSource::~ByteSource() = default;

std::size_t MemoryByteSource::Read(char* dst, std::size_t n) {
  // at_ never passes the size, so the subtraction cannot wrap; at the end it yields 0, which
  // FillBuffer takes as the end of the input.
  const std::size_t got = std::min(n, bytes_.size() - at_);
  std::memcpy(dst, bytes_.data() + at_, got);
  at_ += got;
  return got;
}

std::unique_ptr<ByteSource> OpenInputFile(const std::string& path) {
  platform::File file;
  // A device or a fifo would never end or never begin: only a plain file is input.
  if (const platform::FileStatus status = platform::OpenPlainFile(path, platform::OpenOptions{}, &file);
      !status.ok()) {
    SString text = Text1252("Kann Eingabedatei ");
    text += path.c_str();
    text += Text1252(" nicht öffnen");
    // What stands there instead of a file of data is said as well.
    if (platform::IsNoPlainFile(status)) text += (": " + platform::PlainFileMessage(status, path)).c_str();
    throw QVTError(text.GetData());
  }
  return std::make_unique<FileByteSource>(std::move(file));
}

// The size is asked of source_, not of the parameter, which has been moved from by then. This
// relies on source_ being declared before size_ in the class.
ImportInput::ImportInput(ImportDescription& description, std::unique_ptr<ByteSource> source)
    : description_(description), source_(std::move(source)), size_(source_->Size()), buffer_(kReadAhead) {
  const InputKind kind = description_.kind;
  // With a length of 0, ReadBytes would succeed without consuming anything and NextRecord would
  // never reach the end.
  if (kind == InputKind::kFixedRecords && description_.recordLength < 1) {
    throw QVTError(description_.recordLengthLine > 0
                       ? ("Importbeschreibung Zeile " + std::to_string(description_.recordLengthLine) +
                          ": RECLEN 0 bei FILETYPE 3")
                             .c_str()
                       : "Importbeschreibung: RECLEN fehlt bei FILETYPE 3");
  }
  // For these kinds ChooseLayout answers the first layout with entries without looking at the
  // record, so a second one would never be used.
  if (IsLineKind(kind) && description_.LayoutsWithEntries() > 1)
    throw QVTError("Importbeschreibung: FILETYPE 4 und 5 lesen nur einen Satzaufbau");
  if (kind == InputKind::kDBase) {
    PlaceDBaseFields();
  } else if (!IsTextKind(kind) && kind != InputKind::kFixedRecords) {
    throw QVTError("Unbekannter Dateityp");
  }
}

ImportInput::~ImportInput() = default;

void ImportInput::PlaceDBaseFields() {
  std::string head;
  // The header length is a 16-bit number: its head fits in 64 KiB.
  ReadBytes(65535, &head);
  const DBaseHead dbase = DecodeDBaseHead(head, size_);
  description_.recordLength = dbase.recordLength;
  int position = 2;  // byte 1 is the deletion mark
  std::size_t field = 0;
  // An entry that takes no input uses up no dBase field. With field lengths 10 and 8 the first two
  // input entries start at 2 and 12; entries beyond the last dBase field keep their place from the
  // description.
  for (ImportEntry& entry : description_.layouts[0].entries) {
    if (!entry.TakesInput()) continue;
    if (field >= dbase.fields.size()) break;
    entry.start = position;
    entry.length = dbase.fields[field].length;
    position += entry.length;
    ++field;
  }
  // The records start at the header length: put back what was read beyond it.
  bufferAt_ = 0;
  bufferEnd_ = head.size() - static_cast<std::size_t>(dbase.headerLength);
  std::memcpy(buffer_.data(), head.data() + dbase.headerLength, bufferEnd_);
  // ReadBytes counted the whole head read; the count goes back to the header alone because the
  // record bytes are counted when NextRecord reads them.
  characters_ = dbase.headerLength;
}

// Moves unread bytes to the front and appends behind them. Both callers come here with an empty
// buffer, so there is room to read; a full one would ask for 0 bytes and be mistaken for the end.
bool ImportInput::FillBuffer() {
  if (sourceEnded_) return false;
  if (bufferAt_ < bufferEnd_) std::memmove(buffer_.data(), buffer_.data() + bufferAt_, bufferEnd_ - bufferAt_);
  bufferEnd_ -= bufferAt_;
  bufferAt_ = 0;
  const std::size_t got = source_->Read(buffer_.data() + bufferEnd_, buffer_.size() - bufferEnd_);
  if (got == 0) sourceEnded_ = true;
  bufferEnd_ += got;
  return got > 0;
}

// False when fewer than n bytes were left. The partial bytes stay in the string, but NextRecord
// then reports the end, so a cut-off last record is not imported.
bool ImportInput::ReadBytes(std::size_t n, std::string* bytes) {
  bytes->clear();
  while (bytes->size() < n) {
    if (bufferAt_ == bufferEnd_ && !FillBuffer()) break;
    const std::size_t take = std::min(n - bytes->size(), bufferEnd_ - bufferAt_);
    bytes->append(buffer_.data() + bufferAt_, take);
    bufferAt_ += take;
  }
  characters_ += static_cast<std::int64_t>(bytes->size());
  return bytes->size() == n;
}

bool ImportInput::ReadLine(std::string* line) {
  line->clear();
  // BUFLEN 16384 gives lines of up to 16383 characters. BUFLEN must be at least 2: with a limit of
  // 0 the loop would stop before consuming a character and answer true again and again.
  const std::size_t limit = static_cast<std::size_t>(description_.bufferLength - 1);
  // Tells an empty line, which is a record, from the end of the input, which is none.
  bool any = false;
  for (;;) {
    if (bufferAt_ == bufferEnd_ && !FillBuffer()) break;
    const char c = buffer_[bufferAt_];
    // Both steps are needed: dropping the buffered rest and barring further fills. Text before the
    // Ctrl-Z on the same line is still returned as the last line.
    if (c == kTextEnd) {
      sourceEnded_ = true;
      bufferAt_ = bufferEnd_;
      break;
    }
    any = true;
    if (c == '\n') {
      ++bufferAt_;
      break;
    }
    if (line->size() >= limit) break;  // the rest is the next line
    line->push_back(c);
    ++bufferAt_;
  }
  // The CR has counted towards the limit until here. Line ends are left out of characters_, so
  // CharactersRead stays behind the bytes consumed in text kinds.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  characters_ += static_cast<std::int64_t>(line->size());
  return any;
}

// Each entry uses one line, even one that takes no input, because TakeValues finds a value by the
// entry's index. Input that ends midway still gives a record, with the missing values empty.
bool ImportInput::NextLineRecords(const ImportLayout& layout) {
  lines_.clear();
  std::string line;
  const std::size_t count = layout.entries.size();
  while (lines_.size() < count) {
    if (!ReadLine(&line)) break;
    // A record ended early this way counts as read even when no value line came before the mark.
    if (description_.kind == InputKind::kLinePerValueEnded && line == "*faktu*") {
      // The rest of the record up to its end line is read over.
      while (ReadLine(&line) && line != "*eor*") {
      }
      return true;
    }
    lines_.push_back(line);
  }
  if (lines_.empty()) return false;
  // A full record of kind 5 is followed by one end line, which is skipped without being compared:
  // three entries take four lines.
  if (description_.kind == InputKind::kLinePerValueEnded && lines_.size() == count) ReadLine(&line);
  return true;
}

// The number goes up only after a successful read, so during ChooseLayout and TakeValues it names
// the current record, as the error texts need.
bool ImportInput::NextRecord() {
  bool read = false;
  switch (description_.kind) {
    case InputKind::kDelimited:
    case InputKind::kColumns:
      read = ReadLine(&record_);
      break;
    case InputKind::kFixedRecords:
    case InputKind::kDBase:
      read = ReadBytes(static_cast<std::size_t>(description_.recordLength), &record_);
      break;
    case InputKind::kLinePerValue:
    case InputKind::kLinePerValueEnded: {
      const ImportLayout* layout = FirstLayoutWithEntries(description_);
      read = layout != nullptr && NextLineRecords(*layout);
      break;
    }
    case InputKind::kNone:
      break;
  }
  if (read) ++records_;
  return read;
}

const ImportLayout* ImportInput::ChooseLayout() const {
  if (IsLineKind(description_.kind)) return FirstLayoutWithEntries(description_);
  // Null makes the caller pass over the record, yet it has already been counted in records_.
  if (description_.kind == InputKind::kDBase && !record_.empty() && record_.front() == kDeletedMark)
    return nullptr;
  // A single layout is taken whatever the record begins with; its name is not compared.
  if (description_.LayoutsWithEntries() == 1) return FirstLayoutWithEntries(description_);
  std::string_view text = record_;
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  // The first match from A to E wins, so a layout named "R" hides a later "RE", and an empty name
  // fits any record.
  for (const ImportLayout& layout : description_.layouts)
    if (!layout.entries.empty() && text.starts_with(layout.name)) return &layout;
  return nullptr;
}

void ImportInput::ThrowInputError(std::size_t entry) const {
  throw QVTError(sformat("SEQIMP : Fehler in Eingabedatei\nZeile : %ld Feld : %ld", records_,
                         static_cast<long>(entry + 1))
                     .GetData());
}

// A value of 1022 characters passes, one of 1023 throws.
void ImportInput::CheckLength(const std::string& value, std::size_t entry) const {
  if (value.size() <= kMaxRawValue) return;
  SString text = Text1252("SEQIMP : Pufferüberlauf in Eingabedatei\n");
  text += sformat("Zeile : %ld Feld : %ld", records_, static_cast<long>(entry + 1));
  throw QVTError(text.GetData());
}

// Walks the line once, with `at` on the start of the next value. Entries that take no input use up
// no value here, unlike in the line kinds.
void ImportInput::TakeDelimited(const ImportLayout& layout, std::vector<std::string>* values) const {
  const std::string& line = record_;
  char separator = static_cast<char>(description_.fieldSeparator);
  const bool chooseSeparator = description_.fieldSeparator == 0;
  // The last input entry, when unquoted, takes the rest of the line with its separators: "a,b,c"
  // for two entries gives "a" and "b,c".
  std::size_t last = 0;
  for (std::size_t i = 0; i < layout.entries.size(); ++i)
    if (layout.entries[i].TakesInput()) last = i;
  std::size_t at = 0;
  bool ended = false;
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    if (!layout.entries[i].TakesInput()) continue;
    // The line ran out before this entry. "a," still supplies an empty second value, whereas "a"
    // alone throws for the second entry.
    if (ended) ThrowInputError(i);
    std::string& value = (*values)[i];
    if (at < line.size() && line[at] == '"') {
      const std::size_t firstClose = line.find('"', at + 1);
      if (firstClose == std::string::npos) ThrowInputError(i);
      std::size_t close = firstClose;
      if (separator != 0) {
        // A quoted value may hold separators and quotes: it ends at the last quote before
        // the first separator behind its first closing quote.
        const std::size_t next = line.find(separator, firstClose + 1);
        close = line.rfind('"', next == std::string::npos ? std::string::npos : next - 1);
      } else if (chooseSeparator && firstClose + 1 < line.size()) {
        // The character behind the first closing quote becomes the separator for the rest of this
        // record only: "AB";5 chooses the semicolon. Until one is chosen, an unquoted value takes
        // the whole rest of the line.
        separator = line[firstClose + 1];
      }
      // With a comma as separator, "5,5" rohr",7 gives 5,5" rohr and goes on at the 7. Anything
      // between the closing quote and the next separator is dropped.
      value = line.substr(at + 1, close - at - 1);
      const std::size_t next = separator != 0 ? line.find(separator, close + 1) : std::string::npos;
      if (next == std::string::npos) {
        ended = true;
      } else {
        at = next + 1;
      }
    } else if (i == last) {
      value = line.substr(std::min(at, line.size()));
      ended = true;
    } else {
      const std::size_t next = separator != 0 ? line.find(separator, at) : std::string::npos;
      if (next == std::string::npos) {
        value = line.substr(std::min(at, line.size()));
        ended = true;
      } else {
        value = line.substr(at, next - at);
        at = next + 1;
      }
    }
    CheckLength(value, i);
  }
}

void ImportInput::TakeValues(const ImportLayout& layout, std::vector<std::string>* values) const {
  values->assign(layout.entries.size(), std::string());
  if (description_.kind == InputKind::kDelimited) {
    TakeDelimited(layout, values);
    return;
  }
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const ImportEntry& entry = layout.entries[i];
    if (!entry.TakesInput()) continue;
    std::string& value = (*values)[i];
    if (IsLineKind(description_.kind)) {
      // Lines missing at the end of the input and marks read in place of a value leave the value
      // empty instead of throwing.
      if (i < lines_.size() && lines_[i] != "*eor*" && lines_[i] != "*faktu*") value = lines_[i];
    } else {
      value = Slice(record_, entry.start, entry.length);
    }
    CheckLength(value, i);
  }
}

}  // namespace qvtserv
