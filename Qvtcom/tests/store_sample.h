// Test helpers for the object store: StoreSample, a storable class with every kind of
// stored value, and conversions between byte vectors and memory files / C streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent.h"

namespace storetest {

using Bytes = std::vector<unsigned char>;

class StoreSample : public persistent {
 public:
  QVT_STORED_CLASS(StoreSample)

  std::int32_t small = 0;
  std::int64_t large = 0;
  SString text;
  SString empty;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override { return 3; }
};

// The filled-in sample of the golden images.
StoreSample MakeSample();

Bytes ContentOf(const QVTMemFile& file);
// A memory file holding bytes, positioned at its start.
void Fill(QVTMemFile& file, const Bytes& bytes);

// A temporary C stream (removed when closed) holding bytes, positioned at its start.
struct StreamCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;
Stream StreamWith(const std::string& bytes);

// The QVTError text of loading the bytes through a memory file or a C stream; "" when
// the load succeeds. Any other exception fails the calling test.
std::string LoadErrorFromMemFile(const Bytes& bytes);
std::string LoadErrorFromStream(const Bytes& bytes);
std::string StreamContent(std::FILE* stream);

}  // namespace storetest
