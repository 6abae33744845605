// The presort. A block is sorted by the numeric value of its sort field, compared as
// decimal numbers; the block store grows as the block does, so no block size is too large.
#include "accounting_converter/presort.h"

#include <algorithm>
#include <vector>

#include "accounting_converter/booking_reader.h"
#include "accounting_converter/converter_error.h"
#include "accounting_converter/text_rules.h"
#include "platform/files/file.h"
#include "platform/files/replace_file.h"

namespace zorb {
namespace {

struct KeyedLine {
  double key;
  std::string_view line;
};

void SortAndAppendBlock(std::vector<KeyedLine>& block, std::string& out) {
  std::stable_sort(block.begin(), block.end(), [](const KeyedLine& a, const KeyedLine& b) { return a.key < b.key; });
  for (const KeyedLine& keyed : block) {
    out.append(keyed.line);
    out.append("\r\n");
  }
  block.clear();
}

}  // namespace

std::string PresortBookings(std::string_view bytes, int sort_field, const std::function<void(int)>& progress) {
  std::string out;
  out.reserve(bytes.size() + 2);
  std::vector<KeyedLine> block;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(pos, end - pos);
    pos = std::min(bytes.size(), end + 2);
    BookingGroup group;
    if (FindGroup(line, kBlockEndField, &group)) {
      if (progress) progress(static_cast<int>(pos * 100 / bytes.size()));
      SortAndAppendBlock(block, out);
      out.append(line);
      out.append("\r\n");
      continue;
    }
    if (!FindGroup(line, sort_field, &group)) throw ConverterError("Sortierfeld fehlt");
    block.push_back(KeyedLine{NumberOf(group.value), line});
  }
  SortAndAppendBlock(block, out);
  return out;
}

void WritePresortWorkFile(const std::string& work_native, const std::string& bytes) {
  platform::File file;
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  options.truncate = true;
  std::int64_t at = 0;
  if (!file.Open(work_native, options).ok() || !file.Size(&at).ok() ||
      !file.WriteAt(at, bytes.data(), bytes.size()).ok() || !file.Close().ok())
    throw ConverterError(Text1252("Fehler beim öffnen Outputdatei ") + work_native);
}

void ReplaceBookingFile(const std::string& work_native, const std::string& booking_native) {
  const platform::FileStatus status = platform::ReplaceFile(work_native, booking_native);
  if (!status.ok()) throw ConverterError(status.text());
}

}  // namespace zorb
