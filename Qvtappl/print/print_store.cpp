// Store helpers of the print support. Text numbers are read as the base library reads
// them: the number, then the rest of its line, but none of the next line's blanks.
#include <bit>
#include <cstring>

#include "Qvtappl/print/print_store_internal.h"
#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace qvtprint {

namespace {

void PrintWriteBytes(persistent_store& store, const void* data, std::size_t n) {
  if (store.write(data, n, 1) != 1) throw QVTError(qvtcom::kStoreWriteError);
}

void PrintReadBytes(persistent_store& store, void* buffer, std::size_t n) {
  if (store.read(buffer, n, 1) != 1) throw QVTError(qvtcom::kReadBeyondEof);
}

template <typename... Args>
void PrintLine(persistent_store& store, const char* format, const Args&... args) {
  if (store.printf(format, args...) < 0) throw QVTError(qvtcom::kStoreWriteError);
}

// Ends a text number line after scanf read its number (see ReadNumberLine).
void PrintSkipLineEnd(persistent_store& store) {
  store.scanf("%*[ \t\r]");
  store.scanf("%*1[\n]");
}

void PrintCheckScan(int result) {
  if (result < 0) throw QVTError(qvtcom::kReadBeyondEof);
  if (result == 0) throw QVTError(qvtcom::kLoadFileCorruptError);
}

}  // namespace

void StoreUnsigned(persistent_store& store, std::uint32_t value) {
  if (!store.IsBinary()) {
    PrintLine(store, "%u\n", value);
    return;
  }
  store << static_cast<std::int32_t>(value);
}

std::uint32_t LoadUnsigned(persistent_store& store) {
  if (!store.IsBinary()) {
    // Through 64 bits, so that every 32-bit value (and a stray sign) reads without
    // overflow; the low 32 bits count, as a C library's %u keeps them.
    std::int64_t value = 0;
    PrintCheckScan(qvtcom::ReadNumberLine(store, "%I64d", value));
    return static_cast<std::uint32_t>(value);
  }
  std::int32_t value = 0;
  store >> value;
  return static_cast<std::uint32_t>(value);
}

void StoreByte(persistent_store& store, std::uint8_t value) {
  if (!store.IsBinary()) {
    PrintLine(store, "%d\n", static_cast<int>(value));
    return;
  }
  PrintWriteBytes(store, &value, 1);
}

std::uint8_t LoadByte(persistent_store& store) {
  if (!store.IsBinary()) {
    std::int32_t value = 0;
    store >> value;
    return static_cast<std::uint8_t>(value);
  }
  std::uint8_t value = 0;
  PrintReadBytes(store, &value, 1);
  return value;
}

void StoreDouble(persistent_store& store, double value) {
  if (!store.IsBinary()) {
    PrintLine(store, "%lf\n", value);
    return;
  }
  unsigned char bytes[8];
  qvtcom::PutU64(bytes, std::bit_cast<std::uint64_t>(value));
  PrintWriteBytes(store, bytes, 8);
}

double LoadDouble(persistent_store& store) {
  if (!store.IsBinary()) {
    double value = 0;
    PrintCheckScan(store.scanf("%lf", &value));
    PrintSkipLineEnd(store);
    return value;
  }
  unsigned char bytes[8];
  PrintReadBytes(store, bytes, 8);
  return std::bit_cast<double>(qvtcom::GetU64(bytes));
}

void StoreYesNo(persistent_store& store, bool value) {
  if (!store.IsBinary()) {
    PrintLine(store, "%c\n", value ? 'Y' : 'N');
    return;
  }
  const std::uint8_t byte = value ? 1 : 0;
  PrintWriteBytes(store, &byte, 1);
}

bool LoadYesNo(persistent_store& store) {
  if (!store.IsBinary()) {
    char line[16] = {};
    if (store.gets(line, sizeof line) == nullptr) throw QVTError(qvtcom::kReadBeyondEof);
    return line[0] == 'Y';
  }
  std::uint8_t byte = 0;
  PrintReadBytes(store, &byte, 1);
  return byte != 0;
}

}  // namespace qvtprint
