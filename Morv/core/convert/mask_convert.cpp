// ConvertMaskFile over a temporary mask that reads the descriptor (ReadDBD): the
// screen pages, key editor and position groups from the mask's definition, then the
// declarations and registration text from the files beside it.
#include "Morv/core/convert/mask_convert.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/canvas/object_stream.h"
#include "Morv/core/convert/companion_file.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtappl/mask/mask_dbd.h"

namespace {

constexpr std::int32_t kTypeText = 8;
constexpr std::int32_t kOrganisationNotConverted = 3;

constexpr std::uint32_t kFlagRequest = 0x2;
constexpr std::uint32_t kFlagNextOnLine = 0x4;
constexpr std::uint32_t kFlagPosition = 0x8;
constexpr std::uint32_t kFlagKey = 0x10;
constexpr std::uint32_t kFlagInvisible = 0x40;
constexpr std::uint32_t kFlagJoinedStart = 0x2000;
constexpr std::uint32_t kFlagJoined = 0x4000;

constexpr std::uint32_t kRequestDate = 0x10;
// Rows and columns beyond any screen of the previous generation.
constexpr std::int32_t kMaxScreenPlace = 1000;
constexpr std::uint32_t kRequestOnPage = 0xC;

// One record type's fields of a temporary mask as the canvas takes them: element 0
// unused. The conversion changes them (lengths, flags, job codes); the mask is its own.
struct FieldTable {
  std::vector<DField*> fields;  // elements 0 to count of the mask's array, which stay put
  std::int32_t count = 0;
  DField& operator[](std::int32_t i) { return *fields[static_cast<std::size_t>(i)]; }
};

FieldTable TableOf(QVTMask& mask, std::int32_t recordType) {
  mask.SetRecType(recordType);
  FieldTable table;
  table.count = mask.FieldCount();
  for (std::int32_t i = 0; i <= table.count && table.count > 0; ++i) table.fields.push_back(&mask.Field(i));
  mask.SetRecType(0);
  return table;
}

// A descriptor read into a temporary mask of no application; answers the mask's second
// file name through second.
std::unique_ptr<QVTMask> ReadMask(std::string_view bytes, const std::string& path, CString* second) {
  auto mask = std::make_unique<QVTMask>(0, nullptr);
  *second = ReadDBD(*mask, bytes, NameOf(path));
  return mask;
}

std::unique_ptr<QVTMask> ReadMaskFile(const std::string& path) {
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) throw QVTError(("Kann Descriptorfile " + NameOf(path) + " nicht laden").c_str());
  CString second;
  return ReadMask(*bytes, path, &second);
}

CString SymbolOf(const DField& field) {
  return CString(field.Symbol().GetData(), static_cast<std::size_t>(field.Symbol().Len()));
}

// Gives a placed field's item the field's invisibility and, for an edit control, its
// range; answers the item (null stays null).
CPrintData* GiveFieldLook(CPrintData* item, const DField& field) {
  if (item == nullptr) return nullptr;
  if (field.Is(kFlagInvisible)) item->Flags().SetFlag(kItemInvisible);
  if (auto* control = dynamic_cast<CPrintEdit*>(item)) {
    control->Range().SetMin(field.Texts().GetPlMin());
    control->Range().SetMax(field.Texts().GetPlMax());
  }
  return item;
}

// Makes the field's item (or its text) at the insertion point and gives it the field's
// invisibility and range. The item takes the field's symbol as its reference and, with
// "zz" before it, as its own symbol (the canvas's item factory).
CPrintItem* PlaceField(DesignCanvas& canvas, DField& field, std::uint32_t request) {
  if (field.GetTy() == kTypeDate && field.GetLa() == 8) field.SetLa(10);
  if (field.GetLa() == 0) {
    return field.GetBezeichnung().empty() ? nullptr : canvas.InsertFieldText(field);
  }
  const bool invisible = field.Is(kFlagInvisible);
  CPrintData* item = field.GetBezeichnung().empty() || invisible ? canvas.CreateItem(field, request)
                                                                 : canvas.InsertField(field, request);
  return GiveFieldLook(item, field);
}

bool IsKeyField(const QVTMask& mask, const DField& field) { return mask.FieldFace().KeyFieldTable().IsKeyField(&field) != 0; }

