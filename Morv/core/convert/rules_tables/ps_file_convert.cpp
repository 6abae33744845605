// Output rule files: record 400 gives the field count, the query kind and four texts
// (configuration, macro condition, query field, status field), 401 the field table (type,
// length, three unused, job code, flags, one unused), 403 the groups, 404 symbols, 405 type
// names, 406 second formula texts, 407 formulas.
#include <memory>

#include "Morv/core/convert/rules_tables/rule_file_convert.h"
#include "Morv/core/convert/rules_tables/rule_file_parts.h"
#include "Morv/core/rules/morv_bu_doc.h"

namespace morvconvert {

namespace {

constexpr std::int32_t kOutputBasis = 0x20;
constexpr std::int32_t kOutputPosition = 0x2;
constexpr std::int32_t kQueryDay = 1;

// Collects the records by kind until the whole file has been read. The four text tables are looked
// up by 1-based field number.
struct OutputFile {
  RuleFileParts parts;
  bool haveHeader = false;
  std::int32_t queryKind = 0;
  std::string configuration, condition, queryField, statusField;
  std::vector<std::string> symbols, typeNames, secondFormulas, formulas;
};

bool ReadOutputHeader(OutputFile& file, const ListRecord& record) {
  // A second record 400 counts as damage, since it would set the field count and the query again.
  if (file.haveHeader) return false;
  file.haveHeader = true;
  PayloadReader payload(record);
  const std::int32_t n = payload.Int(0);
  file.queryKind = payload.Int(4);
  const std::vector<std::string> texts = payload.Texts(8, 4);
  // Has to come before texts is indexed, because a failed Texts call returns an empty vector. The
  // short circuit also keeps a count that could not be read away from SetFieldCount.
  if (!payload.ok() || !file.parts.SetFieldCount(n)) return false;
  file.configuration = texts[0];
  file.condition = texts[1];
  file.queryField = texts[2];
  file.statusField = texts[3];
  return true;
}

bool ReadOutputRecord(OutputFile& file, const ListRecord& record) {
  switch (record.code) {
    case 400:
      return ReadOutputHeader(file, record);
    case 401:
      // The numbers are 0-based columns of the field table: type 0, length 1, flags 6, job code 5.
      // The last two are not in file order.
      return file.parts.ReadFields(record, 0, 1, 6, 5);
    case 403:
      return file.parts.ReadGroups(record);
    case 404:
      return file.parts.ReadFieldTexts(record, file.symbols);
    case 405:
      return file.parts.ReadFieldTexts(record, file.typeNames);
    case 406:
      return file.parts.ReadFieldTexts(record, file.secondFormulas);
    case 407:
      return file.parts.ReadFieldTexts(record, file.formulas);
    default:
      return true;  // records this conversion does not use
  }
}

CPSData& AppendOutputData(CMorvBUDoc& doc, const CString& symbol, std::int32_t length, std::int32_t type) {
  auto data = std::make_unique<CPSData>();
  data->SetSymbol(symbol);
  data->GetValue().SetLaTy(length, type);
  // Taken before the move, which leaves data null. The object itself stays where it is, so the
  // reference is good for as long as the document keeps the item.
  CPSData& kept = *data;
  doc.AddItem(std::move(data));
  return kept;
}

// Appends the group item first, then its data items. The data items are given no reference to
// their group here, so the order of the calls must be kept.
void AppendOutputGroup(CMorvBUDoc& doc, const OutputFile& file, std::size_t g) {
  auto owned = std::make_unique<CPSGroup>();
  CPSGroup& group = *owned;
  group.SetSymbol(doc.MakeUniqueSymbol(group.StandardSymbol()));
  doc.AddItem(std::move(owned));
  const std::int32_t kind = file.parts.Groups()[g].kind;
  if (kind == 1) {
    group.SetGroupFlags(kOutputBasis);
    if (!file.statusField.empty()) {
      // The status field marks the base record as output: "<status> = 2;".
      const CString status = file.statusField;
      // The first two characters of the status field are its table. With "arstat" the item is
      // named "bustat", its calculation is "arstat = 2;" and the target table is "ar".
      CPSData& data = AppendOutputData(doc, "bu" + (status.size() > 2 ? status.substr(2) : CString()), 0, 0);
      data.SetCalc(status + " = 2;");
      group.SetTargetTables(status.substr(0, 2));
      group.SetTriggerOn(CBUGroup::kSlotWrite, true);
    }
  } else if (kind == 2) {
    group.SetGroupFlags(kOutputPosition);
  }
  const auto [first, last] = file.parts.GroupRange(g);
  // Both ends are 1-based and inclusive, hence the - 1 for the vector; a last below first adds no
  // field items.
  for (std::int32_t i = first; i <= last; ++i) {
    const RuleField& field = file.parts.Fields()[static_cast<std::size_t>(i) - 1];
    CPSData& data = AppendOutputData(doc, RuleFileParts::TextOf(file.symbols, i), field.length, field.type);
    data.SetTypeName(RuleFileParts::TextOf(file.typeNames, i));
    data.SetCalc(RuleFileParts::TextOf(file.formulas, i));
    data.SetFurtherText(RuleFileParts::TextOf(file.secondFormulas, i));
    data.SetOutputNumber(field.job);
  }
  // Closes the group with a line end, whatever its kind and even when it has no fields.
  AppendOutputData(doc, "bueor", 2, 0).SetOutputNumber(CPSData::kLineEnd);
}

}  // namespace

ConvertOutcome ConvertPSBytes(CMorvBUDoc& doc, std::string_view bytes, const std::string& name) {
  OutputFile file;
  // The document is untouched up to here, so a damaged file leaves it as it was.
  if (auto failure = ReadRecordsInto(bytes, name, file, ReadOutputRecord)) return failure;
  file.parts.Finish();
  doc.SetConfiguration(file.configuration);
  doc.SetCondition(file.condition);
  // 1 asks for a day, any other value except 0 for a month; 0 sets no query, and queryField is
  // then ignored.
  if (file.queryKind == kQueryDay) {
    doc.SetDateQuery(1);
    doc.SetDateField(file.queryField);
  } else if (file.queryKind != 0) {
    doc.SetMonthQuery(1);
    doc.SetMonthField(file.queryField);
  }
  for (std::size_t g = 0; g < file.parts.Groups().size(); ++g) AppendOutputGroup(doc, file, g);
  doc.SetModifiedFlag();
  return std::nullopt;
}

}  // namespace morvconvert
