// An ".NDX" index of the xbase library that can read its header node again, so a server
// sees the root that another server's split moved. Internal to DVXDB.
#pragma once

#include <xbase64/xbase64.h>

namespace dvxdb {

class NdxIndex final : public xbNdx {
 public:
  explicit NdxIndex(xbDbf* table) : xbNdx(table) {}
  xbShort RereadHeader() { return GetHeadNode(); }
};

}  // namespace dvxdb
