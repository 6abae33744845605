// Fuzz target for the stored password of a user record: the input is the field's text as
// a record may hold it, a hash with the parameters written in it or a clear password of an
// earlier version, checked against a typed password as the logon checks it. Whatever the
// record asks, the check ends within the bounds of a logon (a hash asking for more memory
// or passes is refused unchecked), and no stored text matches a typed one it does not hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qvtappl/program/password_hash.h"
#include "Qvtcom/store/qvterror.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string stored(reinterpret_cast<const char*>(data), size);
  try {
    const bool matches = PasswordMatches(stored, "kennwort");
    if (matches && !IsPasswordHash(stored) && stored != "kennwort") std::abort();
  } catch (const QVTError&) {  // the password library could not be loaded
  }
  return 0;
}
