// Fuzz target for ".DBD" descriptors: the input is a descriptor's bytes. Decoding must
// end in a descriptor or a QVTError; anything else is a finding. Each record type is made
// into a field array, so every text the descriptor gave is taken over once, and the keys
// point into the array of their record type.
#include <cstdint>
#include <string_view>

#include "Qvtappl/mask/dbd_apply.h"
#include "Qvtappl/mask/mask_key_table.h"
#include "Qvtcom/store/qvterror.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const DbdDescriptor descriptor =
        ParseDbd(std::string_view(reinterpret_cast<const char*>(data), size), "FUZZ.DBD");
    for (const auto& fields : descriptor.recordTypes) NewDbdFieldArray(fields);
    const auto keyFields =
        NewDbdFieldArray(descriptor.recordTypes[static_cast<std::size_t>(descriptor.keyRecordType)]);
    MaskKeyTable keys;
    ApplyDbdKeys(descriptor, keyFields.get(), keys);
  } catch (const QVTError&) {
  }
  return 0;
}
