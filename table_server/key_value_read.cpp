// Reads by key values at the table server (key_value_read.h).
#include "table_server/key_value_read.h"

#include <algorithm>

#include "Dvrun/stack_val.h"
#include "Qvtdb/tables/qvtfile.h"

namespace tblserver {

namespace {

// Script cells holding copies of texts, released again at the end.
class KeyValueCells {
 public:
  explicit KeyValueCells(const std::vector<SString>& texts) : cells_(texts.size() + 1) {
    for (std::size_t i = 0; i < texts.size(); ++i) cells_[i].MakeString() = texts[i];
    cells_.back().MakeString();
  }
  ~KeyValueCells() {
    for (StackVal& cell : cells_) cell.string().~SString();
  }
  KeyValueCells(const KeyValueCells&) = delete;
  KeyValueCells& operator=(const KeyValueCells&) = delete;
  StackVal* data() { return cells_.data(); }

 private:
  std::vector<StackVal> cells_;
};

}  // namespace

int ReadByKeyValues(QVTFile& table, int keyNo, int count, const std::vector<SString>& texts) {
  KeyValueCells cells(texts);
  const int given = std::clamp(count, 0, static_cast<int>(texts.size()));
  return table.DVDBRead(keyNo, given, cells.data());
}

}  // namespace tblserver
