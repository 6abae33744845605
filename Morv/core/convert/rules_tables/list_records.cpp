/*
 * Splits a binary design file into records and reads integers and texts from their payloads,
 * checking sizes against the bytes left. The payloads are views into the caller's bytes, so that
 * buffer must outlive the records and a PayloadReader working on them. A failed read in a
 * PayloadReader is never reset, so a caller can make several reads and ask ok() once before using
 * the results.
 */
#include "Morv/core/convert/rules_tables/list_records.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "Qvtcom/base/byte_order.h"

namespace morvconvert {

ConvertFailure DamagedAt(const std::string& name, std::size_t offset) {
  return {"damaged file " + name + " at offset " + std::to_string(offset)};
}

std::optional<std::vector<ListRecord>> ReadListRecords(std::string_view bytes, const std::string& name,
                                                       ConvertFailure* failure) {
  std::vector<ListRecord> records;
  std::size_t at = 0;
  const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());
  while (true) {
    if (bytes.size() - at < kListRecordHead) {
      *failure = DamagedAt(name, at);
      return std::nullopt;
    }
    ListRecord record;
    record.code = qvtcom::GetI32(base + at);
    const std::int32_t length = qvtcom::GetI32(base + at + 8);
    record.count = qvtcom::GetI32(base + at + 12);
    record.offset = at;
    // Tested before the length, so the length stored in the end record does not matter.
    if (record.code == kListEndCode) return records;
    if (length < static_cast<std::int32_t>(kListRecordHead) ||
        static_cast<std::size_t>(length) > bytes.size() - at) {
      *failure = DamagedAt(name, at);
      return std::nullopt;
    }
    record.payload = bytes.substr(at + kListRecordHead, static_cast<std::size_t>(length) - kListRecordHead);
    records.push_back(record);
    at += static_cast<std::size_t>(length) + (static_cast<std::size_t>(length) & 1U);
    // An odd last record may lack its padding byte: length 21 moves at by 22, one past the end.
    // Without this clamp the subtraction at the top of the loop would wrap to a huge number.
    if (at > bytes.size()) at = bytes.size();
  }
}

std::int32_t PayloadReader::Int(std::size_t at) {
  if (at > record_.payload.size() || record_.payload.size() - at < 4) {
    ok_ = false;
    return 0;
  }
  return qvtcom::GetI32(reinterpret_cast<const unsigned char*>(record_.payload.data()) + at);
}

std::vector<std::string> PayloadReader::Texts(std::size_t at, std::int64_t count) {
  std::vector<std::string> texts;
  // The bound is applied before reserve, so a damaged count cannot request huge memory: 5 texts in
  // 4 remaining bytes are refused.
  if (count < 0 || at > record_.payload.size() ||
      static_cast<std::uint64_t>(count) > record_.payload.size() - at) {
    // Every text takes at least its terminating zero.
    ok_ = false;
    return texts;
  }
  texts.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::size_t end = record_.payload.find('\0', at);
    if (end == std::string_view::npos) {
      ok_ = false;
      texts.clear();
      return texts;
    }
    texts.emplace_back(record_.payload.substr(at, end - at));
    at = end + 1;
  }
  return texts;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file sets the fail state on bytes, not on in, and so comes back as an empty text
  // rather than nullopt.
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace morvconvert
