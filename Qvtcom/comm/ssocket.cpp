// SSocket over the platform layer's TcpSocket. Read and Write follow one loop: move what
// the socket takes at once; on "would block" wait for readiness, the peer's close or a
// Terminate. A close or failure marks the socket unconnected before the error is thrown,
// so a store destructor afterwards does not send into a dead connection.
#include "Qvtcom/comm/ssocket.h"

#include <chrono>
#include <cstring>
#include <string>

#include "Qvtcom/comm/qvtsocketerror.h"
#include "Qvtcom/store/persistent_store.h"
#include "Qvtcom/store/persistent_stream.h"

namespace {

std::atomic<bool> g_socket_layer_started{false};

// How long Close waits for the peer to answer the shutdown with its own close.
constexpr platform::Milliseconds kSocketCloseLinger{3000};

}  // namespace

bool SSocketInit() {
  g_socket_layer_started = true;
  return true;
}

void SSocketCleanup() { g_socket_layer_started = false; }

bool SSocketIsInitialised() { return g_socket_layer_started; }

int GetLastSocketError() { return platform::LastSocketError(); }

int SockEvent::Wait(std::uint32_t milliseconds) {
  const platform::Milliseconds timeout = milliseconds == 0xFFFFFFFFu
                                             ? platform::kInfinite
                                             : platform::Milliseconds(milliseconds);
  return event_.Wait(timeout) == platform::WaitResult::kSignalled ? 0 : 258;
}

SSocket::SSocket(int family, int type, int /*protocol*/) {
  const int error = family == 2 && type == 1 ? socket_.Open() : platform::kSocketInvalidArgument;
  if (error != 0) throw QVTSocketError(error, "socket");
}

SSocket::SSocket(const SSocket& /*listening*/) {}

SSocket::~SSocket() { Close(); }

int SSocket::Bind(std::uint16_t port, const char* address) {
  return socket_.Bind(port, address) == 0 ? 0 : -1;
}

int SSocket::Listen(int backlog) { return socket_.Listen(backlog) == 0 ? 0 : -1; }

int SSocket::Connect(const char* host, std::uint16_t port) {
  if (socket_.Connect(host, port) != 0) return -1;
  connected_ = true;
  return 0;
}

bool SSocket::Accept(SSocket& into, platform::Milliseconds timeout) {
  for (;;) {
    std::string peer;
    const int error = socket_.Accept(into.socket_, &peer);
    if (error == 0) {
      std::strncpy(into.peer_text_, peer.c_str(), sizeof into.peer_text_ - 1);
      into.connected_ = true;
      return true;
    }
    if (error != platform::kSocketWouldBlock || terminate_) return false;
    if (socket_.Wait(false, timeout) != platform::SocketReady::kReady) return false;
  }
}

int SSocket::Receive(void* buffer, std::size_t n) {
  std::size_t done = 0;
  return socket_.Receive(buffer, n, &done) == 0 ? static_cast<int>(done) : -1;
}

int SSocket::Send(const void* data, std::size_t n) {
  std::size_t done = 0;
  return socket_.Send(data, n, &done) == 0 ? static_cast<int>(done) : -1;
}

std::size_t SSocket::Read(void* buffer, std::size_t n) { return ReadAtLeast(buffer, n, n); }

std::size_t SSocket::ReadSome(void* buffer, std::size_t n) {
  if (n == 0 || terminate_) return 0;
  if (timeout_ == platform::kInfinite && socket_.WaitsInReceive()) {
    // Sleeps in the receive itself: one system call instead of a wait and a receive.
    std::size_t done = 0;
    const int error = socket_.ReceiveWaiting(buffer, n, &done);
    if (error == 0 && done > 0) return done;
    if (terminate_) return 0;  // Terminate shut the receiving side down
    if (error == 0) {
      connected_ = false;
      throw QVTSocketError(platform::kSocketConnectionReset, "recv");
    }
    if (error != platform::kSocketWouldBlock) {
      connected_ = false;
      throw QVTSocketError(error, "recv");
    }
    // A signal ended the wait: the readiness wait below takes over.
  }
  if (!WaitReadable()) return 0;
  return ReadAtLeast(buffer, 1, n);
}

bool SSocket::WaitReadable() {
  switch (socket_.Wait(false, timeout_)) {
    case platform::SocketReady::kWoken:
      if (terminate_) return false;
      socket_.ClearWake();
      return true;
    case platform::SocketReady::kTimedOut:
      connected_ = false;
      throw QVTSocketError(platform::kSocketTimedOut, "recv");
    case platform::SocketReady::kFailed:
      connected_ = false;
      throw QVTSocketError(GetLastSocketError(), "recv");
    default:  // ready or closed: the next receive tells which
      return true;
  }
}

std::size_t SSocket::ReadAtLeast(void* buffer, std::size_t least, std::size_t n) {
  auto* at = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < least) {
    std::size_t done = 0;
    const int error = socket_.Receive(at + got, n - got, &done);
    if (error == 0 && done > 0) {
      got += done;
      continue;
    }
    if (error == 0) {  // the peer closed, or Terminate shut the receiving side down
      if (terminate_) return got;
      connected_ = false;
      throw QVTSocketError(platform::kSocketConnectionReset, "recv");
    }
    if (error != platform::kSocketWouldBlock) {
      connected_ = false;
      throw QVTSocketError(error, "recv");
    }
    if (terminate_ || !WaitReadable()) return got;
  }
  return got;
}

