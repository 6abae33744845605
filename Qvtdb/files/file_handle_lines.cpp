// FileHandle's line input and output over the buffer.
//
// Get scans the buffered bytes for the characters where it must decide something (the
// delimiter's characters, the double quote and the backslash); everything else, zero bytes
// included, belongs to the line. Inside a literal (quotes of the literal character) a
// delimiter character belongs to the line. A carriage-return/line-feed delimiter consumes
// the pair, or a lone line feed or carriage return; any other delimiter is a set of single
// characters. When the buffer ends between the carriage return and the line feed of a
// pair, the line feed is skipped as the next buffer comes in; a line feed at the very start
// of the file is skipped too. After each line the buffer is refilled when it is used up,
// so the end flag is set with the last line and never after an extra empty one.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_handle.h"

namespace {

bool IsCrLf(const SString& delimiter) { return delimiter == "\r\n"; }

// Steps p over the characters that continue the delimiter from its index k on; k ends at
// the index of the first delimiter character not found.
char* SkipDelimiterRun(char* p, const char* end, const char* delimiter, int length, int& k) {
  while (p < end && k < length && *p == delimiter[k]) {
    ++p;
    ++k;
  }
  return p;
}

constexpr std::uint64_t kEachByte = 0x0101010101010101u;

}  // namespace

// The bytes where the line scan has something to decide: the delimiter's characters and,
// with the double quote as literal character, the quote. Every other byte belongs to the
// line as it is (a backslash too, and a quote that is no literal character).
void FileHandle::SetLineStops() {
  LineStops stops;
  const auto add = [&](unsigned char c) {
    for (int i = 0; i < stops.count; ++i)
      if (stops.bytes[i] == c) return;
    if (stops.count == LineStops::kMaxBytes) {
      stops.words = false;
      return;
    }
    stops.bytes[stops.count++] = c;
  };
  for (int i = 0; i < delimiter_.Len(); ++i)
    if (delimiter_.GetData()[i] != '\\') add(static_cast<unsigned char>(delimiter_.GetData()[i]));
  if (literal_ == '"') add('"');
  for (int i = 0; i < stops.count; ++i) stops.patterns[i] = kEachByte * stops.bytes[i];
  // Stop bytes that are all control characters (a line end): a word is tested once for a
  // byte below the highest of them, which text rarely has, instead of once per stop byte.
  int highest = -1;
  for (int i = 0; i < stops.count; ++i) highest = std::max(highest, static_cast<int>(stops.bytes[i]));
  stops.below = highest >= 0 && highest < 0x20 ? highest + 1 : 0;
  lineStops_ = stops;
}

// The first line stop from p on, or end; with more stop bytes than a word scan takes (or on
// a machine of another byte order) p itself, and the caller steps byte by byte. Up to three
// stop bytes are looked for eight bytes at a time: line ends as any byte below the highest
// of them, checked where one turns up, other stop bytes each alone.
char* FileHandle::NextLineStop(char* p, char* const end) const {
  const LineStops& stops = lineStops_;
  if (!stops.words) return p;
  const auto isStop = [&](char c) {
    for (int i = 0; i < stops.count; ++i)
      if (static_cast<unsigned char>(c) == stops.bytes[i]) return true;
    return false;
  };
  if constexpr (std::endian::native == std::endian::little) {
    if (stops.below != 0) {
      const std::uint64_t below = kEachByte * stops.below;
      while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        // Bytes below the bound are marked; a borrow only marks bytes above one that is,
        // so the lowest mark is exact.
        const std::uint64_t marks = (word - below) & ~word & (kEachByte << 7);
        if (marks == 0) {
          p += 8;
          continue;
        }
        char* const low = p + std::countr_zero(marks) / 8;
        if (isStop(*low)) return low;
        p = low + 1;  // another control character: it belongs to the line
      }
    }
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      std::uint64_t marks = 0;
      // A byte equal to a stop byte becomes zero; the lowest zero byte of a word is
      // marked exactly (a borrow only marks bytes above a zero one), so the lowest mark
      // of all stop bytes is the first stop.
      for (int i = 0; i < stops.count; ++i) {
        const std::uint64_t x = word ^ stops.patterns[i];
        marks |= (x - kEachByte) & ~x & (kEachByte << 7);
      }
      if (marks != 0) return p + std::countr_zero(marks) / 8;
      p += 8;
    }
    for (; p < end; ++p)
      if (isStop(*p)) return p;
    return end;
  }
  return p;
}

void FileHandle::SetDelimiter(const SString& delimiter) {
  delimiter_ = delimiter;
  crlfDelimiter_ = IsCrLf(delimiter);
  hasDelimiter_ = true;
  delimiterChars_.reset();
  for (int i = 0; i < delimiter.Len(); ++i)
    delimiterChars_.set(static_cast<unsigned char>(delimiter.GetData()[i]));
  stopChars_ = delimiterChars_;
  stopChars_.set('"');
  stopChars_.set('\\');
  SetLineStops();
}

