/*
 * Parses a page file held in memory into a header and a list of page positions, accepting that the
 * file may stop anywhere. Refresh loads the whole file and hands it to Parse, which starts over
 * each time, so no state of an earlier pass survives. ReadPage then copies bytes out of the same
 * buffer by the positions Parse stored.
 */
#include "Qvt/printview/preview_pages.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "Qvtcom/base/byte_order.h"

namespace {

constexpr unsigned char kMagic[8] = {'Q', 'V', 'T', 'P', 'A', 'G', 'E', '1'};
constexpr std::size_t kTextField = 256;
constexpr std::size_t kHeaderSize = qvtprint::PagedMetaFile::kHeaderSize;
constexpr std::size_t kRecordSize = qvtprint::PagedMetaFile::kRecordSize;

}  // namespace

bool PreviewPages::Refresh(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::size_t>(in.tellg());
  // A page file only grows while it is written; the same size means nothing new.
  if (hasHeader_ && size == data_.size()) return true;
  in.seekg(0);
  Parse(std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  return true;
}

void PreviewPages::Parse(std::vector<unsigned char> data) {
  data_ = std::move(data);
  pages_.clear();
  header_ = {};
  hasHeader_ = false;
  complete_ = false;
  errorUtf8_.clear();
  if (data_.size() < kHeaderSize) return;  // the header is not written yet
  if (std::memcmp(data_.data(), kMagic, sizeof kMagic) != 0) {
    errorUtf8_ = "Keine Seitendatei";
    return;
  }
  std::string_view title, output;
  // The two text fields follow the 8-byte mark and the 4-byte page count: the title starts at byte
  // 12, the output file at 268.
  if (!qvtcom::GetFixedText(data_.data() + 12, kTextField, &title) ||
      !qvtcom::GetFixedText(data_.data() + 12 + kTextField, kTextField, &output)) {
    errorUtf8_ = "Kopf der Seitendatei beschädigt";
    return;
  }
  hasHeader_ = true;
  header_.pageCount = qvtcom::GetU32(data_.data() + 8);
  header_.title = std::string(title);
  header_.outputFile = std::string(output);

  std::uint64_t at = kHeaderSize;
  std::uint32_t previous = 0;
  // The subtraction cannot wrap: at starts within the data and moves on just past pages found
  // whole.
  while (data_.size() - at >= kRecordSize) {
    const unsigned char* record = data_.data() + at;
    // Each record repeats the size of the page before it, the first one 0. Pages of 500 and 700
    // bytes give the links 0, 500 and, in the end record, 700.
    if (qvtcom::GetU32(record) != previous) {
      errorUtf8_ = "Rückverweis der Seite falsch";
      return;
    }
    const std::uint32_t size = qvtcom::GetU32(record + 4);
    // Size 0 marks the end record. The header's page count is compared only here, as before it
    // pages may still be to come.
    if (size == 0) {
      complete_ = true;
      if (header_.pageCount != pages_.size()) errorUtf8_ = "Seitenzahl im Kopf falsch";
      return;
    }
    if (size > 0x7fffffffu) {
      errorUtf8_ = "Seitengröße unmöglich";
      return;
    }
    if (size > data_.size() - at - kRecordSize) return;  // still being written
    pages_.push_back({at + kRecordSize, size, qvtcom::GetI32(record + 8), qvtcom::GetI32(record + 12)});
    at += kRecordSize + size;
    previous = size;
  }
}

bool PreviewPages::ReadPage(std::size_t index, std::vector<unsigned char>* bytes) const {
  if (index >= pages_.size()) return false;
  const auto& page = pages_[index];
  // The range lies inside data_, since Parse lists whole pages only.
  bytes->assign(data_.begin() + static_cast<std::ptrdiff_t>(page.offset),
                data_.begin() + static_cast<std::ptrdiff_t>(page.offset + page.size));
  return true;
}
