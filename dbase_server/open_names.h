// The names a dBase table is opened by, in one text "TABLE;IDX1,n;IDX2": the table name,
// then for each index a ";", its file name and optionally "," and a key option, where
// exactly "n" or "N" marks a numeric index.
#pragma once

#include <string>
#include <vector>

namespace dvxdb {

inline constexpr std::size_t kMaxIndexes = 20;

struct IndexName {
  std::string name;
  bool numeric = false;
};

struct OpenNames {
  std::string table;
  std::vector<IndexName> indexes;  // in the order named; may exceed kMaxIndexes
};

OpenNames ParseOpenNames(const std::string& text);

}  // namespace dvxdb
