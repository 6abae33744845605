// MacFile's binary transfers: both complete in the request, the completion has nothing
// left to do.
#include "Dvrun/services/mac_file.h"

namespace dvrun {

std::int32_t MacFile::ReadRequest(char* buffer, std::int32_t n) {
  FRead(buffer, n);
  return 0;
}

std::int32_t MacFile::WriteRequest(const char* data, std::int32_t n) { return FWrite(data, n); }

// FSeek alone keeps the end flag, which an empty file has from its open on: a script that
// writes, seeks back and reads would get "end of file". Rewind clears it (and sets it
// again only for an empty file) before the move.
void MacFile::Seek(const std::int64_t& position) {
  Rewind();
  if (position != 0) FSeek(position);
}

}  // namespace dvrun
