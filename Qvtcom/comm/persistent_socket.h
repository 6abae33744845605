// The socket stores: binary object stores over an SSocket, so that requests and replies
// of the table-server protocol are written with the ordinary stream operators.
// persistent_Socket collects what is written in its write buffer and sends it when it
// fills, at the first read (the request is complete when its answer is awaited) and at
// the end of the store. persistent_SafeSocket holds the socket's lock for its whole life,
// so one request and its answer are exchanged by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Qvtcom/export.h"
#include "Qvtcom/store/persistent_store.h"

class SSocket;

class QVTCOM_API persistent_Socket : public persistent_store {
 public:
  // The socket is not owned; bufferSize 0 sends every write at once.
  persistent_Socket(SSocket& socket, std::size_t bufferSize);
  // Sends what is buffered when the socket is still known and connected; errors of that
  // send are lost (call Flush first where they matter).
  ~persistent_Socket() override;

  // Returns itemCount when every byte went into the buffer or out to the socket. When a
  // send was cut short (Terminate), the connection is out of step: it is marked
  // unconnected and the items not wholly sent are not counted.
  std::size_t write(const void* data, std::size_t itemSize, std::size_t itemCount) override;
  // Sends the buffer first, then reads exactly itemSize * itemCount bytes; fewer throw
  // QVTError "persistent - read beyond EOF". Socket failures throw QVTSocketError.
  std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount) override;
  std::size_t readint(void* buffer) override;
  // The bytes the current read limit still allows, or -1 without a limit.
  std::int64_t BytesLeft() override;

  // Sends the buffered bytes now (when connected); socket failures throw.
  void Flush();
  // Forgets the socket: the store will neither send nor touch it again.
  virtual void clear();
  // Caps the bytes that reads may take from now on (-1: no cap). Stored lengths are
  // checked against it before anything is allocated, so a peer cannot make the reader
  // wait for or reserve more than one frame may hold.
  void SetReadLimit(std::int64_t limit) { read_limit_ = limit; }

 protected:
  SSocket* socket_;

 private:
  bool SendBuffered();
  // Leaves the buffer to the socket for its next store (nothing is buffered any more).
  void GiveBufferBack();

  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t capacity_;            // what the store buffers
  std::size_t bufferCapacity_ = 0;  // the buffer's own size (capacity_ or more)
  std::size_t used_ = 0;
  std::int64_t read_limit_ = -1;
};

class QVTCOM_API persistent_SafeSocket : public persistent_Socket {
 public:
  // Enters the socket's lock.
  persistent_SafeSocket(SSocket& socket, std::size_t bufferSize);
  // Sends what is buffered, then leaves the lock (neither after clear).
  ~persistent_SafeSocket() override;
  // Leaves the lock and forgets the socket.
  void clear() override;

 private:
  bool locked_ = true;
};
