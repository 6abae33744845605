// Fuzz target for the phone book: the input is the file's text. Every entry name found
// is looked up again, and a name that is listed must be found.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialup_mail/phone_book.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& name : dvras::PhoneBookEntryNames(text)) {
    if (!dvras::FindPhoneBookEntry(text, name)) std::abort();
  }
  (void)dvras::FindPhoneBookEntry(text, "Buero");
  return 0;
}
