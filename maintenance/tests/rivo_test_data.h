// The customers that the Rivo and reorganisation tests store: position records of both
// types, binary fields full (16 bytes), one byte over a line (17) and empty.
#pragma once

#include <string>
#include <vector>

#include "maintenance/tests/serv_fixture.h"

namespace servtest {

inline std::vector<Customer> SampleCustomers() {
  std::string muster;
  for (int i = 1; i <= 17; ++i) muster += static_cast<char>(i * 15);
  return {
      {1, "Meier", "ABCDEFGHIJKLMNOP", muster, {{0, "Schraube", 12}, {1, "frei Haus"}, {0, "Mutter", 7}}},
      {2, "Huber", "", "", {}},
      {3, "Schulz", "Z", "", {{1, "nur Text"}}},
  };
}

}  // namespace servtest
