/*
 * Turns gathered descriptor parts into the fields, keys, settings and title of an application
 * document. The text reader names the document with SetDescriptorNames, fills the parts, runs
 * CheckKeys and only then calls ApplyDescriptor. That order matters: KeyText indexes the fields by
 * key number without a check of its own, and the registration line is built from the short name
 * set earlier. ApplyDescriptor derives the key text and the file type from the parts while it
 * fills the document.
 */
#include "Morv/core/convert/rules_tables/descriptor_parts.h"

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Qvtappl/docs/data_doc.h"
#include "platform/text/case_map.h"

namespace morvconvert {

namespace {
constexpr int kOrganisationBits = 0x7;
constexpr int kOrganisationNoKeys = 3;
constexpr int kFlagNotSaved = 0x8;
constexpr int kFlagChaining = 0x20;
}  // namespace

std::string LowerTwo(std::string text) {
  platform::LowerInPlace1252(text.data(), text.size());
  return text;
}

void SetDescriptorNames(CMorvDBDoc& doc, const std::string& fileName) {
  const std::string two = fileName.substr(0, 2);
  doc.SetShortName(two);
  doc.SetTableName(two);
}

std::optional<std::string> CheckKeys(const DescriptorParts& parts) {
  if ((parts.flags & kOrganisationBits) == kOrganisationNoKeys) return std::nullopt;
  for (const DescriptorKey& key : parts.keys) {
    // The test for values below 1 comes first, so a negative number is not cast to a huge size.
    // With three fields, keys 0 and 4 are refused and 1 to 3 pass.
    if (key.firstField < 1 || static_cast<std::size_t>(key.firstField) > parts.fields.size())
      return "key over field " + std::to_string(key.firstField);
  }
  return std::nullopt;
}

std::int32_t DocumentFileType(const DescriptorParts& parts) {
  const int organisation = parts.flags & kOrganisationBits;
  // The order of the tests decides: flags 0x9 hold organisation 1 and give 0, although the
  // not-saved bit 0x8 is set too.
  if (organisation == 1 || organisation == 2) return 0;
  if (parts.second == 3) return 2;
  if ((parts.flags & kFlagNotSaved) != 0) return -1;
  return 1;
}

std::string KeyText(const DescriptorParts& parts, bool withKeyFlags) {
  std::string text;
  if ((parts.flags & kOrganisationBits) == kOrganisationNoKeys) return text;
  for (const DescriptorKey& key : parts.keys) {
    std::size_t field = static_cast<std::size_t>(key.firstField);
    text += parts.fields[field - 1].symbol;
    // Follows the join flag from field to field and stops at the last one. With symbols a, b, c
    // and 0x10 on a alone, a key starting at field 1 gives "a+b".
    while ((parts.fields[field - 1].flags & kFieldKeyJoins) != 0 && field < parts.fields.size()) {
      ++field;
      text += "+" + parts.fields[field - 1].symbol;
    }
    // The flags of one key say nothing about the next.
    if (withKeyFlags && (key.flags & 1) != 0) text += ",i";
    text += "\r\n";
  }
  return text;
}

namespace {

void ApplyFields(CMorvDBDoc& doc, int recordType, const std::vector<DescriptorField>& fields) {
  const int count = static_cast<int>(fields.size());
  doc.AllocFields(recordType, count);
  doc.SetRecType(recordType);
  for (int i = 1; i <= count; ++i) {
    const DescriptorField& source = fields[static_cast<std::size_t>(i) - 1];
    DField& field = doc.Field(i);
    field.SetAll(nullptr, source.label.c_str(), source.calculation.c_str(), nullptr, source.plausibility.c_str(),
                 source.length, source.type, static_cast<std::uint32_t>(source.flags), 1, i, nullptr, 0,
                 source.symbol.c_str());
    if (!source.reference.empty()) field.Texts().SetVerweisSymbol(source.reference);
    if (!source.typeName.empty()) field.SetDefaultType(SString(source.typeName.c_str()));
  }
}

}  // namespace

void ApplyDescriptor(CMorvDBDoc& doc, const DescriptorParts& parts, bool withKeyFlags) {
  // Record type 0 is filled last because ApplyFields switches the document to the type it fills,
  // so the final switch is to 0. furtherFields has two entries, so recordTypes may be at most 3: t
  // = 2 reads entry 1.
  for (int t = parts.recordTypes - 1; t >= 1; --t) ApplyFields(doc, t, parts.furtherFields[t - 1]);
  ApplyFields(doc, 0, parts.fields);
  if (parts.recordTypes > 1) doc.SetRecTypeCount(parts.recordTypes);
  // A descriptor that names no table still counts as one.
  const int tables = parts.tableNames.empty() ? 1 : static_cast<int>(parts.tableNames.size());
  doc.Setup().SetFileCount(tables);
  doc.Setup().SetTablesText(parts.tableList);
  doc.Setup().SetTablesTextEdited(parts.tableList);
  const std::string keys = KeyText(parts, withKeyFlags);
  const int keyCount = static_cast<int>(parts.keys.size());
  doc.Setup().SetKeys(keyCount, keyCount, keys);
  doc.Setup().SetKeyTextEdited(keys);
  const bool chaining = (parts.flags & kFlagChaining) != 0 || parts.chainingBySecondTable;
  doc.Setup().SetFileType(DocumentFileType(parts));
  doc.Setup().SetFileSettings(parts.blockSize, 0, parts.flags & kOrganisationBits, 0, 0, chaining ? 1 : 0);
  doc.SetGlobals(doc.GetGlobals() + parts.globals);
  if (!parts.description.empty()) doc.SetTitle(parts.description);
  doc.Properties().SetDocFlags(doc.Properties().GetDocFlags() | kDocPreviousGeneration);
  doc.Properties().SetRegistration("0," + doc.GetShortName() + "," + doc.GetShortName() + ".db,1," + parts.description);
  doc.SetModifiedFlag();
}

}  // namespace morvconvert
