// A mask for the key tests: record type 0 as one array of fields (element 0 a
// placeholder), as a definition holds it at run time, each field with its own value
// buffer; the key text, key count, table state and key form are set by the test.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/key_mask.h"
#include "Qvtappl/mask/mask_key_table.h"

namespace appltest {

struct KeyFieldSpec {
  const char* symbol;
  std::int32_t length;
  std::int32_t type;
  std::uint32_t flags = 0;
};

class FakeKeyMask : public KeyMask {
 public:
  explicit FakeKeyMask(const std::vector<KeyFieldSpec>& fields);

  const CString& KeyText() const override { return keyText_; }
  std::int32_t DefinitionKeyCount() const override { return keyCount_; }
  const MaskKeyTable& KeyFieldTable() const override { return table_; }
  void SelectRecordType(std::int32_t type) override { selected_ = type; }
  std::int32_t FieldCount() const override { return count_; }
  DField* FieldAt(std::int32_t index) const override { return &fields_[static_cast<std::size_t>(index)]; }
  DField* FieldLink(const char* symbol) const override;
  bool IsTableOpen() const override { return open_; }
  CString TableName() const override { return "aa"; }
  bool IsPreviousGeneration() const override { return previousGeneration_; }

  // Sets the key text and count and rebuilds the key-field table.
  void SetKeys(const CString& keyText, std::int32_t keyCount);
  void SetOpen(bool open) { open_ = open; }
  void SetPreviousGeneration(bool on) { previousGeneration_ = on; }
  std::int32_t selected() const { return selected_; }
  // The field of that symbol; fails the test when there is none.
  DField& Field(const char* symbol) const;
  // The array of record type 0 (count + 1 elements).
  DField* Array() const { return fields_.get(); }

 private:
  std::int32_t count_;
  std::unique_ptr<DField[]> fields_;
  std::deque<std::string> values_;
  CString keyText_;
  std::int32_t keyCount_ = 0;
  MaskKeyTable table_;
  bool open_ = true;
  bool previousGeneration_ = false;
  std::int32_t selected_ = -1;
};

}  // namespace appltest