void FileHandle::SetCRLF() { SetDelimiter(SString("\r\n")); }

void FileHandle::SetLiteral(char literal) {
  literal_ = literal;
  SetLineStops();
}

void FileHandle::SetAppendLine(int appendLine) { appendLine_ = static_cast<unsigned>(appendLine); }

SString* FileHandle::Get(SString& line) {
  std::string text;
  Get(text);
  line.Assign(text.data(), static_cast<int>(text.size()));
  return &line;
}

void FileHandle::Get(std::string& line) {
  Touch(qvtdb::kOpGet);
  if (buffer_ == nullptr) Raise(qvtdb::kOpGet, qvtdb::kMsgUnbuffered);
  if (eof_) Raise(qvtdb::kOpGet, qvtdb::kMsgEndOfFile);
  if (bufferMode_ == 1) Fill();
  line.clear();
  ReadLine(line);
  while (appendLine_ != 0 && !line.empty() && line.back() == '\\' && !eof_) {
    line.pop_back();
    ReadLine(line);
  }
}

// Appends one line to `line` (which a continuation may bring non-empty).
void FileHandle::ReadLine(std::string& line) {
  const char* delimiter = delimiter_.GetData();
  const int delimiterLength = delimiter_.Len();
  const bool crlf = crlfDelimiter_;
  // Read through const references: a test of a character is then a plain bit test.
  const std::bitset<256>& stopChars = stopChars_;
  const std::bitset<256>& delimiterChars = delimiterChars_;
  const std::size_t lineStart = line.size();
  bool inQuotes = false;
  for (;;) {
    if (bufferCount_ == 0 && FillForLine() == 0) break;  // the file ends the line
    char* start = bufferPos_;
    char* const end = bufferPos_ + bufferCount_;
    char* p = start;
    bool ended = false;
    while ((p = NextLineStop(p, end)) < end) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (!stopChars[c] || c == '\\') {
        ++p;
        continue;
      }
      if (literal_ != 0 && c == static_cast<unsigned char>(literal_)) {
        inQuotes = !inQuotes;
        ++p;
        continue;
      }
      if (!delimiterChars[c] || inQuotes) {
        ++p;
        continue;
      }
      // c is one of the delimiter's few characters: which one is found by looking.
      int found = 0;
      while (static_cast<unsigned char>(delimiter[found]) != c) ++found;
      if (found > 0 && p == buffer_ && bufferAtFileStart_ && line.size() == lineStart) {
        // The rest of a delimiter at the very start of the file belongs to no line.
        p = SkipDelimiterRun(p, end, delimiter, delimiterLength, found);
        start = p;
        continue;
      }
      line.append(start, static_cast<std::size_t>(p - start));
      if (crlf) {
        p = SkipDelimiterRun(p, end, delimiter, delimiterLength, found);
        // The buffer ended inside the pair: its rest comes first in the next buffer.
        if (p == end && found < delimiterLength) pendingDelimiterRest_ = found;
      } else {
        ++p;
      }
      ended = true;
      break;
    }
    if (ended) {
      bufferCount_ = static_cast<int>(end - p);
      bufferPos_ = p;
      break;
    }
    line.append(start, static_cast<std::size_t>(end - start));
    bufferPos_ = end;
    bufferCount_ = 0;
  }
  // Read ahead when the buffer is used up, so that the end flag is set exactly with the
  // last line and a CR LF pair split by the buffer's end is completed now.
  while (bufferCount_ == 0 && !shortRead_ && FillForLine() != 0) {
  }
  eof_ = (bufferCount_ == 0 && shortRead_) ? 1 : 0;
}

int FileHandle::FillForLine() {
  for (;;) {
    if (Fill() == 0) {
      pendingDelimiterRest_ = 0;
      return 0;
    }
    if (pendingDelimiterRest_ > 0) {
      int k = pendingDelimiterRest_;
      char* const end = bufferPos_ + bufferCount_;
      bufferPos_ = SkipDelimiterRun(bufferPos_, end, delimiter_.GetData(), delimiter_.Len(), k);
      bufferCount_ = static_cast<int>(end - bufferPos_);
      pendingDelimiterRest_ = bufferCount_ == 0 && k < delimiter_.Len() ? k : 0;
    }
    if (bufferCount_ > 0) return bufferCount_;
  }
}

void FileHandle::Put(const char* text, int n) {
  Touch(qvtdb::kOpPut);
  FWrite(text, n);
  if (hasDelimiter_ && !delimiter_.Empty()) FWrite(delimiter_.GetData(), delimiter_.Len());
}

void FileHandle::Put(const char* text) { Put(text, static_cast<int>(std::strlen(text))); }

void FileHandle::Put(const SString& text) { Put(text.GetData(), text.Len()); }
