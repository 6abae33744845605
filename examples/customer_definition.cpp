// Writes the definition file "KU.DB" of the demos' customer table into a folder (the
// current one without an argument), so that a script run there can open the table; the
// table's files are created at the first open.
//   build/bin/customer_definition FOLDER
#include <cstdio>
#include <string>

#include "examples/customer_table.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const std::string path = folder + "/KU.DB";
  if (!demo::WriteCustomerDefinition(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
