// Items of every class filled with values unlike their defaults, for the store tests and
// the golden files of the stored item layouts (tests/golden/print_items/).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qvtappl/print/print_item.h"

namespace appltest {

struct FilledItem {
  std::string name;  // the class name; the golden files are <name>.txt and <name>.bin
  std::function<std::unique_ptr<CPrintItem>()> make;
};

// One row per item class, in class-tree order.
const std::vector<FilledItem>& FilledItems();

// The folder of the golden files.
std::string PrintGoldenFolder();

}  // namespace appltest
