// ExchangeSocketStore: the store of one request and its answer over the table-server
// connection. It writes as persistent_SafeSocket does (the request leaves whole at the
// first read) and reads the answer through a buffer: one receive takes whatever of it has
// arrived, where the socket store asks the system once for every field. The server sends
// nothing but the answers to what was sent, so when the exchange is over nothing may be
// left unread: bytes that are mark the connection out of step (its next request ends it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Qvtcom/comm/persistent_socket.h"

namespace qvtdb {

class ExchangeSocketStore final : public persistent_SafeSocket {
 public:
  ExchangeSocketStore(SSocket& socket, std::size_t bufferSize);
  ~ExchangeSocketStore() override;

  // As persistent_Socket::read (the read limit counts the bytes taken from the buffer).
  std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount) override;
  std::size_t readint(void* buffer) override { return read(buffer, 4, 1); }

  // Bytes received and not read yet.
  std::size_t Buffered() const { return end_ - begin_; }

 private:
  static constexpr std::size_t kCapacity = 4096;
  std::array<unsigned char, kCapacity> received_;
  std::size_t begin_ = 0;  // the unread bytes are [begin_, end_)
  std::size_t end_ = 0;
};

}  // namespace qvtdb
