// Booking rule files: record 502 gives the field count, 500 the field table (type, length,
// four unused, flags, job code), 501 formulas, 503 the groups, 506 type names, 507 reversal
// formulas, 508 symbols, 509 to 512 the texts of job codes 1, 3, 4 and 8 per group.
#include <memory>

#include "Morv/core/convert/rules_tables/rule_file_convert.h"
#include "Morv/core/convert/rules_tables/rule_file_parts.h"
#include "Morv/core/rules/morv_bu_doc.h"

namespace morvconvert {

namespace {

// Field flags of the previous generation's booking fields.
constexpr std::int32_t kBookingReversal = 0x1;
constexpr std::int32_t kBookingKeyJoins = 0x10;
constexpr std::int32_t kBookingCalculateTarget = 0x20;

// Processing bits of a group ("Verarbeiten bei").
constexpr std::int32_t kBookingStart = 0x1;
constexpr std::int32_t kBookingPosition = 0x2;
constexpr std::int32_t kBookingText = 0x4;
constexpr std::int32_t kBookingEnd = 0x8;
constexpr std::int32_t kBookingRecursion = 0x10;

// The low four bits choose at most one processing time and bit 0x10 adds the end on top. Kind 20
// (0x14) has low bits 4, so it gives position 0x2 plus end 0x8, together 0xA. Low values without a
// case, such as 3 or 9, add nothing, so a group can end up with no bits.
std::int32_t ProcessingBits(std::int32_t kind) {
  std::int32_t bits = 0;
  switch (kind & 0xF) {
    case 0:
    case 2:
      bits = kBookingStart;
      break;
    case 1:
    case 4:
      bits = kBookingPosition;
      break;
    case 5:
    case 6:
      bits = kBookingRecursion;
      break;
    case 10:
      bits = kBookingText;
      break;
    default:
      break;
  }
  if ((kind & 0x10) != 0) bits |= kBookingEnd;
  return bits;
}

// Holds what the records deliver until all are read, because one field's data is spread over
// several records and is only put together in AppendBookingGroup.
struct BookingFile {
  RuleFileParts parts;
  std::vector<std::string> formulas, typeNames, reversals, symbols;
  std::vector<std::string> jobTexts[4];  // job codes 1, 3, 4, 8
};

bool ReadBookingRecord(BookingFile& file, const ListRecord& record) {
  switch (record.code) {
    case 502: {
      PayloadReader payload(record);
      const std::int32_t n = payload.Int(8);
      return payload.ok() && file.parts.SetFieldCount(n);
    }
    case 500:
      // The numbers are columns of a field row: type and length are 0 and 1, the four unused ones
      // are skipped, and flags and job code are 6 and 7.
      return file.parts.ReadFields(record, 0, 1, 6, 7);
    case 501:
      return file.parts.ReadFieldTexts(record, file.formulas);
    case 503:
      return file.parts.ReadGroups(record);
    case 506:
      return file.parts.ReadFieldTexts(record, file.typeNames);
    case 507:
      return file.parts.ReadFieldTexts(record, file.reversals);
    case 508:
      return file.parts.ReadFieldTexts(record, file.symbols);
    case 509:
    case 510:
    case 511:
    case 512:
      // Codes 509 to 512 become indexes 0 to 3, so 511 fills jobTexts[2], the texts of job code 4.
      // The calls to JobText rely on the same order.
      return file.parts.ReadGroupTexts(record, file.jobTexts[record.code - 509]);
    default:
      return true;  // records this conversion does not use
  }
}

// A group without a text gets the shared empty string. The result otherwise refers into file and
// must not outlive it.
const std::string& JobText(const BookingFile& file, int which, std::size_t group) {
  static const std::string kEmpty;
  const auto& texts = file.jobTexts[which];
  return group < texts.size() ? texts[group] : kEmpty;
}

void AppendBookingGroup(CMorvBUDoc& doc, const BookingFile& file, std::size_t g) {
  auto owned = std::make_unique<CBUGroup>();
  CBUGroup& group = *owned;
  group.SetSymbol(doc.MakeUniqueSymbol(group.StandardSymbol()));
  group.SetGroupFlags(ProcessingBits(file.parts.Groups()[g].kind));
  // The group goes in before its fields. Its keys, tables and triggers are filled in later through
  // the reference, since owned is empty after the move.
  doc.AddItem(std::move(owned));

  CString keys;
  CString tables;
  bool joining = false;
  const auto [first, last] = file.parts.GroupRange(g);
  // Field numbers count from 1 and last is included, hence the minus 1 for Fields(), while TextOf
  // takes the number as it is.
  for (std::int32_t i = first; i <= last; ++i) {
    const RuleField& field = file.parts.Fields()[static_cast<std::size_t>(i) - 1];
    auto data = std::make_unique<CBUData>();
    const CString symbol = RuleFileParts::TextOf(file.symbols, i);
    data->SetSymbol(symbol);
    data->GetValue().SetLaTy(field.length, field.type);
    data->SetTypeName(RuleFileParts::TextOf(file.typeNames, i));
    data->SetCalc(RuleFileParts::TextOf(file.formulas, i));
    data->SetReversalFormula(RuleFileParts::TextOf(file.reversals, i));
    std::int32_t flags = 0;
    if ((field.flags & kBookingReversal) != 0) flags |= CBUData::kReversal | CBUData::kAutoReversal;
    if ((field.flags & kBookingCalculateTarget) != 0) flags |= CBUData::kCalculateTarget;
    data->SetItemFlags(flags);

    // This runs before the switch so that a key field does not join itself. If AB01 has the join
    // flag and the next field AB02 has not, keys becomes "AB01,AB02" and the joining stops there.
    if (joining) {
      keys += "," + symbol;
      joining = (field.flags & kBookingKeyJoins) != 0;
    }
    switch (field.job) {
      case 1:
        group.SetTriggerCode(CBUGroup::kSlotGeneral, JobText(file, 0, g));
        group.SetTriggerOn(CBUGroup::kSlotGeneral, true);
        group.SetTriggerOn(CBUGroup::kSlotRead, true);
        break;
      case 2:
        // Two key fields in one group are kept apart by a comma rather than run together.
        if (!keys.empty()) keys += ",";
        keys += symbol;
        joining = (field.flags & kBookingKeyJoins) != 0;
        // Newer prefixes go in front and repeats stay: AB01 followed by CD02 gives "CD,AB". Fields
        // that were merely joined add no table.
        tables = tables.empty() ? symbol.substr(0, 2) : symbol.substr(0, 2) + "," + tables;
        break;
      case 3:
        group.SetTriggerCode(CBUGroup::kSlotWrite, JobText(file, 1, g));
        group.SetTriggerOn(CBUGroup::kSlotWrite, true);
        data->SetReversalFormula("");
        break;
      case 4:
        group.SetTriggerCode(CBUGroup::kSlotDelete, JobText(file, 2, g));
        group.SetTriggerOn(CBUGroup::kSlotDelete, true);
        break;
      case 5:
        // Replaces the tables gathered so far, whereas key fields that come later still put theirs
        // in front.
        tables = symbol.substr(0, 2);
        data->SetReversalFormula("");
        break;
      case 8:
        group.SetTriggerCode(CBUGroup::kSlotRecursion, JobText(file, 3, g));
        group.SetTriggerOn(CBUGroup::kSlotRecursion, true);
        break;
      default:
        break;
    }
    // Must follow the switch, which may still clear the reversal formula through data.
    doc.AddItem(std::move(data));
  }
  // A key field with an empty symbol leaves keys empty, so a field joined to it would start the
  // list with a comma.
  if (!keys.empty() && keys.front() == ',') keys.erase(0, 1);
  group.SetEditedKeys(keys);
  group.SetKeys(keys);
  group.SetTargetTables(tables);
}

}  // namespace

ConvertOutcome ConvertBUBytes(CMorvBUDoc& doc, std::string_view bytes, const std::string& name) {
  BookingFile file;
  // The document is first touched after all records were read, so a failure here leaves it without
  // new groups and without the modified flag.
  if (auto failure = ReadRecordsInto(bytes, name, file, ReadBookingRecord)) return failure;
  file.parts.Finish();
  for (std::size_t g = 0; g < file.parts.Groups().size(); ++g) AppendBookingGroup(doc, file, g);
  doc.SetModifiedFlag();
  return std::nullopt;
}

}  // namespace morvconvert
