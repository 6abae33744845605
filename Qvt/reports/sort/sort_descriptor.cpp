// Parsing the key descriptor: every value is checked before it sizes or places anything,
// so a damaged descriptor ends in the one descriptor error instead of keys read outside
// a line.
#include "Qvt/reports/sort/sort_descriptor.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"

namespace qvtsort {

namespace {

[[noreturn]] void Fail() { throw QVTError(kDescriptorErrorText); }

class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}

  std::string_view Next() {
    if (rest_.empty()) Fail();
    const std::size_t end = rest_.find('\n');
    std::string_view line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  // A decimal number, blanks around it allowed (as the writer's number formatting may
  // leave them).
  int NextNumber() {
    std::string_view line = Next();
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (line.empty() || error != std::errc() || end != line.data() + line.size()) Fail();
    return value;
  }

 private:
  std::string_view rest_;
};

}  // namespace

SortDescriptor ParseSortDescriptor(std::string_view text) {
  LineReader lines(text);
  SortDescriptor descriptor;
  const int pairs = lines.NextNumber();
  descriptor.prefixLength = lines.NextNumber();
  descriptor.outputBase = std::string(lines.Next());
  if (pairs < 0 || pairs > kMaxKeyPairs || descriptor.prefixLength < 0 ||
      descriptor.prefixLength > kMaxLineLength || descriptor.outputBase.empty()) {
    Fail();
  }
  std::int64_t column = descriptor.prefixLength;
  for (int read = 0; read < pairs;) {
    int length = lines.NextNumber();
    int number = lines.NextNumber();
    ++read;
    if (length < 0 || number == INT32_MIN) Fail();
    SortKeySpec key;
    key.number = std::abs(number);
    key.start = static_cast<int>(column);
    std::int64_t total = length;
    while (number < 0) {
      if (read >= pairs) Fail();  // the chain would run past the K-th pair
      length = lines.NextNumber();
      number = lines.NextNumber();
      ++read;
      if (length < 0 || number == INT32_MIN) Fail();
      total += length;
      if (total > kMaxLineLength) Fail();
    }
    if (total == 0) Fail();
    column += total;
    if (column + 2 > kMaxLineLength) Fail();
    key.length = static_cast<int>(total);
    descriptor.keys.push_back(key);
  }
  descriptor.lineLength = static_cast<int>(column + 2);
  return descriptor;
}

SortDescriptor ReadSortDescriptor(const char* path) {
  std::string text;
  try {
    FileHandle file;
    file.Open(path, FileHandle::kShareDenyNone);
    const std::int64_t size = file.FileSize();
    // Forty pairs of two short lines and a path: a descriptor is never this long.
    if (size > (1 << 16)) Fail();
    text.resize(static_cast<std::size_t>(size));
    if (size > 0 && file.FRead(text.data(), static_cast<int>(size), 0) != size) Fail();
    file.Close();
  } catch (const QVTError&) {
    Fail();
  }
  return ParseSortDescriptor(text);
}

}  // namespace qvtsort
