// TCP over IPv4 in our terms: one socket with non-blocking sends and receives, a wait for
// readiness that another thread can cut short (Wake), and the socket options the table
// server connection uses. Error numbers are the Windows Sockets numbers (10035 "would
// block", 10054 "reset by peer"), so callers keep their error texts; the calling thread's
// last such number is LastSocketError.
//
// A connection (made by Accept or Connect) may also wait in the receive itself
// (ReceiveWaiting): one system call where a readiness wait and a receive take two;
// Interrupt ends such a wait.
//
// Thread safety: Wake, ClearWake and Interrupt may be called from any thread; every other
// member by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/export.h"
#include "platform/processes/wait.h"

namespace platform {

inline constexpr int kSocketWouldBlock = 10035;
inline constexpr int kSocketInvalidArgument = 10022;
inline constexpr int kSocketNotConnected = 10057;
inline constexpr int kSocketTimedOut = 10060;
inline constexpr int kSocketConnectionReset = 10054;

// The calling thread's last socket error number; SetLastSocketError replaces it.
PLATFORM_API int LastSocketError();
PLATFORM_API void SetLastSocketError(int error);

// What a readiness wait saw. kWoken: Wake was called (the wake stays set until ClearWake).
enum class SocketReady { kReady, kClosed, kWoken, kTimedOut, kFailed };

class PLATFORM_API TcpSocket {
 public:
  TcpSocket();
  ~TcpSocket();  // closes the handle without shutdown
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // A new IPv4 stream socket (any previous handle is closed). 0 or the error number.
  [[nodiscard]] int Open();
  bool HasHandle() const { return fd_ >= 0; }

  // Binds to the port on the given dotted address ("" or null: all local addresses);
  // the address may be reused at once after a server ends. 0 or the error number.
  [[nodiscard]] int Bind(std::uint16_t port, const char* address = nullptr);
  [[nodiscard]] int Listen(int backlog);
  // The port the socket is bound to (after Bind with port 0), or 0.
  std::uint16_t LocalPort() const;
  // Accepts one connection into `into` (its old handle closed); peerText receives the
  // dotted peer address. Its sends and receives do not wait, as on every socket, but it
  // may wait in ReceiveWaiting. 0 or the error number.
  [[nodiscard]] int Accept(TcpSocket& into, std::string* peerText);
  // Resolves host (dotted or a name, IPv4 only) and connects, waiting without limit.
  // A name that does not resolve gives kSocketInvalidArgument. Then, as a connection
  // Accept made: its sends and receives do not wait, and it may wait in ReceiveWaiting.
  // 0 or the error number.
  [[nodiscard]] int Connect(const char* host, std::uint16_t port);

  // One send or receive without waiting: 0 with *done bytes moved (a receive of 0 bytes
  // means the peer closed), kSocketWouldBlock, or the error number.
  [[nodiscard]] int Send(const void* data, std::size_t n, std::size_t* done);
  [[nodiscard]] int Receive(void* buffer, std::size_t n, std::size_t* done);

  // Whether ReceiveWaiting can wait on this socket (a connection Accept or Connect made).
  bool WaitsInReceive() const { return waits_in_receive_; }
  // Receives at least one byte, sleeping in the receive until bytes come, the peer closes
  // or Interrupt is called (both: 0 with *done 0), without a time limit. A signal ends the
  // wait early with kSocketWouldBlock. REQUIRES: WaitsInReceive().
  [[nodiscard]] int ReceiveWaiting(void* buffer, std::size_t n, std::size_t* done);
  // Shuts the receiving direction of a connection down, which ends a ReceiveWaiting at once
  // and makes every later receive find the end once the bytes that arrived are taken.
  void Interrupt();
  // Whether the bytes that arrived and are not yet received hold `byte` (looked at among
  // the first `within` of them, without taking any); callable from any thread.
  bool PendingHolds(char byte, std::size_t within);

  // Waits until the socket can be read (forWrite false) or written, the peer closed, Wake
  // was called or the time-out passed.
  SocketReady Wait(bool forWrite, Milliseconds timeout = kInfinite);
  void Wake();
  void ClearWake();

  // Ends the sending direction (the peer sees the close); receiving stays open so the
  // peer's own close can be awaited. The handle stays. 0 or the error number.
  int Shutdown();
  void Close();

  [[nodiscard]] int SetNoDelay(bool on);
  // Keep-alive on or off, with the idle time and the probe interval in milliseconds.
  [[nodiscard]] int SetKeepAlive(bool on, std::uint32_t timeMs, std::uint32_t intervalMs);

 private:
  // Sets the handle (-1: none) and whether it is a connection, under handle_mutex_,
  // closing the one before (unless it is the same).
  void ReplaceHandle(int fd, bool connection);

  // fd_ and waits_in_receive_ are written by the owning thread under handle_mutex_, which
  // Interrupt holds while it uses them from another thread: a handle closed meanwhile is
  // never shut down (it may be another connection's by then).
  int fd_ = -1;
  std::mutex handle_mutex_;
  bool waits_in_receive_ = false;
  int wake_fd_ = -1;  // an eventfd, created with the object
};

}  // namespace platform
