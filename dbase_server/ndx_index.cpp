/*
 * Each change builds its own NdxTree from the file's header and works through the library's
 * stream. The library then reads the header again, because the root may have moved. Adding also
 * puts the library back on the new key, while deleting finds the entry by record number alone,
 * without KeyBuf.
 */
#include "dbase_server/ndx_index.h"

#include "dbase_server/ndx_tree.h"

namespace dvxdb {

xbShort NdxIndex::AddKey(xbLong record) {
  if (indexfp == nullptr || record <= 0 || record > 0xFFFFFFFF) return XB_INVALID_RECORD;
  NdxTree tree(indexfp);
  if (!tree.Load()) return XB_READ_ERROR;
  if (HeadNode.Unique && tree.Contains(KeyBuf)) return XB_KEY_NOT_UNIQUE;
  if (!tree.Insert(KeyBuf, static_cast<std::uint32_t>(record))) return XB_WRITE_ERROR;
  Resume(record);
  return XB_NO_ERROR;
}

xbShort NdxIndex::DeleteKey(xbLong record) {
  if (indexfp == nullptr || record <= 0 || record > 0xFFFFFFFF) return XB_INVALID_RECORD;
  NdxTree tree(indexfp);
  if (!tree.Load()) return XB_READ_ERROR;
  if (!tree.Remove(static_cast<std::uint32_t>(record))) return XB_WRITE_ERROR;
  GetHeadNode();
  return XB_NO_ERROR;
}

void NdxIndex::Resume(xbLong record) {
  GetHeadNode();
  // Equal keys lie side by side; the record's is among them.
  if (xbNdx::FindKey(KeyBuf, static_cast<xbShort>(HeadNode.KeyLen), 0) != XB_FOUND) return;
  // If the record is not among the equal keys, the steps run on into larger ones until the index
  // ends or the limit stops them.
  for (int step = 0; static_cast<xbLong>(GetCurDbfRec()) != record && step < 1000000; ++step) {
    if (xbNdx::GetNextKey(0) != XB_NO_ERROR) return;
  }
}

}  // namespace dvxdb
