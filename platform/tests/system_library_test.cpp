// System libraries opened at their first use: what the user reads when one is missing or
// lacks a function the program needs.
#include "platform/base/system_library.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace platform {
namespace {

// The message of the error `open` throws; empty when it throws none.
template <typename Open>
std::string ErrorOf(Open open) {
  try {
    open();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return {};
}

TEST(SystemLibrary, AMissingLibraryOrFunctionIsNamedInTheError) {
  const std::string missing =
      ErrorOf([] { OpenSystemLibrary("libqvt_nicht_da.so.7", "Kennwort-Bibliothek libsodium"); });
  EXPECT_EQ(missing.rfind("Kennwort-Bibliothek libsodium nicht geladen: ", 0), 0u) << missing;
  EXPECT_NE(missing.find("libqvt_nicht_da.so.7"), std::string::npos) << missing;

  void* c_library = OpenSystemLibrary("libc.so.6", "C-Bibliothek");
  ASSERT_NE(c_library, nullptr);
  EXPECT_NE(SystemLibrarySymbol(c_library, "strlen", "C-Bibliothek"), nullptr);
  EXPECT_EQ(ErrorOf([&] { SystemLibrarySymbol(c_library, "qvt_keine_funktion", "C-Bibliothek"); }),
            "C-Bibliothek ohne qvt_keine_funktion");
}

}  // namespace
}  // namespace platform
