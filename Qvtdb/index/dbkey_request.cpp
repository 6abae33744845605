// DBKeyRequest: key bytes, byte-wise comparison and the stored form. The stored key
// length is checked against what the store still holds before memory is taken for it.
#include "Qvtdb/index/dbkey_request.h"

#include <cstring>

#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/base/text_or_empty.h"

namespace {

// Holds an index key with its record position, orders index entries against it, and moves it to
// and from a store. The constructors and loading get their buffer from AllocKeyBytes, so key_ and
// keyLength_ change together. Compare settles the key bytes first and leaves ties to
// ComparePositions, which uses the same entry-relative sign.
dynamic::factory<DBKeyRequest> requestFactory;

// strncmp's order (unsigned bytes, stop at a zero byte), as -1, 0 or 1.
int CompareBytes(const unsigned char* a, const unsigned char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    // The bytes are equal here, so a zero ends both keys: "AB\0X" and "AB\0Y" are equal even with
    // n = 4.
    if (a[i] == 0) return 0;
  }
  return 0;
}

int CompareTexts(const unsigned char* a, const unsigned char* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

}  // namespace

DBKeyRequest::DBKeyRequest() { AllocKeyBytes(0); }

DBKeyRequest::DBKeyRequest(std::int32_t keyLength) { AllocKeyBytes(keyLength); }

DBKeyRequest::DBKeyRequest(const DBKeyRequest& other) : persistent(other) {
  AllocKeyBytes(other.keyLength_);
  // The terminator needs no copying, as the new buffer is already zeroed.
  std::memcpy(key_.get(), other.key_.get(), static_cast<std::size_t>(keyLength_));
}

DBKeyRequest::~DBKeyRequest() = default;

void DBKeyRequest::AllocKeyBytes(std::int32_t n) {
  if (n < 0) throw QVTError(sformat("DBKeyRequest: invalid key length %d", n), 2);
  // Allocated before keyLength_ changes, so a failed allocation leaves the old key and length
  // intact.
  key_ = std::make_unique<char[]>(static_cast<std::size_t>(n) + 1);
  keyLength_ = n;
}

int DBKeyRequest::Compare(const char* entryKey, std::int64_t entryPosition) const {
  const auto* entry = reinterpret_cast<const unsigned char*>(platform::TextOrEmpty(entryKey));
  const auto* mine = reinterpret_cast<const unsigned char*>(key_.get());
  // With length 0 the own key is normally a lone zero byte: entry "A" gives 1, an empty entry goes
  // on to the positions.
  const int result = keyLength_ > 0
                         ? CompareBytes(entry, mine, static_cast<std::size_t>(keyLength_))
                         : CompareTexts(entry, mine);
  if (result != 0) return result;
  return ComparePositions(entryPosition);
}

int DBKeyRequest::ComparePositions(std::int64_t entryPosition) const {
  // With position_ 50, entry position 70 gives 1 and 30 gives -1.
  if (position_ == 0 || entryPosition == position_) return 0;
  return entryPosition > position_ ? 1 : -1;
}

void DBKeyRequest::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  const std::int32_t reserved = 0;
  if (dir == storing) {
    store << persistent_label{"DBKeyRequest"} << keyLength_;
    const auto n = static_cast<std::size_t>(keyLength_);
    if (n > 0 && store.write(key_.get(), n, 1) != 1) throw QVTError(qvtcom::kStoreWriteError);
    store << position_ << reserved << reserved << persistent_label{"End DBKeyRequest"};
    return;
  }
  std::int32_t length = 0;
  store >> persistent_label{"DBKeyRequest"} >> length;
  const std::int64_t left = store.BytesLeft();
  if (length < 0 || length > qvtcom::kMaxStoredStringLength) {
    throw QVTError(qvtcom::kLoadFileCorruptError);
  }
  // A negative left skips this test; kMaxStoredStringLength alone then bounds the allocation.
  if (left >= 0 && length > left) throw QVTError(qvtcom::kReadBeyondEof);
  // The old key is gone from here on, so a failing read leaves the new length beside the old
  // position.
  AllocKeyBytes(length);
  const auto n = static_cast<std::size_t>(length);
  if (n > 0 && store.read(key_.get(), n, 1) != 1) throw QVTError(qvtcom::kReadBeyondEof);
  std::int32_t ignored = 0;
  store >> position_ >> ignored >> ignored >> persistent_label{"End DBKeyRequest"};
}
