// The definition's table object (see the header).
//
// Sizes: every field takes its length + 1 (its terminating zero). A record type's stored
// length counts the fields of the table; the record length is the largest stored length
// + 1 (the spare byte in front of the fields), + 1 for the record-type byte of an own-
// format table, + 4 or 8 for the chain link of a chained table of the previous generation
// or of the own format. The definition's full record length counts the fields that are no
// table fields too (kFieldFlagNotInTable).
#include "Qvtappl/docs/db_doc_table.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/qvtkey.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/text/case_map.h"
#include "platform/text/codepage.h"

namespace {

// The most key paths, field names of one key path and tables of the table list a
// definition takes; more are reported and left out.
constexpr std::size_t kMaxKeyLines = 50;
constexpr std::size_t kMaxKeyFieldNames = 50;
constexpr std::size_t kMaxTableLines = 50;

// Key attribute letters and the key flags they set.
constexpr std::int32_t kAttributeIgnoreCase = kKeyIgnoreCase;  // I
constexpr std::int32_t kAttributeDescending = kKeyDescending;  // R
constexpr std::int32_t kAttributeN = 4;                        // N

std::vector<CString> LinesOf(CString text) {
  std::vector<CString> lines;
  while (!text.empty()) lines.push_back(BreakString(text));
  return lines;
}

std::vector<CString> SplitAt(const CString& text, char separator) {
  std::vector<CString> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == CString::npos ? CString::npos : at - from));
    if (at == CString::npos) return parts;
    from = at + 1;
  }
}

// The key flags of one key line's attribute text (behind its first comma). Each line
// has its own: the attributes of earlier lines never carry over.
std::int32_t KeyFlagsOf(CString attributes, const DefinitionFinding& report) {
  platform::UpperInPlace1252(attributes.data(), attributes.size());
  std::int32_t flags = 0;
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const auto c = static_cast<unsigned char>(attributes[i]);
    switch (c) {
      case 'I': flags |= kAttributeIgnoreCase; break;
      case 'R': flags |= kAttributeDescending; break;
      case 'N': flags |= kAttributeN; break;
      default:
        if (platform::IsAlpha1252(c)) report(CString("Ung\xFCltiges Schl\xFCsselattribut : ") + attributes.substr(i));
        break;
    }
  }
  return flags;
}

}  // namespace

CString ExtendedTableName(bool chained, const CString& effectiveTables) {
  if (!chained) return {};
  const std::vector<CString> lines = LinesOf(effectiveTables);
  return lines.size() >= 2 ? lines[1] : CString();
}

CString EffectiveTableList(CString expanded) {
  CString effective;
  while (!expanded.empty()) {
    CString line = BreakString(expanded);
    platform::UpperInPlace1252(line.data(), line.size());
    if (line != "FREI" && line != "LEER") effective += line;
    effective += "\r\n";
  }
  return effective;
}

