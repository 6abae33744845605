// Helpers of the index-file tests: creating and opening index files, requests for fixed
// keys (DBKeyRequest, byte-wise) and for text keys of variable length, and reading a whole
// key path back in order through Next.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Qvtdb/index/dbkey_request.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"

namespace isam_test {

using UsedIsam = std::unique_ptr<IsamFile, decltype(&ReleaseIsamFile)>;

inline void CreateIndex(const std::string& path, int page_size) {
  std::unique_ptr<IsamFile> creator(new IsamFile);
  creator->IsCreate(path.c_str(), page_size);
  ReleaseIsamFile(creator.release());
}

// cache_mode 1 (write-through) as tables open their index files.
inline UsedIsam OpenIndex(const std::string& path, int cache_buffers = 16, int cache_mode = 1) {
  return UsedIsam(
      UseIsamFile(path.c_str(), FileHandle::kShareDenyNone, cache_buffers, cache_mode, 0),
      &ReleaseIsamFile);
}

// A request whose key is a text of any length up to 128 bytes: entries compare as
// zero-terminated texts, so "AB" sorts before "ABC" (what byte-wise DBKeyRequest cannot
// tell apart over a shorter request's length).
class TextKeyRequest : public DBKeyRequest {
 public:
  explicit TextKeyRequest(const std::string& key = std::string(), std::int64_t position = 0)
      : DBKeyRequest(static_cast<std::int32_t>(key.size())) {
    std::memcpy(KeyBytes(), key.data(), key.size());
    SetPosition(position);
  }
  // A request of fixed capacity, for results and for the checker's probe.
  static std::unique_ptr<TextKeyRequest> WithCapacity(int length) {
    auto request =
        std::make_unique<TextKeyRequest>(std::string(static_cast<std::size_t>(length), 'x'));
    std::memset(request->KeyBytes(), 0, static_cast<std::size_t>(length));
    return request;
  }
  int Compare(const char* entryKey, std::int64_t entryPosition) const override {
    const int order = std::strcmp(entryKey, KeyBytes());
    if (order != 0) return order < 0 ? -1 : 1;
    return ComparePositions(entryPosition);
  }
};

// A byte-wise request of key length `length` holding `key` (cut or zero-filled).
inline std::unique_ptr<DBKeyRequest> FixedRequest(int length, const std::string& key,
                                                  std::int64_t position = 0) {
  auto request = std::make_unique<DBKeyRequest>(length);
  std::memcpy(request->KeyBytes(), key.data(),
              std::min(key.size(), static_cast<std::size_t>(length)));
  request->SetPosition(position);
  return request;
}

inline std::string KeyOf(const DBKeyRequest& request) {
  return std::string(request.KeyBytes());  // up to the first zero
}

using Entries = std::vector<std::pair<std::string, std::int64_t>>;

// Every entry of the path in order: Search for the smallest, then Next.
inline Entries ReadAll(KeyPath& path, DBKeyRequest& request, const LockOwner* owner) {
  Entries entries;
  std::memset(request.KeyBytes(), 0, static_cast<std::size_t>(request.KeyLength()));
  request.SetPosition(0);
  int result = path.Search(request, owner);
  if (result == KeyPath::kEmpty || result == KeyPath::kNoGreater) return entries;
  while (result == 0 || result == KeyPath::kGreater) {
    entries.emplace_back(KeyOf(request), request.Position());
    result = path.Next(request, owner, 0);
  }
  EXPECT_EQ(result, KeyPath::kNoGreater);
  return entries;
}

}  // namespace isam_test
