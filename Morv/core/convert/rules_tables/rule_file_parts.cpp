/*
 * Collects the field count, field table and groups of one rule file, checking the table's and the
 * groups' sizes against the payload before reading them. SetFieldCount has to come first, because
 * ReadFields, ReadGroups and ReadFieldTexts refuse while n_ is still -1, and ReadGroups has to
 * precede ReadGroupTexts, which takes its count from groups_. Finish then settles the defaults,
 * and GroupRange and TextOf translate the file's 1-based numbers.
 */
#include "Morv/core/convert/rules_tables/rule_file_parts.h"

#include <algorithm>

namespace morvconvert {

namespace {
constexpr std::size_t kIntsPerField = 8;
constexpr std::int32_t kMaxRuleFieldLength = 32767;
constexpr std::int32_t kMaxRuleTypeCode = 255;
}  // namespace

bool RuleFileParts::SetFieldCount(std::int32_t n) {
  // A second count is refused, because fields and groups may already have been checked against the
  // first.
  if (n < 0 || n > kMaxRuleFields || n_ >= 0) return false;
  n_ = n;
  return true;
}

void RuleFileParts::Finish() {
  if (n_ < 0) n_ = 0;
  fields_.resize(static_cast<std::size_t>(n_));
}

bool RuleFileParts::ReadFields(const ListRecord& record, int typeAt, int lengthAt, int flagsAt, int jobAt) {
  if (n_ < 0 || !fields_.empty()) return false;
  PayloadReader payload(record);
  // Dividing avoids an overflowing product: 70 bytes hold 70 / 32 = 2 entries, so a count of 3
  // fails before the resize.
  if (payload.size() / (kIntsPerField * 4) < static_cast<std::size_t>(n_)) return false;
  fields_.resize(static_cast<std::size_t>(n_));
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::size_t at = i * kIntsPerField * 4;
    RuleField& field = fields_[i];
    field.type = payload.Int(at + static_cast<std::size_t>(typeAt) * 4);
    field.length = payload.Int(at + static_cast<std::size_t>(lengthAt) * 4);
    field.flags = payload.Int(at + static_cast<std::size_t>(flagsAt) * 4);
    field.job = payload.Int(at + static_cast<std::size_t>(jobAt) * 4);
    if (field.type < 0 || field.type > kMaxRuleTypeCode || field.length < 0 || field.length > kMaxRuleFieldLength) return false;
  }
  return payload.ok();
}

bool RuleFileParts::ReadGroups(const ListRecord& record) {
  if (n_ < 0 || !groups_.empty() || record.count < 0) return false;
  PayloadReader payload(record);
  if (payload.size() / 8 < static_cast<std::size_t>(record.count)) return false;
  for (std::int32_t g = 0; g < record.count; ++g) {
    RuleGroup group;
    group.firstField = payload.Int(static_cast<std::size_t>(g) * 8);
    group.kind = payload.Int(static_cast<std::size_t>(g) * 8 + 4);
    // n_ + 1 is allowed for an empty group at the end: with 3 fields, first field 4 gives the
    // range {4, 3}.
    if (group.firstField < 1 || group.firstField > n_ + 1) return false;
    groups_.push_back(group);
  }
  return payload.ok();
}

bool RuleFileParts::ReadFieldTexts(const ListRecord& record, std::vector<std::string>& texts) {
  if (n_ < 0 || !texts.empty()) return false;
  PayloadReader payload(record);
  texts = payload.Texts(0, n_);
  return payload.ok();
}

bool RuleFileParts::ReadGroupTexts(const ListRecord& record, std::vector<std::string>& texts) {
  if (!texts.empty()) return false;
  PayloadReader payload(record);
  texts = payload.Texts(0, static_cast<std::int64_t>(groups_.size()));
  return payload.ok();
}

std::pair<std::int32_t, std::int32_t> RuleFileParts::GroupRange(std::size_t g) const {
  const std::int32_t first = groups_[g].firstField;
  // A group ends before the next one starts: starts 1 and 3 over 5 fields give {1, 2} and {3, 5}.
  const std::int32_t last = g + 1 < groups_.size() ? groups_[g + 1].firstField - 1 : n_;
  return {first, std::min(last, n_)};
}

const std::string& RuleFileParts::TextOf(const std::vector<std::string>& texts, std::int32_t i) {
  static const std::string kEmpty;
  return i >= 1 && static_cast<std::size_t>(i) <= texts.size() ? texts[static_cast<std::size_t>(i) - 1] : kEmpty;
}

}  // namespace morvconvert
