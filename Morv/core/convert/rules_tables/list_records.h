// The record framing of the previous generation's binary design files (list files, booking
// and output rules, binary descriptors): each record starts with four little-endian 32-bit
// integers (code, an unused word, the record length including these 16 bytes, a count),
// its payload follows; the next record starts at the record's start plus its length
// rounded up to an even number; code 9999 ends the file. Every length, count and offset is
// checked against the bytes before anything is read, so a damaged file is reported with
// the offset where it breaks instead of being read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvconvert {

inline constexpr std::size_t kListRecordHead = 16;
inline constexpr std::int32_t kListEndCode = 9999;

struct ListRecord {
  std::int32_t code = 0;
  std::int32_t count = 0;
  std::size_t offset = 0;    // of the record's head in the file
  std::string_view payload;  // the bytes after the head
};

// Why a file cannot be converted: the message names the file and, for damage, the offset.
struct ConvertFailure {
  std::string message;
};

// "damaged file <name> at offset n".
ConvertFailure DamagedAt(const std::string& name, std::size_t offset);

// The records of bytes up to (without) the end record. A record that does not fit its
// head or the bytes, or a file without its end record, is damage at that record.
std::optional<std::vector<ListRecord>> ReadListRecords(std::string_view bytes, const std::string& name,
                                                       ConvertFailure* failure);

// Reads each record of bytes into file with readRecord (false for a damaged record). The
// failure of the framing or of the first damaged record; nothing when all were read.
template <typename File, typename ReadRecord>
std::optional<ConvertFailure> ReadRecordsInto(std::string_view bytes, const std::string& name, File& file,
                                              ReadRecord readRecord) {
  ConvertFailure failure;
  const auto records = ReadListRecords(bytes, name, &failure);
  if (!records) return failure;
  for (const ListRecord& record : *records) {
    if (!readRecord(file, record)) return DamagedAt(name, record.offset);
  }
  return std::nullopt;
}

// Reads a record's payload: little-endian integers at byte offsets and runs of
// zero-terminated texts, each checked against the payload. A failed read leaves ok()
// false and the offset (in the file) of the record where it happened.
class PayloadReader {
 public:
  explicit PayloadReader(const ListRecord& record) : record_(record) {}

  // The integer at byte offset at of the payload (0 and not ok when it lies outside).
  std::int32_t Int(std::size_t at);
  // count zero-terminated texts from byte offset at (count bounded by the payload).
  std::vector<std::string> Texts(std::size_t at, std::int64_t count);
  bool ok() const { return ok_; }
  std::size_t size() const { return record_.payload.size(); }

 private:
  const ListRecord& record_;
  bool ok_ = true;
};

// The whole file at path, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The file name of a path without its folder (either separator).
std::string FileNameOf(const std::string& path);

}  // namespace morvconvert