void PlacePage(DesignCanvas& canvas, const QVTMask& mask, FieldTable& fields, std::int32_t first, std::int32_t last) {
  bool continuation = false;
  for (std::int32_t i = first; i <= last; ++i) {
    DField& field = fields[i];
    const bool askedBefore = continuation;
    continuation = false;
    if (field.Is(kFlagInvisible) && !askedBefore) continue;
    canvas.Locate(field.GetHp(), field.GetVp());
    if (field.GetLa() != 0 && (IsKeyField(mask, field) || field.Is(kFlagKey))) field.ResetFlag(kFlagRequest);
    const std::uint32_t base = MaskFieldBaseRequest(field, i > first ? &fields[i - 1] : nullptr);
    std::uint32_t request = base | kRequestOnPage;
    if (i < last) {
      const DField& next = fields[i + 1];
      if (next.Is(kFlagJoined)) {
        continuation = true;
      } else if (next.Is(kFlagNextOnLine)) {
        field.SetFlag(kFlagJoinedStart);
        request = base | 0x8;
        continuation = true;
      } else if (!field.Is(kFlagJoinedStart)) {
        request = base;
      }
    } else if (!field.Is(kFlagJoinedStart)) {
      request = base;
    }
    PlaceField(canvas, field, request);
    if (field.GetLa() == 0) continuation = false;
  }
}

void PlaceKeyEditor(DesignCanvas& canvas, FieldTable& fields, const CString& keyText) {
  CPrintGroup& group = canvas.NewGroup(kGroupKeyEditor);
  canvas.SetCurrentGroup(&group);
  group.SetInsertMode();
  canvas.Locate(1, 1);
  std::size_t start = 0;
  while (start < keyText.size()) {
    std::size_t end = keyText.find('\n', start);
    if (end == CString::npos) end = keyText.size();
    CString line = keyText.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t from = 0;
    while (from <= line.size()) {
      std::size_t plus = line.find('+', from);
      if (plus == CString::npos) plus = line.size();
      CString entry = line.substr(from, plus - from);
      from = plus + 1;
      entry = entry.substr(0, entry.find(','));
      for (std::int32_t i = 1; i <= fields.count; ++i) {
        DField& field = fields[i];
        if (entry.empty() || SymbolOf(field) != entry) continue;
        std::uint32_t request = MaskFieldBaseRequest(field, i > 1 ? &fields[i - 1] : nullptr);
        if (field.GetLa() != 0) field.ResetFlag(kFlagRequest);
        if (field.Is(kFlagJoinedStart)) request = kRequestOnPage;
        PlaceField(canvas, field, request);
        break;
      }
      if (plus == line.size()) break;
    }
  }
}

