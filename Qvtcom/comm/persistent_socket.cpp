// The socket stores. A write that does not fit the free part of the buffer first sends
// the buffer; what still does not fit goes out directly. Reads always send the buffer
// first, which is what makes a buffered request leave in one piece before its answer.
#include "Qvtcom/comm/persistent_socket.h"

#include <cstring>

#include "Qvtcom/comm/qvtsocketerror.h"
#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/qvterror.h"

persistent_Socket::persistent_Socket(SSocket& socket, std::size_t bufferSize)
    : socket_(&socket), capacity_(bufferSize) {
  // The socket lends the buffer of the store before: one store per request, and no
  // allocation per request.
  if (bufferSize != 0) buffer_ = socket.TakeStoreBuffer(bufferSize, &bufferCapacity_);
}

persistent_Socket::~persistent_Socket() {
  try {
    SendBuffered();
  } catch (const QVTError&) {
    // A destructor cannot report; the socket is already marked unconnected.
  }
  GiveBufferBack();
}

void persistent_Socket::GiveBufferBack() {
  if (socket_ != nullptr && buffer_ != nullptr)
    socket_->KeepStoreBuffer(std::move(buffer_), bufferCapacity_);
}

bool persistent_Socket::SendBuffered() {
  if (socket_ == nullptr || used_ == 0 || !socket_->IsConnected()) {
    used_ = 0;
    return true;
  }
  const std::size_t n = used_;
  used_ = 0;
  if (socket_->Write(buffer_.get(), n) == n) return true;
  socket_->MarkUnconnected();  // half a request went out: the stream is out of step
  return false;
}

void persistent_Socket::Flush() {
  if (!SendBuffered()) throw QVTError(qvtcom::kStoreWriteError);
}

std::size_t persistent_Socket::write(const void* data, std::size_t itemSize,
                                     std::size_t itemCount) {
  if (socket_ == nullptr) return 0;
  if (itemSize == 0 || itemCount == 0) return itemCount;
  const std::size_t n = itemSize * itemCount;
  if (capacity_ != 0) {
    if (n > capacity_ - used_ && used_ != 0 && socket_->IsConnected()) {
      if (!SendBuffered()) return 0;
    }
    if (n <= capacity_ - used_) {
      std::memcpy(buffer_.get() + used_, data, n);
      used_ += n;
      return itemCount;
    }
  }
  const std::size_t sent = socket_->Write(data, n);
  if (sent == n) return itemCount;
  socket_->MarkUnconnected();
  return sent / itemSize;
}

std::size_t persistent_Socket::read(void* buffer, std::size_t itemSize, std::size_t itemCount) {
  if (socket_ == nullptr) throw QVTError(qvtcom::kReadBeyondEof);
  Flush();
  const std::size_t n = itemSize * itemCount;
  if (n == 0) return itemCount;
  if (read_limit_ >= 0) {
    if (static_cast<std::uint64_t>(read_limit_) < n) throw QVTError(qvtcom::kReadBeyondEof);
    read_limit_ -= static_cast<std::int64_t>(n);
  }
  if (socket_->Read(buffer, n) != n) throw QVTError(qvtcom::kReadBeyondEof);
  return itemCount;
}

std::size_t persistent_Socket::readint(void* buffer) { return read(buffer, 4, 1); }

std::int64_t persistent_Socket::BytesLeft() { return read_limit_; }

void persistent_Socket::clear() {
  GiveBufferBack();
  socket_ = nullptr;
  used_ = 0;
}

persistent_SafeSocket::persistent_SafeSocket(SSocket& socket, std::size_t bufferSize)
    : persistent_Socket(socket, bufferSize) {
  socket.Lock();
}

persistent_SafeSocket::~persistent_SafeSocket() {
  if (socket_ == nullptr) return;
  try {
    Flush();
  } catch (const QVTError&) {
    // As the base: the socket is marked unconnected.
  }
  SSocket* socket = socket_;
  persistent_Socket::clear();
  if (locked_) socket->UnLock();
}

void persistent_SafeSocket::clear() {
  if (socket_ != nullptr && locked_) socket_->UnLock();
  locked_ = false;
  persistent_Socket::clear();
}
