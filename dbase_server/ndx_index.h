// An ".NDX" index of the xbase library that adds and removes its keys with DVXDB's own
// tree code (ndx_tree.h) instead of the library's, whose split of inner nodes loses keys;
// finding and stepping stay the library's. It can also read its header node again, so a
// server sees the root that another server's split moved. Internal to DVXDB.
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

  // The table calls these for every open index as it appends or rewrites a record: the
  // key the library made of the record buffer (CreateKey) goes in for the record, and a
  // changed record's entry goes out before its new key goes in.
  xbShort AddKey(xbLong record) override;
  xbShort DeleteKey(xbLong record) override;

 private:
  // After a change of the tree: the header again, and the library's position on `record`'s
  // key, from where the next step goes on.
  void Resume(xbLong record);
};

}  // namespace dvxdb
