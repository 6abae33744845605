// Store operators. Every stored length is checked before memory is taken for it: against
// kMaxStoredStringLength, and against the bytes the store still holds when it can tell.
// A store that cannot tell (a pipe, a socket) is read in chunks, so a damaged length word
// costs no more memory than the bytes that really arrive.
#include "Qvtcom/store/persistent_stream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/qvterror.h"

namespace {

constexpr char kEndOfText[] = "*eot*";
constexpr std::size_t kTextLineSize = 1024;
constexpr std::size_t kLabelLineSize = 256;
constexpr std::size_t kReadChunk = 64 * 1024;

void WriteBytes(persistent_store& store, const void* data, std::size_t n) {
  if (store.write(data, n, 1) != 1) throw QVTError(qvtcom::kStoreWriteError);
}

void ReadBytes(persistent_store& store, void* buffer, std::size_t n) {
  if (store.read(buffer, n, 1) != 1) throw QVTError(qvtcom::kReadBeyondEof);
}

template <typename... Args>
void Print(persistent_store& store, const char* format, const Args&... args) {
  if (store.printf(format, args...) < 0) throw QVTError(qvtcom::kStoreWriteError);
}

template <typename T>
int ReadNumberLineOf(persistent_store& store, const char* format, T& value) {
  T number = 0;
  const int result = store.scanf(format, &number);
  if (result != 1) return result;
  // Only this line's end: "%d\n" would also eat the next line's leading blanks, which
  // belong to the next value (a text that starts with blanks).
  store.scanf("%*[ \t\r]");
  store.scanf("%*1[\n]");
  value = number;
  return 1;
}

template <typename T>
void ReadTextNumber(persistent_store& store, const char* format, T& value) {
  const int result = ReadNumberLineOf(store, format, value);
  if (result < 0) throw QVTError(qvtcom::kReadBeyondEof);
  if (result == 0) throw QVTError(qvtcom::kLoadFileCorruptError);
}

// The n characters and the zero byte of a binary stored string.
SString ReadStringBody(persistent_store& store, std::int32_t n) {
  const std::size_t bytes = static_cast<std::size_t>(n) + 1;
  const std::int64_t left = store.BytesLeft();
  if (left >= 0) {
    if (static_cast<std::uint64_t>(left) < bytes) throw QVTError(qvtcom::kReadBeyondEof);
    SString text;
    char* chars = text.Alloc(n);
    ReadBytes(store, chars, bytes);
    chars[n] = 0;  // the stored terminator should be 0; the string's must be
    return text;
  }
  std::vector<char> chars;
  while (chars.size() < bytes) {
    const std::size_t at = chars.size();
    chars.resize(at + std::min(kReadChunk, bytes - at));
    ReadBytes(store, chars.data() + at, chars.size() - at);
  }
  SString text;
  text.Assign(chars.data(), n);
  return text;
}

}  // namespace

persistent_store& operator<<(persistent_store& store, std::int32_t value) {
  if (!store.IsBinary()) {
    Print(store, "%d\n", value);
    return store;
  }
  unsigned char bytes[4];
  qvtcom::PutU32(bytes, static_cast<std::uint32_t>(value));
  WriteBytes(store, bytes, 4);
  return store;
}

persistent_store& operator>>(persistent_store& store, std::int32_t& value) {
  if (!store.IsBinary()) {
    ReadTextNumber(store, "%d", value);
    return store;
  }
  unsigned char bytes[4];
  if (store.readint(bytes) != 1) throw QVTError(qvtcom::kReadBeyondEof);
  value = static_cast<std::int32_t>(qvtcom::GetU32(bytes));
  return store;
}

persistent_store& operator<<(persistent_store& store, std::int64_t value) {
  if (!store.IsBinary()) {
    Print(store, "%I64d\n", value);
    return store;
  }
  unsigned char bytes[8];
  qvtcom::PutU64(bytes, static_cast<std::uint64_t>(value));
  WriteBytes(store, bytes, 8);
  return store;
}

persistent_store& operator>>(persistent_store& store, std::int64_t& value) {
  if (!store.IsBinary()) {
    ReadTextNumber(store, "%I64d", value);
    return store;
  }
  unsigned char bytes[8];
  ReadBytes(store, bytes, 8);
  value = static_cast<std::int64_t>(qvtcom::GetU64(bytes));
  return store;
}

persistent_store& operator<<(persistent_store& store, const SString& value) {
  if (!store.IsBinary()) {
    Print(store, "%s\n*eot*\n", value.GetData());
    return store;
  }
  const std::int32_t n = value.Len();
  store << n;
  if (n > 0) WriteBytes(store, value.GetData(), static_cast<std::size_t>(n) + 1);
  return store;
}

persistent_store& operator>>(persistent_store& store, SString& value) {
  if (!store.IsBinary()) {
    // Lines up to "*eot*" or the end, joined without their line breaks; a line longer
    // than the buffer arrives in pieces that join up again.
    std::string text;
    char line[kTextLineSize];
    while (store.gets(line, sizeof line) != nullptr && std::strcmp(line, kEndOfText) != 0) {
      text += line;
      if (text.size() > static_cast<std::size_t>(qvtcom::kMaxStoredStringLength)) {
        throw QVTError(qvtcom::kLoadFileCorruptError);
      }
    }
    value.Assign(text.data(), static_cast<int>(text.size()));
    return store;
  }
  unsigned char bytes[4];
  if (store.readint(bytes) != 1) throw QVTError(qvtcom::kReadBeyondEof);
  const auto n = static_cast<std::int32_t>(qvtcom::GetU32(bytes));
  if (n < 0 || n > qvtcom::kMaxStoredStringLength) throw QVTError(qvtcom::kLoadFileCorruptError);
  if (n == 0) {
    value.Clear();
  } else {
    value = ReadStringBody(store, n);
  }
  return store;
}

persistent_store& operator<<(persistent_store& store, persistent_label label) {
  if (!store.IsBinary()) Print(store, "%s\n", label.text);
  return store;
}

persistent_store& operator>>(persistent_store& store, persistent_label /*label*/) {
  if (!store.IsBinary()) {
    char line[kLabelLineSize];
    store.gets(line, sizeof line);
  }
  return store;
}

namespace qvtcom {

int ReadNumberLine(persistent_store& store, const char* format, std::int32_t& value) {
  return ReadNumberLineOf(store, format, value);
}

int ReadNumberLine(persistent_store& store, const char* format, std::int64_t& value) {
  return ReadNumberLineOf(store, format, value);
}

}  // namespace qvtcom
