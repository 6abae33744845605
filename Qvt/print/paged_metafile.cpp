/*
 * Writes and reads a file of pages that can be walked from either end. For writing, Create or
 * CreateTemporary opens the file, WriteHeader has to run before the first AppendPage so that the
 * header's 524 bytes are taken, and Finish adds the end record, rewrites the header with the real
 * page count and closes. For reading, Open loads the whole file into memory and passes it to
 * Parse, which builds the page list that WalkBackward and ReadPage depend on.
 */
#include "Qvt/print/paged_metafile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Qvtcom/base/byte_order.h"
#include "platform/files/native_name.h"

namespace qvtprint {

namespace {

constexpr unsigned char kMagic[8] = {'Q', 'V', 'T', 'P', 'A', 'G', 'E', '1'};
constexpr std::size_t kTextField = 256;

// Leaves at least one byte of the 256-byte field free and stops at the first NUL: a 300-byte title
// is cut to 255 bytes.
std::string Clip(const std::string& text) {
  const std::string cut = text.substr(0, kTextField - 1);
  return cut.substr(0, cut.find('\0'));
}

}  // namespace

bool PagedMetaFile::Fail(const std::string& utf8) {
  error_ = utf8;
  return false;
}

bool PagedMetaFile::Create(const std::string& path) {
  // The mode "w+b" empties a file that already exists under this path.
  file_.reset(std::fopen(path.c_str(), "w+b"));
  previousSize_ = 0;
  written_ = 0;
  if (!file_) return Fail("Kann Temporäre Ausgabedatei nicht öffnen !");
  return true;
}

// The path is handed out only on success. The class closes the file but does not delete it, so
// that is left to the holder of the path.
bool PagedMetaFile::CreateTemporary(std::string* path) {
  std::error_code ec;
  const auto folder = std::filesystem::temp_directory_path(ec);
  std::string name = (ec ? std::filesystem::path("/tmp") : folder) / "XMFXXXXXX";
  file_.reset(platform::OpenNewNativeFile(&name));
  if (!file_) return Fail("Kann Temporäre Ausgabedatei nicht öffnen !");
  previousSize_ = 0;
  written_ = 0;
  *path = name;
  return true;
}

bool PagedMetaFile::WriteHeader(const PageFileHeader& header) {
  if (!file_) return false;
  unsigned char raw[kHeaderSize];
  std::memcpy(raw, kMagic, sizeof kMagic);
  qvtcom::PutU32(raw + 8, header.pageCount);
  qvtcom::PutFixedText(raw + 12, kTextField, Clip(header.title));
  qvtcom::PutFixedText(raw + 12 + kTextField, kTextField, Clip(header.outputFile));
  if (std::fseek(file_.get(), 0, SEEK_SET) != 0) return false;
  if (std::fwrite(raw, 1, sizeof raw, file_.get()) != sizeof raw) return false;
  // Back to the end, so that the next page is appended instead of overwriting the first record.
  return std::fseek(file_.get(), 0, SEEK_END) == 0;
}

bool PagedMetaFile::AppendPage(const std::vector<unsigned char>& bytes, std::int32_t width,
                               std::int32_t height) {
  // An empty page is refused because a byte count of 0 marks the end record.
  if (!file_ || bytes.empty() || bytes.size() > 0x7fffffffu) return false;
  unsigned char record[kRecordSize];
  qvtcom::PutU32(record, previousSize_);
  qvtcom::PutU32(record + 4, static_cast<std::uint32_t>(bytes.size()));
  qvtcom::PutI32(record + 8, width);
  qvtcom::PutI32(record + 12, height);
  if (std::fwrite(record, 1, sizeof record, file_.get()) != sizeof record) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) return false;
  // A full disk shows at the flush; the page must fail then, not the end of the document.
  if (std::fflush(file_.get()) != 0) return false;
  // Reached only after a successful flush, so a failed page is neither counted nor used as the
  // next record's back link.
  previousSize_ = static_cast<std::uint32_t>(bytes.size());
  ++written_;
  return true;
}

