// Base-class behaviour of the object store's carrier: no text mode, no streams, and no
// knowledge of how many bytes are left.
#include "Qvtcom/store/persistent_store.h"

persistent_store::~persistent_store() = default;

char* persistent_store::gets(char* /*buffer*/, int /*size*/) { return nullptr; }

std::FILE* persistent_store::open(const char* /*path*/, const char* /*mode*/) { return nullptr; }

void persistent_store::close() {}

std::int64_t persistent_store::BytesLeft() { return -1; }

int persistent_store::FormatOut(const char* /*format*/,
                                std::span<const qvtcom::FormatArg> /*args*/) {
  return 0;
}

int persistent_store::ScanIn(const char* /*format*/,
                             std::span<const qvtcom::ScanArg> /*targets*/) {
  return 0;
}