// Job codes of the position fields: lines "<code>,<field symbol>". Codes 301 to 309 go
// to the fields of record type 1 (text lines), every other to those of record type 0.
void ApplyJobs(const CString& jobText, FieldTable& records, FieldTable& texts) {
  std::size_t start = 0;
  while (start < jobText.size()) {
    std::size_t end = jobText.find('\n', start);
    if (end == CString::npos) end = jobText.size();
    CString line = jobText.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t comma = line.find(',');
    if (comma == CString::npos) continue;
    std::int32_t code = 0;
    try {
      code = std::stoi(line.substr(0, comma));
    } catch (const std::exception&) {
      continue;
    }
    CString name = line.substr(comma + 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    FieldTable& table = code >= 301 && code <= 309 ? texts : records;
    for (std::int32_t i = 1; i <= table.count; ++i) {
      if (SymbolOf(table[i]) == name) {
        table[i].SetJobExtension(code);
        break;
      }
    }
  }
}

// Makes the field's item at the insertion point (or its text) for the position groups:
// without request flags for an invisible field or one without label.
CPrintData* PlacePositionField(DesignCanvas& canvas, DField& field, std::uint32_t request) {
  const bool invisible = field.Is(kFlagInvisible);
  if (field.GetTy() == kTypeDate && field.GetLa() == 8) field.SetLa(10);
  if (field.GetLa() == 0) {
    if (!field.GetBezeichnung().empty()) canvas.InsertFieldText(field);
    return nullptr;
  }
  CPrintData* item = invisible || field.GetBezeichnung().empty() ? canvas.CreateItem(field, 0)
                                                                 : canvas.InsertField(field, request);
  return GiveFieldLook(item, field);
}

// The request flags of a position field from its neighbour; sets the field's joined-line
// flag and answers through continuation whether the next field continues its line.
std::uint32_t PositionRequest(FieldTable& fields, std::int32_t i, bool& continuation) {
  DField& field = fields[i];
  const DField* next = i < fields.count ? &fields[i + 1] : nullptr;
  continuation = false;
  if (field.Is(kFlagJoinedStart) && next != nullptr && next->Is(kFlagJoined)) return 12;
  if (next != nullptr && next->Is(kFlagNextOnLine)) {
    field.SetFlag(kFlagJoinedStart);
    continuation = true;
    return 8;
  }
  return 0;
}

// The position groups from the second descriptor: record type 0 gives the position head
// (lines 1 to 3) and the position line (line 4); record type 1 the text lines of fields
// with job codes 301 and 302, placed under the item of job code 103.
void PlacePositions(DesignCanvas& canvas, FieldTable& fields, FieldTable& texts, const CString& jobText) {
  bool header = false;
  for (std::int32_t i = 1; i <= fields.count; ++i) {
    DField& field = fields[i];
    if (field.GetVp() >= 1 && field.GetVp() <= 3 && !field.Is(kFlagInvisible) && !field.Is(kFlagPosition)) header = true;
    if (!field.Is(kFlagRequest)) {
      if (field.Is(kFlagPosition)) field.ResetFlag(kFlagPosition);
      else field.SetFlag(kFlagPosition);
    }
  }
  bool continuation = false;
  if (header) {
    canvas.NewGroup(kGroupPositionHead);
    for (std::int32_t i = 1; i <= fields.count; ++i) {
      DField& field = fields[i];
      const bool wanted = (!field.Is(kFlagInvisible) && field.GetVp() >= 1 && field.GetVp() <= 3) || continuation;
      if (!wanted) continue;
      if (!field.Is(kFlagInvisible)) canvas.Locate(field.GetHp(), field.GetVp());
      const std::uint32_t request = PositionRequest(fields, i, continuation);
      PlacePositionField(canvas, field, request);
    }
  }
  canvas.NewGroup(kGroupTitle);
  CPrintGroup& positions = canvas.NewGroup(kGroupPositions);
  canvas.SetCurrentGroup(&positions);
  canvas.Locate(1, 1);
  ApplyJobs(jobText, fields, texts);
  CPrintData* anchor = nullptr;
  continuation = false;
  for (std::int32_t i = 1; i <= fields.count; ++i) {
    DField& field = fields[i];
    const bool wanted = (!field.Is(kFlagInvisible) && field.GetVp() == 4) || continuation;
    if (!wanted) continue;
    const std::uint32_t request = PositionRequest(fields, i, continuation);
    CPrintData* item = PlacePositionField(canvas, field, request);
    if (item != nullptr && field.GetJob() == 103) anchor = item;
  }
  if (anchor == nullptr) return;
  const std::int32_t left = anchor->Frame().GetBounds().left;
  continuation = false;
  for (std::int32_t i = 1; i <= texts.count; ++i) {
    DField& field = texts[i];
    const bool wanted = (!field.Is(kFlagInvisible) && field.GetVp() == 4) || continuation;
    if (!wanted) continue;
    PositionRequest(texts, i, continuation);
    if (field.GetJob() != 301 && field.GetJob() != 302) continue;
    CPrintGroup& line = canvas.NewGroup(kGroupTextLine);
    canvas.MoveCursorTo(left, 0, &line);
    DField copy(field);
    copy.SetLa(std::max(78 - field.GetHp(), 1));
    PlacePositionField(canvas, copy, 0);
  }
}

// True when every field's length is one an item can hold and its place one a screen
// can show; the descriptor reader bounds lengths by the record only.
bool FitsTheCanvas(QVTMask& mask) {
  for (std::int32_t type = 0; type < QVTDBDoc::kRecordTypes; ++type) {
    FieldTable fields = TableOf(mask, type);
    for (std::int32_t i = 1; i <= fields.count; ++i) {
      const DField& field = fields[i];
      if (field.GetLa() < 0 || field.GetLa() > kMaxItemValueLength) return false;
      if (field.GetVp() < 0 || field.GetVp() > kMaxScreenPlace || field.GetHp() < 0 || field.GetHp() > kMaxScreenPlace)
        return false;
    }
  }
  return true;
}

// The page starts the descriptor gave: the leading group starts that are set (the entry
// after the last page's start included).
std::int32_t KnownGroupStarts(const QVTMask& mask) {
  std::int32_t known = 0;
  while (known < 11 && mask.groupStarts[known] != 0) ++known;
  return known;
}

// The groups of the mask: screen pages, key editor and positions, in bulk mode. Throws
// the canvas's QVTError when the layout would leave the canvas.
void BuildMask(DesignCanvas& canvas, QVTMask& mask, QVTMask* positions, const std::string& path) {
  SymbolBatch batch(canvas.Doc());
  canvas.SetBulkMode(true);
  FieldTable fields = TableOf(mask, 0);
  const std::int32_t known = KnownGroupStarts(mask);
  const std::int32_t pages = std::min(std::max(mask.groupCount, 0), known);
  for (std::int32_t p = 0; p < pages; ++p) {
    canvas.NewGroup(kGroupScreenPage);
    const std::int32_t first = std::max(mask.groupStarts[p], 1);
    const std::int32_t last = p + 1 < known ? std::min(mask.groupStarts[p + 1] - 1, fields.count) : fields.count;
    PlacePage(canvas, mask, fields, first, last);
  }
  if (mask.Setup().GetKeyCount() != 0) PlaceKeyEditor(canvas, fields, mask.Setup().GetKeyText());
  if (positions != nullptr) {
    FieldTable positionFields = TableOf(*positions, 0);
    FieldTable textFields = TableOf(*positions, 1);
    const CString jobText = ReadCompanion(path, NameOf(path).substr(0, NameOf(path).rfind('.')) + ".JOB").value_or("");
    PlacePositions(canvas, positionFields, textFields, jobText);
    // The heading of the positions, kept as an object file beside the masks.
    try {
      if (const std::optional<std::string> head = BesideSource(path, "poshead.cpo")) ImportObjectFile(*head, canvas);
    } catch (const QVTError& error) {
      canvas.Doc().App().Ui().ShowError(CString("poshead.cpo: ") + error.what());
    }
  }
  canvas.SetBulkMode(false);
}

}  // namespace

