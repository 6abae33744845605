// Fuzz target for persistent::load: the input's first byte picks binary mode (a memory
// file store) or text mode (a text store over the same bytes), the rest is the stored
// image. Loading must end in an object or a QVTError; anything else is a finding.
// Built by -DQVT_FUZZ=ON: with clang as a libFuzzer target, otherwise with fuzz_driver.cpp.
#include <cstdint>
#include <string>

#include "Qvtcom/fuzz/fuzz_store.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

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


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    qvtcom::fuzz::LoadFromFuzzInput(data, size, [](persistent_store& store) {
      while (persistent::load(store) != nullptr && store.BytesLeft() > 0) {
      }
    });
  } catch (const QVTError&) {
    // A refused image: the expected outcome for most inputs.
  }
  return 0;
}
