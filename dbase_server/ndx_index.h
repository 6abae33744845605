// An ".NDX" index of the xbase library that can read its header node again, so a server
// sees the root that another server's split moved. Internal to DVXDB.
#pragma once

#include <xbase64/xbase64.h>

namespace dvxdb {

class NdxIndex final : public xbNdx {
 public:
  explicit NdxIndex(xbDbf* table) : xbNdx(table) {}
  xbShort RereadHeader() { return GetHeadNode(); }
  // Opens the index; on failure the library has closed the file but kept its stream
  // pointer, which its destructor would close again, so the pointer is let go of here.
  xbShort Open(const char* path) {
    const xbShort rc = OpenIndex(path);
    if (rc != XB_NO_ERROR) indexfp = nullptr;
    return rc;
  }
};

}  // namespace dvxdb
