// Splitting the open text at ";" and each index part at its first ",".
#include "dbase_server/open_names.h"

namespace dvxdb {

// "T;A,n;B" gives table T, a numeric index A and an index B. Without a ";" the whole text is the
// table. Empty parts are kept as indexes with an empty name, so "T;" yields one.
OpenNames ParseOpenNames(const std::string& text) {
  OpenNames names;
  std::size_t end = text.find(';');
  names.table = text.substr(0, end);
  while (end != std::string::npos) {
    const std::size_t start = end + 1;
    end = text.find(';', start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t comma = part.find(',');
    IndexName index;
    index.name = part.substr(0, comma);
    if (comma != std::string::npos) {
      // Everything after the first comma is the option, so "A,n,x" is not numeric.
      const std::string option = part.substr(comma + 1);
      index.numeric = option == "n" || option == "N";
    }
    names.indexes.push_back(index);
  }
  return names;
}

}  // namespace dvxdb
