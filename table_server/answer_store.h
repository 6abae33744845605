// AnswerStore: the store a connection writes one answer into, straight behind the answers
// it holds back for the client (TableConnection::SendHeldAnswers), so that an answer is
// built without a buffer of its own and copied once, into the socket. An answer whose
// building failed halfway is dropped whole (Drop) before its error answer is written.
#pragma once

#include <cstddef>
#include <vector>

#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_store.h"
#include "Qvtcom/store/qvterror.h"

namespace tblserver {

class AnswerStore final : public persistent_store {
 public:
  explicit AnswerStore(std::vector<unsigned char>& answers)
      : answers_(answers), start_(answers.size()) {}

  std::size_t write(const void* data, std::size_t itemSize, std::size_t itemCount) override {
    const auto* bytes = static_cast<const unsigned char*>(data);
    answers_.insert(answers_.end(), bytes, bytes + itemSize * itemCount);
    return itemCount;
  }
  // Answers are only written.
  std::size_t read(void* /*buffer*/, std::size_t /*itemSize*/, std::size_t /*itemCount*/) override {
    throw QVTError(qvtcom::kReadBeyondEof);
  }
  std::size_t readint(void* buffer) override { return read(buffer, 4, 1); }

  // Takes back everything this store wrote.
  void Drop() { answers_.resize(start_); }

 private:
  std::vector<unsigned char>& answers_;
  std::size_t start_;
};

}  // namespace tblserver
