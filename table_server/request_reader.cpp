// The request reader: one receive for what has arrived, the socket's own read to wait.
#include "table_server/request_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Qvtcom/comm/qvtsocketerror.h"
#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/qvterror.h"

namespace tblserver {

RequestReader::RequestReader(SSocket& socket, std::function<void()> beforeWait,
                             std::function<bool()> holdsAnswers)
    : socket_(socket),
      before_wait_(std::move(beforeWait)),
      holds_answers_(std::move(holdsAnswers)),
      buffer_(new unsigned char[kCapacity]) {}

std::size_t RequestReader::write(const void* /*data*/, std::size_t /*itemSize*/,
                                 std::size_t /*itemCount*/) {
  throw QVTError(qvtcom::kStoreWriteError);
}

void RequestReader::Receive() {
  begin_ = 0;
  end_ = 0;
  // With answers held, what has arrived is taken without waiting (requests of the same
  // frame are answered together); with none, the next request cannot be there yet.
  if (!holds_answers_ || holds_answers_()) {
    const int got = socket_.Receive(buffer_.get(), kCapacity);
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
      return;
    }
  }
  // Nothing there yet, the peer's close or a failure: the socket's own read sleeps until
  // bytes come, and raises at a close or failure as it always does.
  BeforeWait();
  end_ = socket_.ReadSome(buffer_.get(), kCapacity);
  if (end_ == 0) throw QVTError(qvtcom::kReadBeyondEof);  // the server stops
}

RequestReader::LinePart RequestReader::ReadLinePart(std::string* line, std::size_t limit) {
  if (begin_ == end_) Receive();
  const unsigned char* from = buffer_.get() + begin_;
  const auto* lineEnd = static_cast<const unsigned char*>(std::memchr(from, '\n', end_ - begin_));
  const std::size_t take =
      lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - from) : end_ - begin_;
  for (std::size_t i = 0; i < take; ++i) {
    if (from[i] == '\r') continue;
    if (line->size() >= limit) return LinePart::kTooLong;
    line->push_back(static_cast<char>(from[i]));
  }
  begin_ += lineEnd != nullptr ? take + 1 : take;
  return lineEnd != nullptr ? LinePart::kEnded : LinePart::kMore;
}

bool RequestReader::WaitForRequest() {
  if (begin_ != end_) return true;
  try {
    Receive();
  } catch (const QVTSocketError& error) {
    if (error.ErrorCode() == platform::kSocketTimedOut) return false;
    throw;
  }
  return true;
}

std::size_t RequestReader::read(void* buffer, std::size_t itemSize, std::size_t itemCount) {
  const std::size_t n = itemSize * itemCount;
  if (n == 0) return itemCount;
  if (limit_ >= 0) {
    if (static_cast<std::uint64_t>(limit_) < n) throw QVTError(qvtcom::kReadBeyondEof);
    limit_ -= static_cast<std::int64_t>(n);
  }
  auto* to = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    if (begin_ == end_) {
      // A long run (a record) is read straight into its place once the buffer is empty.
      if (n - done >= kCapacity) {
        BeforeWait();
        if (socket_.Read(to + done, n - done) != n - done) throw QVTError(qvtcom::kReadBeyondEof);
        return itemCount;
      }
      Receive();
    }
    const std::size_t take = std::min(n - done, end_ - begin_);
    std::memcpy(to + done, buffer_.get() + begin_, take);
    begin_ += take;
    done += take;
  }
  return itemCount;
}

}  // namespace tblserver