std::size_t SSocket::Write(const void* data, std::size_t n) {
  const auto* at = static_cast<const char*>(data);
  std::size_t sent = 0;
  while (sent < n) {
    std::size_t done = 0;
    const int error = socket_.Send(at + sent, n - sent, &done);
    if (error == 0) {
      sent += done;
      continue;
    }
    if (error != platform::kSocketWouldBlock) {
      connected_ = false;
      throw QVTSocketError(error, "send");
    }
    if (terminate_) return sent;
    switch (socket_.Wait(true, timeout_)) {
      case platform::SocketReady::kWoken:
        if (terminate_) return sent;
        socket_.ClearWake();
        break;
      case platform::SocketReady::kClosed:
        connected_ = false;
        throw QVTSocketError(platform::kSocketWouldBlock, "send");
      case platform::SocketReady::kTimedOut:
        connected_ = false;
        throw QVTSocketError(platform::kSocketTimedOut, "send");
      case platform::SocketReady::kFailed:
        connected_ = false;
        throw QVTSocketError(GetLastSocketError(), "send");
      case platform::SocketReady::kReady:
        break;
    }
  }
  return sent;
}

std::size_t SSocket::ReadLine(char* buffer, std::size_t n) {
  if (n == 0) return 0;
  std::size_t stored = 0;
  for (;;) {
    char c = 0;
    if (Read(&c, 1) != 1 || c == '\n') break;
    if (c == '\r') continue;
    if (stored < n) buffer[stored++] = c;
  }
  buffer[stored] = 0;
  return stored;
}

void SSocket::WriteLine(const char* text) {
  // One write: a line sent in two would wait for the peer's delayed acknowledgement of the
  // first piece, and a server that finds only part of a logon line counts it as unsent.
  std::string line(text);
  line += "\r\n";
  Write(line.data(), line.size());
}

int SSocket::EventSelect(int mask) {
  event_mask_ = mask;
  return 0;
}

int SSocket::GetEvent(bool reset) {
  int events = 0;
  const int selected = event_mask_;
  if ((selected & (kSocketEventRead | kSocketEventClose)) != 0) {
    const auto ready = socket_.Wait(false, platform::Milliseconds(0));
    if (ready == platform::SocketReady::kReady) events |= kSocketEventRead;
    if (ready == platform::SocketReady::kClosed) events |= kSocketEventClose;
    if (ready == platform::SocketReady::kFailed) {
      throw QVTSocketError(GetLastSocketError(), "WSAEnumNetworkEvents");
    }
  }
  if ((selected & kSocketEventWrite) != 0 &&
      socket_.Wait(true, platform::Milliseconds(0)) == platform::SocketReady::kReady) {
    events |= kSocketEventWrite;
  }
  if (reset) socket_.ClearWake();
  return events & selected;
}

int SSocket::SetKeepAlive(bool on, std::uint32_t timeMs, std::uint32_t intervalMs) {
  return socket_.SetKeepAlive(on, timeMs, intervalMs);
}

int SSocket::SetTCPNoDelay(bool on) { return socket_.SetNoDelay(on) == 0 ? 0 : -1; }

void SSocket::CloseHandle() {
  socket_.Close();
  connected_ = false;
}

void SSocket::Close() {
  if (!socket_.HasHandle()) return;
  if (connected_) {
    // The peer's close is awaited a few seconds only: a peer that never closes must not
    // hold this thread (the server closes every connection it drops this way).
    if (socket_.Shutdown() == 0) {
      const auto until = std::chrono::steady_clock::now() + kSocketCloseLinger;
      char drain[256];
      for (;;) {
        const auto left = std::chrono::duration_cast<platform::Milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        const auto ready = socket_.Wait(false, left);
        if (ready != platform::SocketReady::kReady) break;
        std::size_t done = 0;
        if (socket_.Receive(drain, sizeof drain, &done) != 0 || done == 0) break;
      }
    }
    connected_ = false;
  }
  socket_.Close();
}

void SSocket::Terminate() {
  terminate_ = true;
  socket_.Wake();
  socket_.Interrupt();  // a read asleep in its receive
}

persistent_store& operator<<(persistent_store& store, const SocketCmd& header) {
  return store << header.command << header.service;
}

persistent_store& operator>>(persistent_store& store, SocketCmd& header) {
  return store >> header.command >> header.service;
}

std::unique_ptr<unsigned char[]> SSocket::TakeStoreBuffer(std::size_t size, std::size_t* capacity) {
  {
    std::lock_guard<std::mutex> guard(store_buffer_mutex_);
    if (store_buffer_ != nullptr && store_buffer_capacity_ >= size) {
      *capacity = store_buffer_capacity_;
      return std::move(store_buffer_);
    }
  }
  *capacity = size;
  return std::make_unique_for_overwrite<unsigned char[]>(size);
}

void SSocket::KeepStoreBuffer(std::unique_ptr<unsigned char[]> buffer, std::size_t capacity) {
  std::lock_guard<std::mutex> guard(store_buffer_mutex_);
  // The larger one stays: stores of one socket ask for the same size.
  if (store_buffer_ == nullptr || capacity > store_buffer_capacity_) {
    store_buffer_ = std::move(buffer);
    store_buffer_capacity_ = capacity;
  }
}