void BuildDefinitionTable(QVTDBDoc& doc, const CString& keyText, const DefinitionFinding& report) {
  auto table = std::make_unique<QVTFile>();
  const bool previousGeneration = (doc.Properties().GetDocFlags() & kDocPreviousGeneration) != 0;
  const bool chained = doc.Setup().GetChaining() != 0;

  // Field tables.
  std::int32_t storedMaximum = 0;
  std::int32_t fullMaximum = 0;
  for (std::int32_t t = 0; t < QVTDBDoc::kRecordTypes; ++t) {
    doc.SetRecType(t);
    int inTable = 0;
    for (std::int32_t i = 1; i <= doc.FieldCount(); ++i) {
      if (!doc.Field(i).Is(kFieldFlagExcluded) && !doc.Field(i).Is(kFieldFlagNotInTable)) ++inTable;
    }
    if (inTable != 0) table->Buffer().AllocDBFields(t, inTable);
    std::int32_t stored = 0;
    std::int32_t full = 0;
    int entry = 0;
    for (std::int32_t i = 1; i <= doc.FieldCount(); ++i) {
      const DField& field = doc.Field(i);
      if (field.Is(kFieldFlagExcluded)) continue;
      if (!field.Is(kFieldFlagNotInTable)) {
        table->Buffer().FieldTable(t)[++entry] = DBField(field.Symbol().GetData(), field.GetLa(), field.GetTy());
        stored += field.GetLa() + 1;
      }
      full += field.GetLa() + 1;
    }
    storedMaximum = std::max(storedMaximum, stored + 1);
    fullMaximum = std::max(fullMaximum, full);
  }
  doc.SetRecType(0);
  try {
    table->SetRecType(0);
  } catch (const QVTError&) {
    // Record type 0 without table fields: the keys find no field.
  }

  // Key paths.
  std::vector<CString> keyLines;
  for (const CString& line : LinesOf(keyText))
    if (!line.empty()) keyLines.push_back(line);
  if (keyLines.size() > kMaxKeyLines) {
    report(CString("Zu viele Schl\xFCssel : ") + std::to_string(keyLines.size()));
    keyLines.resize(kMaxKeyLines);
  }
  if (!keyLines.empty()) table->Keys().AllocKeys(static_cast<int>(keyLines.size()));
  const DBField* typeZero = table->Buffer().FieldTable(0);
  for (std::size_t k = 0; k < keyLines.size(); ++k) {
    const CString& line = keyLines[k];
    const std::size_t comma = line.find(',');
    const CString fieldsPart = line.substr(0, comma);
    std::int32_t flags = comma == CString::npos ? 0 : KeyFlagsOf(line.substr(comma + 1), report);
    if (previousGeneration) flags |= kKeyByteOrdered;
    if (fieldsPart.empty()) continue;
    std::vector<CString> names = SplitAt(fieldsPart, '+');
    if (names.size() > kMaxKeyFieldNames) {
      report(CString("Zu viele Schl\xFCsselfelder : ") + line);
      names.resize(kMaxKeyFieldNames);
    }
    QVTKey& key = table->Keys().Key(static_cast<int>(k + 1));
    key.Alloc(static_cast<std::int32_t>(names.size()), flags);
    std::int32_t keyLength = 0;
    for (std::size_t j = 0; j < names.size(); ++j) {
      const DBField* found = typeZero != nullptr ? table->FieldLink(names[j].c_str()) : nullptr;
      if (found == nullptr) {
        report(CString("Schl\xFCsselfeld nicht gefunden : ") + names[j]);
        continue;
      }
      key.SetFieldNumber(static_cast<std::int32_t>(j), static_cast<std::int32_t>(found - typeZero));
      keyLength += found->GetLa();
    }
    try {
      key.SetKeyLength(keyLength);
    } catch (const QVTError&) {
      report(CString("Schl\xFCssel zu lang : ") + line);
    }
  }

  // Table settings.
  const std::vector<CString> tables = LinesOf(doc.Setup().GetTablesText());
  if (tables.size() > kMaxTableLines) report(CString("Zu viele Tabellen : ") + std::to_string(tables.size()));
  table->Definition().SetEncrypted(doc.Setup().GetEncrypted() != 0);
  table->Definition().SetOptions(doc.Setup().GetFileMode());
  table->Definition().SetRecordLinkFlag(chained);
  if (previousGeneration) {
    table->Definition().SetFlag(QVTFile::kFlagPreviousGeneration);
    table->Definition().SetRecordTypeByteFlag(false);
  } else {
    table->Definition().SetRecordTypeByteFlag(true);
    ++storedMaximum;
  }
  table->Definition().SetIndexNodeLength((512 << std::clamp(doc.Setup().GetIndexBlock(), 0, 3)) - 16);
  const std::int32_t recordLength = storedMaximum + (chained ? (previousGeneration ? 4 : 8) : 0);
  table->Definition().SetRecordLength(recordLength);
  table->Definition().SetBufferLength(recordLength);
  std::int32_t fileTypeCode = QVTFile::kSingleRecord;
  if (doc.Setup().GetOrganisation() == 0) {
    table->Definition().SetAccessMode(QVTFile::kAccessOneRecord);
  } else {
    fileTypeCode = keyLines.empty() ? QVTFile::kByPosition : QVTFile::kIsam;
    if (doc.Setup().GetOrganisation() == 2) {
      table->Definition().SetAccessMode(QVTFile::kAccessVariable);
      // Variable records span slots of the block size; the buffer keeps the whole record.
      table->Definition().SetRecordLength((64 << std::clamp(doc.Setup().GetBlockSize(), 0, 7)) - 16);
    } else {
      table->Definition().SetAccessMode(QVTFile::kAccessFixed);
    }
  }
  table->Definition().SetFileType(fileTypeCode);
  const CString dataFile = ExtendedTableName(chained, doc.Setup().GetTablesText());
  table->Definition().SetNames(SString(doc.GetTitle().c_str()), SString(doc.GetTableName().c_str()),
                               SString(dataFile.c_str()));

  doc.Setup().SetKeys(static_cast<std::int32_t>(keyLines.size()), doc.Setup().GetMainKeys(), keyText);
  doc.Setup().SetRecordLength(fullMaximum);
  doc.Setup().SetFileType(fileTypeCode);
  doc.Setup().SetFileCount(static_cast<std::int32_t>(tables.size()));
  doc.SetTable(std::move(table));
}
