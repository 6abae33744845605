// What booking and output rule files share: the field count, the per-field integer table,
// the per-field texts and the groups over the fields, each read from its record with every
// count bounded by the record's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Morv/core/convert/rules_tables/list_records.h"

namespace morvconvert {

// More fields than a rule of the previous generation could hold means damage.
inline constexpr std::int32_t kMaxRuleFields = 2000;

struct RuleField {
  std::int32_t type = 0;
  std::int32_t length = 0;
  std::int32_t flags = 0;
  std::int32_t job = 0;
};

struct RuleGroup {
  std::int32_t firstField = 0;  // 1-based
  std::int32_t kind = 0;
};

// Reads record after record into the parts; false at the first record that breaks.
class RuleFileParts {
 public:
  // The field table: n entries of eight integers, with type, length, flags and job code
  // at the given integer positions.
  bool ReadFields(const ListRecord& record, int typeAt, int lengthAt, int flagsAt, int jobAt);
  bool ReadGroups(const ListRecord& record);
  // n texts, one per field.
  bool ReadFieldTexts(const ListRecord& record, std::vector<std::string>& texts);
  // One text per group.
  bool ReadGroupTexts(const ListRecord& record, std::vector<std::string>& texts);
  bool SetFieldCount(std::int32_t n);
  // After the last record: a file without field count has no fields, one without field
  // table has fields of zeros.
  void Finish();

  std::int32_t FieldCount() const { return n_; }
  const std::vector<RuleField>& Fields() const { return fields_; }
  const std::vector<RuleGroup>& Groups() const { return groups_; }
  // Field numbers [first, last] of group g, empty (first > last) when the file's first
  // fields do not ascend.
  std::pair<std::int32_t, std::int32_t> GroupRange(std::size_t g) const;
  // The text of field i (1-based), empty when the file had none.
  static const std::string& TextOf(const std::vector<std::string>& texts, std::int32_t i);

 private:
  std::int32_t n_ = -1;
  std::vector<RuleField> fields_;
  std::vector<RuleGroup> groups_;
};

}  // namespace morvconvert
