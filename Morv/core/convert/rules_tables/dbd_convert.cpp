// Binary descriptors in the list-file framing (list_records.h). The first record has code
// 0; then 1 header (flags, second number, title from byte 8, tables at 48, keys at 52,
// fields at 56), 2 table names, 5 keys (first field, unused, key flags), 6 fields (length,
// type, flags, four unused, job code), 7 labels, 8 formulas, 9 plausibility texts, 16
// symbols, 18 references, 19 type definition names, 17 record type switch (type number,
// field count: the field records that follow describe that record type), 1001 block
// size, 9999 the end. Header, table names and keys belong to the main record type: after
// a switch to another type they are passed over, as are records this conversion does not
// use (the page values of record 11 have no place in the document).
#include <algorithm>
#include <limits>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/convert/rules_tables/descriptor_convert.h"
#include "Morv/core/convert/rules_tables/descriptor_parts.h"
#include "Morv/core/convert/rules_tables/formula_rule.h"
#include "Morv/core/convert/rules_tables/list_records.h"

namespace morvconvert {

namespace {

constexpr int kMaxDbdTables = 30;
constexpr int kMaxDbdKeys = 10;
constexpr int kMaxDbdFields = 560;
constexpr std::size_t kTitleAt = 8;
constexpr std::size_t kTitleEnd = 48;
constexpr int kLongTextJobA = 301;
constexpr int kLongTextJobB = 302;
constexpr int kLongTextLength = 78;
constexpr int kBlockSizeKind = 3;

constexpr int kRecordTypes = 3;

// The field records of one record type.
struct TypeFields {
  int count = 0;
  bool fieldsRead = false;
  std::vector<DescriptorField> fields;
  std::vector<std::string> labels, formulas, plausibility, symbols, references, typeNames;
};

struct DbdFile {
  DescriptorParts parts;
  bool header = false;
  int tables = 0;
  int keys = 0;
  int recordType = 0;
  int highestType = 0;
  TypeFields types[kRecordTypes];
  TypeFields& Current() { return types[recordType]; }
};

// The zero-terminated text in [from, to) of the payload; false when it has no end there.
bool FixedText(std::string_view payload, std::size_t from, std::size_t to, std::string* text) {
  if (payload.size() < to) return false;
  const std::string_view area = payload.substr(from, to - from);
  const std::size_t end = area.find('\0');
  if (end == std::string_view::npos) return false;
  text->assign(area.substr(0, end));
  return true;
}

bool ReadHeader(DbdFile& file, const ListRecord& record) {
  if (file.header) return false;
  file.header = true;
  PayloadReader payload(record);
  file.parts.flags = payload.Int(0);
  file.parts.second = payload.Int(4);
  file.tables = payload.Int(48);
  file.keys = payload.Int(52);
  int& fields = file.types[0].count;
  fields = payload.Int(56);
  if (!payload.ok() || !FixedText(record.payload, kTitleAt, kTitleEnd, &file.parts.description)) return false;
  return file.tables >= 0 && file.tables <= kMaxDbdTables && file.keys >= 0 && file.keys <= kMaxDbdKeys &&
         fields >= 0 && fields <= kMaxDbdFields;
}

// Texts of the current record type, one per field; each kind is read once per type.
bool ReadTexts(DbdFile& file, const ListRecord& record, std::vector<std::string> TypeFields::*member) {
  std::vector<std::string>& texts = file.Current().*member;
  if (!file.header || !texts.empty()) return false;
  PayloadReader payload(record);
  texts = payload.Texts(0, file.Current().count);
  return payload.ok();
}

bool ReadFields(DbdFile& file, const ListRecord& record) {
  TypeFields& type = file.Current();
  if (!file.header || type.fieldsRead) return false;
  type.fieldsRead = true;
  PayloadReader payload(record);
  if (payload.size() / 32 < static_cast<std::size_t>(type.count)) return false;
  type.fields.resize(static_cast<std::size_t>(type.count));
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    DescriptorField& field = type.fields[i];
    field.length = payload.Int(i * 32);
    field.type = payload.Int(i * 32 + 4);
    field.flags = payload.Int(i * 32 + 8);
    const int job = payload.Int(i * 32 + 28);
    if (job == kLongTextJobA || job == kLongTextJobB) field.length = kLongTextLength;
    if (field.length < 0 || field.length > kMaxFieldLength || field.type < 0 || field.type > kMaxTypeCode)
      return false;
  }
  return payload.ok();
}

bool ReadKeys(DbdFile& file, const ListRecord& record) {
  if (!file.header || !file.parts.keys.empty()) return false;
  PayloadReader payload(record);
  if (payload.size() / 12 < static_cast<std::size_t>(file.keys)) return false;
  for (int k = 0; k < file.keys; ++k) {
    DescriptorKey key;
    key.firstField = payload.Int(static_cast<std::size_t>(k) * 12);
    key.flags = payload.Int(static_cast<std::size_t>(k) * 12 + 8);
    file.parts.keys.push_back(key);
  }
  return payload.ok();
}

// Record 17: the field records that follow describe the record type named, with its count.
bool SwitchRecordType(DbdFile& file, const ListRecord& record) {
  PayloadReader payload(record);
  const int type = payload.Int(0);
  const int count = payload.Int(4);
  if (!file.header || !payload.ok() || type < 0 || type >= kRecordTypes || count < 0 || count > kMaxDbdFields)
    return false;
  TypeFields& fields = file.types[type];
  // A type whose fields were read keeps its count: its texts were read for it.
  if (fields.fieldsRead || !fields.labels.empty()) {
    if (count != fields.count) return false;
  }
  file.recordType = type;
  file.highestType = std::max(file.highestType, type);
  fields.count = count;
  return true;
}

bool ReadRecord(DbdFile& file, const ListRecord& record) {
  const bool mainType = file.recordType == 0;
  switch (record.code) {
    case 1:
      return !mainType || ReadHeader(file, record);
    case 2: {
      if (!mainType) return true;
      if (!file.header || !file.parts.tableNames.empty()) return false;
      PayloadReader payload(record);
      file.parts.tableNames = payload.Texts(0, file.tables);
      return payload.ok();
    }
    case 5:
      return !mainType || ReadKeys(file, record);
    case 6:
      return ReadFields(file, record);
    case 7:
      return ReadTexts(file, record, &TypeFields::labels);
    case 8:
      return ReadTexts(file, record, &TypeFields::formulas);
    case 9:
      return ReadTexts(file, record, &TypeFields::plausibility);
    case 16:
      return ReadTexts(file, record, &TypeFields::symbols);
    case 18:
      return ReadTexts(file, record, &TypeFields::references);
    case 19:
      return ReadTexts(file, record, &TypeFields::typeNames);
    case 17:
      return SwitchRecordType(file, record);
    case 1001: {
      PayloadReader payload(record);
      const int kind = payload.Int(8);
      const int size = payload.Int(16);
      if (!payload.ok()) return false;
      if (kind == kBlockSizeKind && size >= 0 && size < std::numeric_limits<int>::max())
        file.parts.blockSize = (size + 1) / 128;
      return true;
    }
    default:
      return true;  // records this conversion does not use
  }
}

// A referenced name may only name a file beside the descriptor.
bool PlainName(const std::string& name) {
  return name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

// Title (record 1 with bit 0x8 of its first byte: the text at byte 38) and number (record
// 11, bytes 20-23) of a referenced descriptor; nothing from one that is damaged or missing.
struct Referenced {
  std::string title;
  int number = 0;
};

Referenced ReadReferenced(const BesideFiles& beside, const std::string& name) {
  Referenced result;
  if (!PlainName(name)) return result;
  const auto bytes = beside(name + "00.DBD");
  if (!bytes) return result;
  ConvertFailure ignored;
  const auto records = ReadListRecords(*bytes, name, &ignored);
  if (!records) return result;
  for (const ListRecord& record : *records) {
    if (record.code == 1 && !record.payload.empty() && (record.payload[0] & 0x8) != 0) {
      if (!FixedText(record.payload, 38, record.payload.size(), &result.title)) result.title.clear();
    } else if (record.code == 11) {
      PayloadReader payload(record);
      const int number = payload.Int(20);
      if (payload.ok()) result.number = number;
    }
  }
  return result;
}

void BuildTableList(CMorvDBDoc& doc, DbdFile& file, const BesideFiles& beside) {
  std::string list;
  const std::vector<std::string> full = file.parts.tableNames;
  bool shortNameTaken = false;
  for (std::size_t i = 0; i < full.size(); ++i) {
    std::string line = full[i];
    if (line.size() > 5) {
      line = LowerTwo(line.substr(4, 2));
      if (!shortNameTaken && !line.empty()) {
        doc.SetShortName(line);
        shortNameTaken = true;
      }
    }
    if (!line.empty()) {
      std::string reference = line == "xx" ? full[0] : line == "yy" ? (full.size() > 3 ? full[3] : std::string()) : line;
      const Referenced found = ReadReferenced(beside, reference);
      if (!found.title.empty()) line = found.title.substr(std::min<std::size_t>(4, found.title.size()), 2) + "," + line;
      if (found.number != 0 && found.number < 99 && found.number != -10 && i != 0)
        line += ":" + std::to_string(static_cast<long long>(found.number) + 10);
    }
    list += line + "\r\n";
  }
  file.parts.tableList = list;
}

const std::string& Nth(const std::vector<std::string>& texts, std::size_t i) {
  static const std::string kEmpty;
  return i < texts.size() ? texts[i] : kEmpty;
}

}  // namespace

ConvertOutcome ConvertDbdBytes(CMorvDBDoc& doc, std::string_view bytes, const std::string& name,
                               const BesideFiles& beside) {
  ConvertFailure failure;
  const auto records = ReadListRecords(bytes, name, &failure);
  if (!records) return failure;
  if (records->empty() || records->front().code != 0) return DamagedAt(name, 0);
  DbdFile file;
  for (const ListRecord& record : *records) {
    if (!ReadRecord(file, record)) return DamagedAt(name, record.offset);
  }
  for (int t = 0; t <= file.highestType; ++t) {
    TypeFields& type = file.types[t];
    if (!type.fieldsRead) type.fields.resize(static_cast<std::size_t>(type.count));
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
      DescriptorField& field = type.fields[i];
      field.label = Nth(type.labels, i);
      field.symbol = Nth(type.symbols, i);
      field.plausibility = Nth(type.plausibility, i);
      field.reference = Nth(type.references, i);
      field.typeName = Nth(type.typeNames, i);
      const std::string& formula = Nth(type.formulas, i);
      if (!formula.empty()) field.calculation = ApplyFormulaRule(formula, field.symbol);
    }
  }
  file.parts.fields = std::move(file.types[0].fields);
  for (int t = 1; t <= file.highestType; ++t) file.parts.furtherFields[t - 1] = std::move(file.types[t].fields);
  file.parts.recordTypes = file.highestType + 1;
  if (CheckKeys(file.parts)) return DamagedAt(name, records->back().offset);
  BuildTableList(doc, file, beside);
  ApplyDescriptor(doc, file.parts, /*withKeyFlags=*/true);
  // The job list is named by the table as the descriptor's own file name spells it.
  if (const auto jobs = beside(name.substr(0, 2) + ".JOB")) doc.Setup().SetSpecialTextEdited(*jobs);
  return std::nullopt;
}

ConvertOutcome ConvertDbdFile(CMorvDBDoc& doc, const std::string& path) {
  const std::string name = FileNameOf(path);
  SetDescriptorNames(doc, name);
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return ConvertFailure{"cannot read file " + name};
  const std::string folder = path.substr(0, path.size() - name.size());
  return ConvertDbdBytes(doc, *bytes, name, [&](const std::string& beside) -> std::optional<std::string> {
    if (!PlainName(beside)) return std::nullopt;
    return ReadWholeFile(folder + beside);
  });
}

}  // namespace morvconvert
