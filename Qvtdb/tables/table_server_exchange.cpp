// The exchange store: reads take from the buffer, which one receive refills once the
// socket is readable (the client sleeps in the system meanwhile); a long run (a record or
// a definition bigger than the buffer) goes straight into its place.
#include <algorithm>
#include <cstring>

#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/table_server_exchange_internal.h"

namespace qvtdb {

ExchangeSocketStore::ExchangeSocketStore(SSocket& socket, std::size_t bufferSize)
    : persistent_SafeSocket(socket, bufferSize) {}

ExchangeSocketStore::~ExchangeSocketStore() {
  if (socket_ != nullptr && Buffered() != 0) socket_->MarkUnconnected();
}

std::size_t ExchangeSocketStore::read(void* buffer, std::size_t itemSize, std::size_t itemCount) {
  if (socket_ == nullptr) throw QVTError(qvtcom::kReadBeyondEof);
  Flush();
  const std::size_t n = itemSize * itemCount;
  if (n == 0) return itemCount;
  const std::int64_t limit = BytesLeft();
  if (limit >= 0) {
    if (static_cast<std::uint64_t>(limit) < n) throw QVTError(qvtcom::kReadBeyondEof);
    SetReadLimit(limit - static_cast<std::int64_t>(n));
  }
  auto* to = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    if (begin_ == end_) {
      if (n - done >= kCapacity) {
        if (socket_->Read(to + done, n - done) != n - done) throw QVTError(qvtcom::kReadBeyondEof);
        return itemCount;
      }
      begin_ = 0;
      end_ = socket_->ReadSome(received_.data(), kCapacity);
      if (end_ == 0) throw QVTError(qvtcom::kReadBeyondEof);  // released by Terminate
    }
    const std::size_t take = std::min(n - done, end_ - begin_);
    std::memcpy(to + done, received_.data() + begin_, take);
    begin_ += take;
    done += take;
  }
  return itemCount;
}

}  // namespace qvtdb
