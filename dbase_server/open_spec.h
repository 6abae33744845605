// The open specification of a dBase table: "TABLE;IDX1,n;IDX2": the table name, then for
// each index a ";", its file name and optionally "," and a key option, where exactly "n"
// or "N" marks a numeric index.
#pragma once

#include <string>
#include <vector>

namespace dvxdb {

inline constexpr std::size_t kMaxIndexes = 20;

struct IndexSpec {
  std::string name;
  bool numeric = false;
};

struct OpenSpec {
  std::string table;
  std::vector<IndexSpec> indexes;  // in the order named; may exceed kMaxIndexes
};

OpenSpec ParseOpenSpec(const std::string& text);

}  // namespace dvxdb