std::uint32_t MaskFieldBaseRequest(DField& field, const DField* previous) {
  if (field.GetTy() == kTypeDate && field.GetLa() == 8) field.SetLa(10);
  std::uint32_t request = 0;
  if (field.GetTy() == kTypeDate && field.GetLa() == 10) request |= kRequestDate;
  if (field.GetTy() == kTypeText && field.GetLa() == 3 && SymbolOf(field).find("user") != CString::npos) {
    field.SetBezeichnung(" ");
    request |= 0x2;
  }
  if (previous != nullptr && previous->Is(kFlagJoinedStart)) request |= 0x2;
  return request;
}

MaskConversion ConvertMaskFile(const std::string& path, DesignCanvas& canvas) {
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    MaskConversion result;
    result.error = "Kann Descriptorfile " + NameOf(path) + " nicht laden";
    return result;
  }
  return ConvertMaskBytes(*bytes, path, canvas);
}

MaskConversion ConvertMaskBytes(std::string_view bytes, const std::string& path, DesignCanvas& canvas) {
  MaskConversion result;
  CMorvDoc& doc = canvas.Doc();
  const CString fileName = UpperName(NameOf(path));
  const bool clientFirm = fileName.rfind("FI00", 0) == 0;
  const CString prefix = fileName.substr(0, 2);
  std::unique_ptr<QVTMask> mask;
  std::unique_ptr<QVTMask> positions;
  try {
    CString second;
    mask = ReadMask(bytes, path, &second);
    if ((mask->Setup().GetFileType() & 0x7) != kOrganisationNotConverted && !second.empty()) {
      const CString part = second.size() > 4 ? second.substr(4, 4) : CString();
      const std::optional<std::string> positionPath = BesideSource(path, part + ".DBD");
      if (!positionPath) throw QVTError(("Kann Descriptorfile " + part + ".DBD nicht laden").c_str());
      positions = ReadMaskFile(*positionPath);
    }
  } catch (const QVTError& error) {
    result.error = error.what();
    return result;
  }
  for (QVTMask* checked : {mask.get(), positions.get()}) {
    if (checked != nullptr && !FitsTheCanvas(*checked)) {
      result.error = "Ungueltiges DBD-File " + NameOf(path) + ": Feldlaenge oder Position";
      return result;
    }
  }
  doc.SetTitle(mask->GetTitle());
  if ((mask->Setup().GetFileType() & 0x7) == kOrganisationNotConverted) return result;
  try {
    BuildMask(canvas, *mask, positions.get(), path);
  } catch (const QVTError& error) {
    // A layout that leaves the canvas: the document is built in part and not converted.
    canvas.SetBulkMode(false);
    result.error = error.what();
    return result;
  }
  result.converted = true;

  if (const std::optional<CString> declarations = ReadCompanion(path, LowerName(prefix + ".DEF"))) {
    doc.SetGlobals(*declarations);
  }
  CString registration;
  if (const std::optional<CString> lines = ReadCompanion(path, prefix + "00.TIT")) {
    registration = *lines;
  } else {
    registration = "1," + prefix + "," + prefix + ".ms,1," + mask->GetTitle() + "," + prefix + ".fr\r\n";
  }
  if (const std::optional<CString> more = ReadCompanion(path, prefix + ".TIT")) registration += *more;
  if (clientFirm) {
    if (const std::optional<CString> config = ReadCompanion(path, "CONFIG.TIT")) registration += *config;
  }
  doc.Properties().SetRegistration(registration);
  doc.MarkModified();
  return result;
}
