// Store operators of the tools layer, all written through the base library's integer
// and string operators, so their bytes and lines follow persistent_stream.h.
#include "Qvtappl/tools/tools_store.h"

#include <algorithm>
#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace {

constexpr char kToolsStringTooLong[] = "Store - String too long";
// LoadTextString grows its buffer by at most this much before each read, so a wrong length in the
// file costs memory only as far as bytes really follow.
constexpr std::size_t kToolsStringChunk = 64 * 1024;

// Passes the bytes as one item of n bytes, so any result but 1 means they were not all written.
// Zero bytes skip the call and count as success.
void ToolsWriteRaw(persistent_store& store, const void* data, std::size_t n) {
  if (n > 0 && store.write(data, n, 1) != 1) throw QVTError(qvtcom::kStoreWriteError);
}

void ToolsReadRaw(persistent_store& store, char* buffer, std::size_t n) {
  if (n > 0 && store.read(buffer, n, 1) != 1) throw QVTError(qvtcom::kReadBeyondEof);
}

// The text form: the byte count on a line of its own, the bytes as they stand (line
// breaks and zeros included), then a line feed.
void StoreTextString(persistent_store& store, const CString& value) {
  store << static_cast<std::int32_t>(value.size());
  ToolsWriteRaw(store, value.data(), value.size());
  ToolsWriteRaw(store, "\n", 1);
}

void LoadTextString(persistent_store& store, CString& value) {
  std::int32_t n = 0;
  store >> n;
  const std::int64_t left = store.BytesLeft();
  // The length is checked before any memory is taken for it. A negative BytesLeft skips the
  // comparison with the rest of the store; the fixed maximum still holds.
  if (n < 0 || n > qvtcom::kMaxStoredStringLength || (left >= 0 && n > left)) {
    throw QVTError(qvtcom::kLoadFileCorruptError);
  }
  CString text;
  // A length of 100000 is read in two steps, 65536 and then 34464 bytes; a length of 0 reads none
  // and goes straight to the line end.
  for (std::size_t done = 0; done < static_cast<std::size_t>(n);) {
    const std::size_t step = std::min(kToolsStringChunk, static_cast<std::size_t>(n) - done);
    text.resize(done + step);
    ToolsReadRaw(store, text.data() + done, step);
    done += step;
  }
  char end = 0;
  ToolsReadRaw(store, &end, 1);
  // The writer ends the text with a bare line feed, but a carriage return before it is accepted
  // too.
  if (end == '\r') ToolsReadRaw(store, &end, 1);
  if (end != '\n') throw QVTError(qvtcom::kLoadFileCorruptError);
  // Swapped in only after the line end has been checked, so a load that throws leaves the caller's
  // value as it was.
  value.swap(text);
}

}  // namespace

persistent_store& operator<<(persistent_store& store, const CString& value) {
  // Checked before either form writes anything, so a refused string leaves no partial record.
  // LoadTextString applies the same maximum.
  if (value.size() > static_cast<std::size_t>(qvtcom::kMaxStoredStringLength)) {
    throw QVTError(kToolsStringTooLong);
  }
  if (!store.IsBinary()) {
    StoreTextString(store, value);
    return store;
  }
  return store << SString(value.data(), static_cast<int>(value.size()));
}

persistent_store& operator>>(persistent_store& store, CString& value) {
  if (!store.IsBinary()) {
    LoadTextString(store, value);
    return store;
  }
  SString text;
  store >> text;
  value.assign(text.View());
  return store;
}

persistent_store& operator<<(persistent_store& store, const CPoint& value) {
  return store << value.x << value.y;
}

// Reads straight into the value in the order written; if reading y throws, x may already be
// replaced.
persistent_store& operator>>(persistent_store& store, CPoint& value) {
  return store >> value.x >> value.y;
}

persistent_store& operator<<(persistent_store& store, const CSize& value) {
  return store << value.cx << value.cy;
}

persistent_store& operator>>(persistent_store& store, CSize& value) {
  return store >> value.cx >> value.cy;
}

persistent_store& operator<<(persistent_store& store, const CRect& value) {
  return store << value.left << value.top << value.right << value.bottom;
}

// The field order must stay that of the writing operator, since the record carries no field names.
persistent_store& operator>>(persistent_store& store, CRect& value) {
  return store >> value.left >> value.top >> value.right >> value.bottom;
}

// A word with the top bit set is stored as a negative number, 0xFFFFFFFF as -1, and LoadColor's
// cast restores the same bits.
void StoreColor(persistent_store& store, RGBCOLOR value) {
  store << static_cast<std::int32_t>(value);
}

RGBCOLOR LoadColor(persistent_store& store) {
  std::int32_t value = 0;
  store >> value;
  return static_cast<RGBCOLOR>(value);
}
