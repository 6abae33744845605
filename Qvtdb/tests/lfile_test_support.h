// Helpers of the record-file tests: creating and opening files, reading a file's raw
// bytes and slot heads independently of LFile, and patching bytes to damage a file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/lfile_format.h"

namespace lfile_test {

namespace fmt = qvtdb::lfile_format;

// A record file in use, released with LClose.
using UsedFile = std::unique_ptr<LFile, decltype(&LClose)>;

inline void CreateRecordFile(const std::string& path, int record_length,
                             const void* user_block = nullptr, int user_block_length = 0) {
  std::unique_ptr<LFile> creator(new LFile);
  creator->LCreate(path.c_str(), record_length, user_block, user_block_length);
}

inline UsedFile Use(const std::string& path, int cache_buffers = 0, int cache_mode = 0) {
  return UsedFile(UseFile(path.c_str(), FileHandle::kShareDenyNone, cache_buffers, cache_mode, 0),
                  &LClose);
}

inline std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void PatchBytes(const std::string& path, std::int64_t offset,
                       const std::vector<unsigned char>& bytes) {
  std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(offset);
  io.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> Le32(std::int32_t value) {
  std::vector<unsigned char> bytes(4);
  qvtcom::PutU32(bytes.data(), static_cast<std::uint32_t>(value));
  return bytes;
}

inline std::vector<unsigned char> Le64(std::int64_t value) {
  std::vector<unsigned char> bytes(8);
  qvtcom::PutU64(bytes.data(), static_cast<std::uint64_t>(value));
  return bytes;
}

inline fmt::Header HeaderOf(const std::vector<unsigned char>& bytes) {
  return fmt::DecodeHeader(bytes.data() + fmt::kHeaderOffset);
}

// Marker and next of the slot at `position` in raw file bytes; a slot behind the
// physical end reads as zeros, as LFile reads it.
struct SlotHead {
  std::int32_t marker = 0;
  std::int64_t next = 0;
};
inline SlotHead SlotAt(const std::vector<unsigned char>& bytes, std::int64_t position) {
  if (position + fmt::kSlotHeadSize > static_cast<std::int64_t>(bytes.size())) return {};
  const unsigned char* slot = bytes.data() + position;
  return {fmt::SlotMarker(slot), fmt::SlotNext(slot)};
}

// Bytes of a hex text; blanks and line breaks between byte pairs are ignored.
inline std::vector<unsigned char> Hex(const std::string& text) {
  std::vector<unsigned char> bytes;
  int high = -1;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      continue;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<unsigned char>(high * 16 + digit));
      high = -1;
    }
  }
  return bytes;
}

// Record contents that differ per position and length.
inline std::vector<unsigned char> Pattern(int length, int seed) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(seed * 31 + i * 7 + (i >> 8));
  return bytes;
}

inline std::vector<unsigned char> ReadRecord(LFile& file, std::int64_t position,
                                             int capacity = 40000, int* result = nullptr) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(capacity));
  int length = capacity;
  const int status = file.ReadDyn(position, bytes.data(), &length, nullptr);
  if (result != nullptr) *result = status;
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

}  // namespace lfile_test
