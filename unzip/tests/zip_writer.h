// Archives for tests, written with minizip's zip functions: plain members, folders (a
// name ending in '/'), symbolic links (a Unix maker and link mode), encrypted members and
// members whose directory entry claims another unpacked size than they hold.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdint>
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

}  // namespace ziptest
