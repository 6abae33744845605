// SSocket: one TCP socket of the table-server connection, driven without blocking the
// process: Read and Write wait for the socket to become ready and can be released from
// another thread with Terminate. Failures of Read and Write throw QVTSocketError with
// the failing call's name ("recv", "send") and mark the socket unconnected. The socket
// carries the critical section that persistent_SafeSocket holds for a whole request.
// SSocketInit and SSocketCleanup bracket the use of sockets in a process.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Qvtcom/export.h"
#include "platform/comm/tcp_socket.h"
#include "platform/processes/event.h"

// Starts the socket layer (nothing to load here); true. SSocketCleanup stops it, and the
// next SSocketInit starts it again.
QVTCOM_API bool SSocketInit();
QVTCOM_API void SSocketCleanup();
QVTCOM_API bool SSocketIsInitialised();
// The calling thread's last socket error number (Windows Sockets numbering).
QVTCOM_API int GetLastSocketError();

// Network event bits of EventSelect and GetEvent.
inline constexpr int kSocketEventRead = 1;
inline constexpr int kSocketEventWrite = 2;
inline constexpr int kSocketEventClose = 32;

// A stand-alone event (manual reset) with the socket event's operations.
class QVTCOM_API SockEvent {
 public:
  SockEvent() : event_(platform::EventMode::kManualReset) {}
  // The wait's result: 0 when the event was set, 258 (time-out) otherwise.
  int Wait(std::uint32_t milliseconds);
  void Set() { event_.Set(); }
  void Reset() { event_.Reset(); }

 private:
  platform::Event event_;
};

class QVTCOM_API SSocket {
 public:
  // A new IPv4 stream socket; throws QVTSocketError (last error, "socket") when none can be
  // made. Only family 2, type 1 are supported.
  explicit SSocket(int family = 2, int type = 1, int protocol = 0);
  // An unconnected object without a handle, for Accept on `listening`.
  explicit SSocket(const SSocket& listening);
  ~SSocket();  // Close
  SSocket& operator=(const SSocket&) = delete;

  // The library's result: 0, or -1 with GetLastSocketError set.
  int Bind(std::uint16_t port, const char* address = nullptr);
  int Listen(int backlog);
  std::uint16_t LocalPort() const { return socket_.LocalPort(); }
  // 0 when connected, else -1 (a name that does not resolve: last error 10022).
  int Connect(const char* host, std::uint16_t port);
  // Accepts one connection into `into`, which is marked connected. False on failure.
  // Waits for a caller up to `timeout` (default without limit); Terminate releases it.
  bool Accept(SSocket& into, platform::Milliseconds timeout = platform::kInfinite);

  // One plain receive or send: bytes moved, or -1 (GetLastSocketError).
  int Receive(void* buffer, std::size_t n);
  int Send(const void* data, std::size_t n);

  // Reads exactly n bytes, waiting as needed; returns n, or fewer when Terminate released
  // the wait. The peer's close, a failure or the time-out throw QVTSocketError "recv".
  std::size_t Read(void* buffer, std::size_t n);
  // Waits for bytes to arrive, then reads what has arrived, up to n bytes; returns the
  // bytes read (0 only when Terminate released the wait). For a reader that has just
  // sent what will be answered, or has just found nothing there: it sleeps in the system
  // until the socket is readable (no "would block" receive first), and one receive then
  // takes a whole answer or several requests, where Read needs one per field. Without a
  // time-out, a connection sleeps in that receive itself. The time-out, the
  // peer's close and failures throw as in Read.
  std::size_t ReadSome(void* buffer, std::size_t n);
  // Writes all n bytes; returns n, or fewer when Terminate released the wait. A failure or
  // the peer's close throw QVTSocketError "send".
  std::size_t Write(const void* data, std::size_t n);
  // Reads up to a line feed; carriage returns are dropped, at most n bytes stored and the
  // buffer (n + 1 bytes) zero-terminated. Returns the number stored.
  std::size_t ReadLine(char* buffer, std::size_t n);
  void WriteLine(const char* text);
  // Whether a line end has arrived among the first `within` bytes not yet read; callable
  // from any thread.
  bool LineArrived(std::size_t within) { return socket_.PendingHolds('\n', within); }

  // Selects the events that GetEvent reports; the library's result (0).
  int EventSelect(int mask);
  // The selected events that are pending now (read, write, close bits).
  int GetEvent(bool reset);

  int SetKeepAlive(bool on, std::uint32_t timeMs, std::uint32_t intervalMs);
  int SetTCPNoDelay(bool on);
  // Waits of Read and Write give up after this long (QVTSocketError 10060); default none.
  void SetTimeout(platform::Milliseconds timeout) { timeout_ = timeout; }

  // Closes the handle without shutdown.
  void CloseHandle();
  // Shuts a connected socket down, waits (at most a few seconds) for the peer to close,
  // then closes the handle.
  void Close();

  void SetEvent() { socket_.Wake(); }
  void ResetEvent() { socket_.ClearWake(); }
  void WaitEvent() { socket_.Wait(false); }

  void Lock() { lock_.lock(); }
  void UnLock() { lock_.unlock(); }

  // The write buffer of a socket store (persistent_socket.h): the socket keeps the one of
  // the last store for the next, so a request allocates none. Returns a buffer of at least
  // `size` bytes (the kept one when it is large enough and no other store has it).
  std::unique_ptr<unsigned char[]> TakeStoreBuffer(std::size_t size, std::size_t* capacity);
  // Keeps a store's buffer of `capacity` bytes for the next store.
  void KeepStoreBuffer(std::unique_ptr<unsigned char[]> buffer, std::size_t capacity);

  bool IsConnected() const { return connected_; }
  void MarkUnconnected() { connected_ = false; }
  // Releases a thread waiting in Read, Write or Accept; the socket stays terminated.
  void Terminate();
  const char* PeerAddress() const { return peer_text_; }
  // Sleeps until the socket is readable or closed: false when Terminate released it; the
  // time-out and failures throw QVTSocketError "recv".
  bool WaitReadable();

 private:
  // Receives into buffer[0, n) until at least `least` bytes are there (Read's rules).
  std::size_t ReadAtLeast(void* buffer, std::size_t least, std::size_t n);

  platform::TcpSocket socket_;
  char peer_text_[16] = {};
  int event_mask_ = 0;
  std::atomic<bool> connected_{false};
  std::atomic<bool> terminate_{false};
  platform::Milliseconds timeout_ = platform::kInfinite;
  std::recursive_mutex lock_;
  std::mutex store_buffer_mutex_;  // guards the two below (stores of several threads)
  std::unique_ptr<unsigned char[]> store_buffer_;
  std::size_t store_buffer_capacity_ = 0;
};

// Request header of the table-server protocol: command and service id.
struct SocketCmd {
  std::int32_t command = 0;
  std::int32_t service = 0;
};

class persistent_store;
// Binary: the 8 bytes command and service id; text: each as a line "%d".
QVTCOM_API persistent_store& operator<<(persistent_store& store, const SocketCmd& header);
QVTCOM_API persistent_store& operator>>(persistent_store& store, SocketCmd& header);
