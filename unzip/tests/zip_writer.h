// Archives for tests, written with minizip's zip functions: plain members, folders (a
// name ending in '/'), symbolic links (a Unix maker and link mode) and encrypted members.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace ziptest {

struct ZipMember {
  std::string name;
  std::string bytes;
  bool link = false;           // a symbolic link whose target is `bytes`
  const char* password = nullptr;
};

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
    ok = ok && zipOpenNewFileInZip4(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, member.password, crc, madeBy, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, member.bytes.data(), static_cast<unsigned>(member.bytes.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace ziptest
