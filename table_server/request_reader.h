// RequestReader: the store a connection reads its client's requests from. It takes from
// the socket whatever has arrived (up to its buffer) in one receive, where a socket store
// asks the system once for every field of a request; the bytes behind the request read
// stay for the next one. Each request may take at most the bytes its frame allows.
// Before it waits for bytes that have not arrived it calls beforeWait (the connection
// sends the answers it held back then: a client waits for them before it sends more).
// Used by the connection's thread alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Qvtcom/store/persistent_store.h"

class SSocket;

namespace tblserver {

class RequestReader final : public persistent_store {
 public:
  // holdsAnswers tells whether beforeWait has answers to send: when it has none, the
  // reader sleeps until bytes come without a receive first (the client sends nothing
  // before it has its answers). Without it the reader always receives first.
  explicit RequestReader(SSocket& socket, std::function<void()> beforeWait = {},
                         std::function<bool()> holdsAnswers = {});

  // The next request may read `limit` bytes at most.
  void StartRequest(std::int64_t limit) { limit_ = limit; }

  // Reads exactly itemSize * itemCount bytes, waiting for them as needed; fewer than the
  // frame allows, a closed connection or a failed socket throw (QVTError,
  // QVTSocketError), as the socket store does.
  std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount) override;
  std::size_t readint(void* buffer) override { return read(buffer, 4, 1); }
  // Requests are only read: nothing is written here.
  std::size_t write(const void* data, std::size_t itemSize, std::size_t itemCount) override;
  std::int64_t BytesLeft() override { return limit_; }

  // Takes the bytes of a text line (the logon) up to its "\n": what is buffered, or else
  // what one receive brings (waiting within the socket's time-out). The bytes before the
  // line end, carriage returns left out, are appended to `line`, at most `limit` in all;
  // the bytes behind the line end stay for the requests. kMore: no line end yet.
  enum class LinePart { kEnded, kMore, kTooLong };
  LinePart ReadLinePart(std::string* line, std::size_t limit);

  // Waits for the first byte of the next request within the socket's time-out: false
  // when it passed (the connection is unusable then); a close or failure throws as read.
  bool WaitForRequest();

  // Bytes received and not read yet.
  std::size_t Buffered() const { return end_ - begin_; }

 private:
  // Refills the empty buffer with at least one byte, waiting when none has arrived.
  void Receive();
  void BeforeWait() {
    if (before_wait_) before_wait_();
  }

  static constexpr std::size_t kCapacity = 16 * 1024;
  SSocket& socket_;
  std::function<void()> before_wait_;
  std::function<bool()> holds_answers_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t begin_ = 0;  // the unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  std::int64_t limit_ = -1;
};

}  // namespace tblserver