bool PagedMetaFile::Finish(const std::string& title, const std::string& outputFile) {
  if (!file_) return false;
  unsigned char record[kRecordSize] = {};
  qvtcom::PutU32(record, previousSize_);
  bool ok = std::fwrite(record, 1, sizeof record, file_.get()) == sizeof record;
  // The call stands left of && so that the header is written even when the end record failed.
  ok = WriteHeader({written_, title, outputFile}) && ok;
  // The deleter drops the result of fclose, so a write error has to be caught by this flush.
  ok = std::fflush(file_.get()) == 0 && ok;
  file_.reset();
  return ok;
}

bool PagedMetaFile::Open(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("Kann Seitendatei nicht öffnen: " + path);
  // The extra parentheses keep this from being read as a function declaration.
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(data);
}

// After a failure the header and page list may be partly filled, so they count only when this
// returns true.
bool PagedMetaFile::Parse(const std::vector<unsigned char>& data) {
  data_ = data;
  pages_.clear();
  header_ = {};
  if (data_.size() < kHeaderSize || std::memcmp(data_.data(), kMagic, sizeof kMagic) != 0)
    return Fail("Keine Seitendatei");
  std::string_view title, output;
  if (!qvtcom::GetFixedText(data_.data() + 12, kTextField, &title) ||
      !qvtcom::GetFixedText(data_.data() + 12 + kTextField, kTextField, &output))
    return Fail("Kopf der Seitendatei beschädigt");
  header_.pageCount = qvtcom::GetU32(data_.data() + 8);
  header_.title = std::string(title);
  header_.outputFile = std::string(output);

  std::uint64_t at = kHeaderSize;
  std::uint32_t previous = 0;
  for (;;) {
    // The checks below keep "at" within the data, so this unsigned subtraction cannot wrap.
    if (data_.size() - at < kRecordSize) return Fail("Seitendatei ohne Endesatz");
    const unsigned char* record = data_.data() + at;
    // Checked before the size, so the end record's back link is verified too.
    if (qvtcom::GetU32(record) != previous) return Fail("Rückverweis der Seite falsch");
    const std::uint32_t size = qvtcom::GetU32(record + 4);
    at += kRecordSize;
    if (size == 0) break;
    if (size > data_.size() - at) return Fail("Seite reicht über das Dateiende");
    pages_.push_back({at, size, qvtcom::GetI32(record + 8), qvtcom::GetI32(record + 12)});
    at += size;
    previous = size;
  }
  if (header_.pageCount != pages_.size()) return Fail("Seitenzahl im Kopf falsch");
  return true;
}

// Pages of 100 and 50 bytes have records at 524 and 640 and the end record at 706. The walk reads
// 50 there, steps to the bytes at 656 and the record at 640, reads 100, and ends at 524 with a
// back link of 0.
bool PagedMetaFile::WalkBackward(std::vector<PageFileEntry>* pages) const {
  pages->clear();
  // The end record closes the pages that Parse found; step back from it.
  std::uint64_t end = kHeaderSize;
  for (const auto& p : pages_) end = p.offset + p.size;
  if (data_.size() < end + kRecordSize) return false;
  std::uint32_t size = qvtcom::GetU32(data_.data() + end);
  std::uint64_t recordEnd = end;  // where the bytes of the page before end
  while (size != 0) {
    // Compared as a sum, because subtracting a size that is too large would wrap around.
    if (recordEnd < kHeaderSize + kRecordSize + size) return false;
    const std::uint64_t offset = recordEnd - size;
    const unsigned char* record = data_.data() + offset - kRecordSize;
    if (qvtcom::GetU32(record + 4) != size) return false;
    pages->push_back({offset, size, qvtcom::GetI32(record + 8), qvtcom::GetI32(record + 12)});
    size = qvtcom::GetU32(record);
    recordEnd = offset - kRecordSize;
  }
  // A chain that stops anywhere but right behind the header has lost pages.
  return recordEnd == kHeaderSize;
}

bool PagedMetaFile::ReadPage(std::size_t index, std::vector<unsigned char>* bytes) const {
  if (index >= pages_.size()) return false;
  const auto& page = pages_[index];
  // Parse has checked that each listed page lies inside the data, so the range needs no further
  // test.
  bytes->assign(data_.begin() + static_cast<std::ptrdiff_t>(page.offset),
                data_.begin() + static_cast<std::ptrdiff_t>(page.offset + page.size));
  return true;
}

}  // namespace qvtprint
