// Archives for tests, written with minizip's zip functions: plain members, folders (a
// name ending in '/'), symbolic links (a Unix maker and link mode), encrypted members and
// members whose directory entry claims another unpacked size than they hold; and archives
// written byte by byte whose headers say whatever a test wants (RawZip).
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ziptest {

struct ZipMember {
  std::string name;
  std::string bytes;
  bool link = false;           // a symbolic link whose target is `bytes`
  const char* password = nullptr;
  std::uint64_t claimed_size = 0;  // not 0: the unpacked size the archive's entry gives
};

// The bytes deflated without a zlib header, as a zip member holds them.
inline std::string RawDeflate(const std::string& bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

inline bool WriteZip(const std::string& path, const std::vector<ZipMember>& members) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const ZipMember& member : members) {
    zip_fileinfo info{};
    unsigned long madeBy = 20;
    if (member.link) {
      madeBy |= 3ul << 8;
      info.external_fa = 0120777ul << 16;
    }
    const unsigned long crc =
        crc32(0, reinterpret_cast<const Bytef*>(member.bytes.data()), static_cast<uInt>(member.bytes.size()));
    if (member.claimed_size != 0) {
      const std::string raw = RawDeflate(member.bytes);
      // raw mode: the stream is given as it is, the sizes are the caller's
      ok = ok && zipOpenNewFileInZip4_64(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                         nullptr, 0, madeBy, 0, 1) == ZIP_OK;
      ok = ok && zipWriteInFileInZip(zip, raw.data(), static_cast<unsigned>(raw.size())) == ZIP_OK;
      ok = ok && zipCloseFileInZipRaw64(zip, member.claimed_size, crc) == ZIP_OK;
      continue;
    }
    ok = ok && zipOpenNewFileInZip4(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, member.password, crc, madeBy, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, member.bytes.data(), static_cast<unsigned>(member.bytes.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A member of a hand-written archive: `data` stands after its local header as it is,
// the sizes and checksum are what both headers claim. A member with `shares` >= 0 has no
// local header of its own: its directory entry points at that earlier member's.
struct RawMember {
  std::string name;
  std::string data;
  std::uint32_t crc = 0;
  std::uint32_t compressed = 0;
  std::uint32_t uncompressed = 0;
  int shares = -1;
  std::uint16_t method = Z_DEFLATED;
};

// A deflated member that tells the truth about `bytes`.
inline RawMember Deflated(const std::string& name, const std::string& bytes) {
  RawMember member{name, RawDeflate(bytes)};
  member.crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  member.compressed = static_cast<std::uint32_t>(member.data.size());
  member.uncompressed = static_cast<std::uint32_t>(bytes.size());
  return member;
}

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline bool RawZip(const std::string& path, const std::vector<RawMember>& members) {
  std::string out;
  std::vector<std::uint32_t> offsets;
  for (const RawMember& member : members) {
    if (member.shares >= 0) {
      offsets.push_back(offsets.at(static_cast<std::size_t>(member.shares)));
      continue;
    }
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    PutLe(out, 0x04034b50, 4);
    PutLe(out, 20, 2);  // version needed
    PutLe(out, 0, 2);   // flags
    PutLe(out, member.method, 2);
    PutLe(out, 0, 2);     // time
    PutLe(out, 0x21, 2);  // date: 1980-01-01
    PutLe(out, member.crc, 4);
    PutLe(out, member.compressed, 4);
    PutLe(out, member.uncompressed, 4);
    PutLe(out, static_cast<std::uint32_t>(member.name.size()), 2);
    PutLe(out, 0, 2);
    out += member.name;
    out += member.data;
  }
  const std::uint32_t directory = static_cast<std::uint32_t>(out.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    const RawMember& member = members[i];
    PutLe(out, 0x02014b50, 4);
    PutLe(out, 20, 2);  // made by
    PutLe(out, 20, 2);  // version needed
    PutLe(out, 0, 2);
    PutLe(out, member.method, 2);
    PutLe(out, 0, 2);
    PutLe(out, 0x21, 2);
    PutLe(out, member.crc, 4);
    PutLe(out, member.compressed, 4);
    PutLe(out, member.uncompressed, 4);
    PutLe(out, static_cast<std::uint32_t>(member.name.size()), 2);
    PutLe(out, 0, 2);  // extra
    PutLe(out, 0, 2);  // comment
    PutLe(out, 0, 2);  // disk
    PutLe(out, 0, 2);  // internal attributes
    PutLe(out, 0, 4);  // external attributes
    PutLe(out, offsets[i], 4);
    out += member.name;
  }
  const std::uint32_t directoryBytes = static_cast<std::uint32_t>(out.size()) - directory;
  PutLe(out, 0x06054b50, 4);
  PutLe(out, 0, 2);
  PutLe(out, 0, 2);
  PutLe(out, static_cast<std::uint32_t>(members.size()), 2);
  PutLe(out, static_cast<std::uint32_t>(members.size()), 2);
  PutLe(out, directoryBytes, 4);
  PutLe(out, directory, 4);
  PutLe(out, 0, 2);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace ziptest
