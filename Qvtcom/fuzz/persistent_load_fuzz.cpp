// Fuzz target for persistent::load: the input's first byte picks binary mode (a memory
// file store) or text mode (a text store over the same bytes), the rest is the stored
// image. Loading must end in an object or a QVTError; anything else is a finding.
// Built by -DQVT_FUZZ=ON: with clang as a libFuzzer target, otherwise with fuzz_driver.cpp.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Qvtcom/dynamic_factory.h"
#include "Qvtcom/memfile.h"
#include "Qvtcom/persistent.h"
#include "Qvtcom/persistent_memfile.h"
#include "Qvtcom/persistent_stream.h"
#include "Qvtcom/qvterror.h"

namespace {

// Every kind of stored value, so the fuzzer reaches each reader.
class FuzzSample : public persistent {
 public:
  QVT_STORED_CLASS(FuzzSample)

  void serialize(persistent_store& store, direction dir) override {
    if (dir == storing) {
      store << persistent_label{"FuzzSample"} << small_ << large_ << text_;
    } else {
      store >> persistent_label{"FuzzSample"} >> small_ >> large_ >> text_;
    }
  }
  std::int16_t version() const override { return 1; }

 private:
  std::int32_t small_ = 0;
  std::int64_t large_ = 0;
  SString text_;
};

dynamic::factory<FuzzSample> fuzzSampleFactory;

// A text-mode store over a byte buffer, with the file store's line and scanf behaviour.
class TextBufferStore final : public persistent_store, private qvtcom::CharSource {
 public:
  TextBufferStore(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    SetBinary(false);
  }
  std::size_t write(const void*, std::size_t, std::size_t) override { return 0; }
  std::size_t read(void*, std::size_t, std::size_t) override { return 0; }
  std::size_t readint(void*) override { return 0; }
  char* gets(char* buffer, int size) override {
    if (size < 1) return nullptr;
    int len = 0;
    while (len < size - 1 && at_ < size_) {
      const char c = static_cast<char>(data_[at_++]);
      buffer[len++] = c;
      if (c == '\n') break;
    }
    if (len == 0 && size > 1) return nullptr;
    if (len > 0 && buffer[len - 1] == '\n') --len;
    if (len > 0 && buffer[len - 1] == '\r') --len;
    buffer[len] = 0;
    return buffer;
  }
  std::int64_t BytesLeft() override { return static_cast<std::int64_t>(size_ - at_); }

 protected:
  int ScanIn(const char* format, std::span<const qvtcom::ScanArg> targets) override {
    return qvtcom::ScanText(*this, format, targets);
  }

 private:
  int Get() override { return at_ < size_ ? data_[at_++] : -1; }
  void Unget(int c) override {
    if (c >= 0) --at_;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool text = (data[0] & 1) != 0;
  ++data;
  --size;
  try {
    if (text) {
      TextBufferStore store(data, size);
      while (persistent::load(store) != nullptr && store.BytesLeft() > 0) {
      }
    } else {
      QVTMemFile file;
      void* copy = std::malloc(size == 0 ? 1 : size);
      if (size != 0) std::memcpy(copy, data, size);
      file.Attach(copy, static_cast<std::uint32_t>(size));
      persistent_QVTMemFile store(file);
      while (persistent::load(store) != nullptr && store.BytesLeft() > 0) {
      }
    }
  } catch (const QVTError&) {
    // A refused image: the expected outcome for most inputs.
  }
  return 0;
}
