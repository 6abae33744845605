// The position lines of a document (a chain of position records behind the head record),
// copying referenced values into a record, recalculation, fetching the records external
// fields refer to, text lines and the document totals.
#include "Qvtappl/app/app_positions.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/base_app_flags.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/mask_key_chain.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/time/minute_text.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtappl/mask/mask_table_keys.h"

using namespace baseapp;

namespace {

constexpr std::int32_t kTextLineType = 1;

// The mask's field that follows field, null when field is its last.
DField* PositionFieldAfter(QVTMask& mask, DField* field) {
  for (std::int32_t i = 1; i < mask.FieldCount(); ++i)
    if (&mask.Field(i) == field) return &mask.Field(i + 1);
  return nullptr;
}

std::int32_t PositionIndexIn(QVTMask& mask, const DField* field) {
  for (std::int32_t i = 1; i <= mask.FieldCount(); ++i)
    if (&mask.Field(i) == field) return i;
  return 0;
}

// True when field holds exactly what Copy(text) would leave in it: the text, zeros behind
// it up to the field's terminator. A field longer than the text's buffer, a binary field or
// one without a buffer is never taken as holding it: its copy goes the ordinary way.
bool HoldsText(const DField& field, const qvtcom::MinuteText& made) {
  const char* const data = field.GetData();
  const auto length = static_cast<std::size_t>(field.GetLa());
  return data != nullptr && length < made.text.size() && field.GetType() != kFieldBinary &&
         std::memcmp(data, made.text.data(), length + 1) == 0;
}

// The first field from field on (before end) that has one of the flags wanted.
DField* NextWithFlags(DField* field, DField* end, std::uint32_t wanted) {
  while (field != end && (field->GetFlags() & wanted) == 0) ++field;
  return field;
}

}  // namespace

void AppPositions::SetTimeField() {
  DField* field = app_.JobFields().SystemField(2);
  if (field == nullptr) return;
  // Runs set the field with every record they read: within the minute it mostly holds the
  // text already, and is written only when something else changed it (a script shares
  // the field's value with its global), or when a window shows it, which the copy
  // refreshes.
  const qvtcom::MinuteText& made = qvtcom::CurrentMinuteText();
  if (field->HasBoundItem() || !HoldsText(*field, made)) field->Copy(made.text.data());
}

int AppPositions::ReadX(int start, int recalc) {
  QVTMask* main = app_.Files().MaskAt(1);
  QVTMask* positions = app_.Files().RoleMask(kRolePositions);
  if (main == nullptr || positions == nullptr || !positions->Lines().IsValid()) return -1;
  cutHead_ = 0;
  // Most heads a run reads have no lines: nothing to look up for them.
  const std::int64_t link = main->GetRecordLink();
  const int last = link == 0 ? start : ReadChain(*main, *positions, start, recalc, link);
  if (last < 0) return -1;
  positions->Lines().ClearLinks(last + 1);
  positions->Lines().SetCount(last);
  return last;
}

int AppPositions::ReadChain(QVTMask& main, QVTMask& positions, int start, int recalc, std::int64_t link) {
  int line = start;
  // The field behind the position number takes its value on every line. Where that is
  // depends on the line's record type (a text line has other fields), so it is looked up
  // once per type rather than once per line.
  DField* const number = app_.JobFields().JobField(177);
  DField* const recalcFrom = app_.JobFields().JobField(104);
  std::array<DField*, QVTDBDoc::kRecordTypes> numberCopies{};
  std::array<bool, QVTDBDoc::kRecordTypes> numberCopyKnown{};
  while (link != 0) {
    if (line >= positions.Lines().MaxLine()) {
      // The rest of the chain is not in the lines: storing them would lose it.
      cutHead_ = main.GetCurrent();
      positions.Lines().SetCount(line);
      return -1;
    }
    ++line;
    positions.Lines().SetRecordLink(line, recalc != 0 ? 0 : link);
    std::int64_t position = link;
    // A read answers the record's link in position.
    link = positions.ReadRecno(&position) == 0 ? position : positions.GetRecordLink();
    if (number != nullptr) {
      const auto type = static_cast<std::size_t>(positions.RecType());
      if (!numberCopyKnown[type]) {
        numberCopies[type] = PositionFieldAfter(positions, number);
        numberCopyKnown[type] = true;
      }
      if (numberCopies[type] != nullptr) numberCopies[type]->Copy(*number);
    }
    if (recalc != 0 && positions.RecType() != kTextLineType) {
      SetCopy(positions, 4, 0x400);
      if (recalcFrom != nullptr) Recalc(&positions, recalcFrom);
    }
    positions.Lines().Write(line);
  }
  return line;
}

int AppPositions::WriteX(int count) {
  QVTMask* main = app_.Files().MaskAt(1);
  QVTMask* positions = app_.Files().RoleMask(kRolePositions);
  if (main == nullptr || positions == nullptr || !positions->Lines().IsValid()) return -1;
  if (cutHead_ != 0 && main->GetCurrent() == cutHead_)
    throw QVTError("Beleg hat mehr Positionen als geladen werden konnten: Speichern abgelehnt");
  positions->d_trans_on();
  for (int c = 1; c <= count; ++c) {
    if (positions->Lines().RecordLink(c) == 0) {
      std::int64_t position = 0;
      positions->GetFree(&position);
      positions->Lines().SetRecordLink(c, position);
    }
  }
  for (int c = count + 1; c <= positions->Lines().MaxLine() && positions->Lines().RecordLink(c) != 0; ++c) {
    positions->SetFree(positions->Lines().RecordLink(c));
    positions->Lines().SetRecordLink(c, 0);
  }
  main->SetRecordLink(count >= 1 ? positions->Lines().RecordLink(1) : 0);
  for (int c = 1; c <= count && positions->Lines().RecordLink(c) != 0; ++c) {
    positions->Lines().Read(c);
    positions->SetRecordLink(c < count ? positions->Lines().RecordLink(c + 1) : 0);
    // Only a record type that has the number field takes it: in a text line whose record
    // has none the same bytes are its text, which the number would overwrite.
    if (DField* number = app_.JobFields().JobField(177); number != nullptr && PositionIndexIn(*positions, number) != 0)
      number->Copy(std::to_string(c).c_str());
    std::int64_t position = positions->Lines().RecordLink(c);
    positions->Write(&position);
  }
  positions->d_trans_off();
  return 0;
}

void AppPositions::FreeChain(QVTMask& positions, std::int64_t link) {
  while (link != 0) {
    std::int64_t position = link;
    positions.ReadRecno(&position);
    const std::int64_t next = positions.GetRecordLink();
    positions.SetFree(link);
    link = next;
  }
}

int AppPositions::DeleteX(const char* key, int flags) {
  QVTMask* main = app_.Files().MaskAt(1);
  QVTMask* positions = app_.Files().RoleMask(kRolePositions);
  if (main == nullptr) return -1;
  auto emptyLines = [&] {
    if (positions != nullptr && positions->Lines().IsValid()) positions->Lines().Clear();
  };
  if ((flags & 1) != 0) {
    DField* keyField = main->FieldFace().KeyFieldTable().KeyCount() >= 1 ? main->FieldFace().KeyFieldTable().GetKeyField(main->FieldFace(), 1) : nullptr;
    int result = -1;
    if (keyField != nullptr) {
      keyField->Copy(key != nullptr ? key : "");
      result = main->Read(1, keyField, 0);
    }
    if (result != 0) {
      main->clearbuf();
      emptyLines();
      return result;
    }
  }
  if (positions != nullptr) positions->d_trans_on();
  const std::int64_t link = main->GetRecordLink();
  main->SetRecordLink(0);
  const int result = (flags & 2) != 0 ? main->Delete() : main->Write();
  emptyLines();
  if (result == 0 && positions != nullptr) {
    // The whole chain goes to the free list, however many lines the buffer could hold.
    FreeChain(*positions, link);
    emptyLines();
    main->clearbuf();
    if (cutHead_ == main->GetCurrent()) cutHead_ = 0;
  }
  if (positions != nullptr) positions->d_trans_off();
  return result;
}

void AppPositions::SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) {
  try {
    SetTimeField();
    if (from < 1) from = 1;
    const auto wanted = static_cast<std::uint32_t>(flagMask);
    // Runs copy with every record they read, and most fields of a record have none of the
    // flags asked for: the fields of the record type lie one behind the other, so the walk
    // steps over them in their array. The array and its end are looked up again only after
    // a read of a referenced record or a calculation, which may change the record type.
    std::int32_t i = from;
    while (i <= mask.FieldCount()) {
      DField* const first = &mask.Field(i);
      DField* const end = first + (mask.FieldCount() - i + 1);
      DField* field = first;
      for (;;) {
        if (wanted != 0) field = NextWithFlags(field, end, wanted);
        if (field == end) break;
        DField& current = *field++;
        if (current.Is(kFlagTotal | kFlagFirstPosition)) continue;
        if (CopyInto(mask, current)) break;
      }
      i += static_cast<std::int32_t>(field - first);
    }
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

bool AppPositions::CopyInto(QVTMask& mask, DField& field) {
  bool typeMayChange = false;
  QVTMask* reference = MaskOfFace(field.GetFp());
  if (reference != nullptr && reference->IsOpenFile()) {
    if (field.Is(kFlagExternal)) {
      GetExtern(&mask, &field);
      typeMayChange = true;
    }
    if (reference == app_.Files().MaskAt(1) || reference->IsValid()) {
      if (DField* source = field.GetVerweis(); source != nullptr) field.Copy(*source);
    }
  }
  if (field.GetCalcFX() != nullptr) {
    field.Calculate(&mask.FieldFace());
    typeMayChange = true;
  }
  return typeMayChange;
}

void AppPositions::Recalc(QVTMask* mask, DField* field) {
  if (mask == nullptr) return;
  SetTimeField();
  std::int32_t from = 1;
  if (field != nullptr) {
    from = PositionIndexIn(*mask, field);
    if (from == 0) FatalError("RECALC field out of range");
  }
  try {
    for (std::int32_t i = from; i <= mask->FieldCount(); ++i) mask->Field(i).Calculate(&mask->FieldFace());
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

void AppPositions::GetExtern(QVTMask* mask, DField* field, int) {
  SetTimeField();
  if (mask == nullptr || field == nullptr) return;
  QVTMask* reference = MaskOfFace(field->GetFp());
  if (reference == nullptr || reference == mask || !reference->IsOpenFile() || reference->Setup().GetFileType() == 0 ||
      reference == app_.Files().MaskAt(1))
    return;
  const bool withPositions = app_.Files().RoleMask(kRolePositions) != nullptr || positionFlags[0] != 0 || positionFlags[1] != 0;
  if (app_.Mode() == QVTBaseApp::kModeDocument && withPositions && !field->Is(kFlagExternalRead) && !field->Is(kFlagExternalNet))
    return;
  try {
    std::int32_t index = PositionIndexIn(*mask, field) - 1;
    if (index < 1) return;
    while (index > 1 && mask->Field(index).Is(kFlagLinkPart)) --index;
    char key[kMaskKeyBufferSize];
    mount_vkey(mask->FieldFace(), &mask->Field(index), key);
    if (key[0] == 0) {
      reference->Invalidate();
      return;
    }
    if (!field->Is(kFlagExternalRead) && reference->IsValid()) {
      const char* old = masktable::GetOldKey(*reference, 1);
      if (old != nullptr && std::strncmp(old, key, static_cast<std::size_t>(kMaskKeyBufferSize)) == 0) return;
    }
    if (reference->Read(1, key, 0) != 0) reference->Invalidate();
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

int AppPositions::beleg_summe() {
  QVTMask* main = app_.Files().MaskAt(1);
  QVTMask* positions = app_.Files().RoleMask(kRolePositions);
  if (main == nullptr || positions == nullptr || !positions->Lines().IsValid()) return 0;
  positions->SetRecType(0);
  const bool autosort =
      app_.Parameters().DocumentInt("paautosort") != 0 && app_.Parameters().DocumentText("pasortfields").Len() > 0;
  // The hooks run only for an application that gave them.
  auto hook = [this](int (AppTotalsHooks::*run)()) {
    if (hooks_ != nullptr) (hooks_->*run)();
  };
  if (autosort) {
    hook(&AppTotalsHooks::OnBelegSummePrepare);
    positions->SetRecType(0);
  }
  struct Total {
    DField* field;
    DField* source;
    double sum;
  };
  std::vector<Total> totals;
  std::vector<DField*> firstPosition;
  for (std::int32_t i = 1; i <= main->FieldCount(); ++i) {
    DField& field = main->Field(i);
    if (field.Is(kFlagTotal)) totals.push_back({&field, field.GetVerweis(), 0.0});
    if (field.Is(kFlagFirstPosition)) firstPosition.push_back(&field);
  }
  hook(&AppTotalsHooks::OnBelegSummeBegin);
  hook(&AppTotalsHooks::OnBelegSummeInit);
  const int lines = positions->Lines().Count();
  bool first = true;
  for (int k = 1; k <= lines; ++k) {
    positions->Lines().Read(k);
    if (positions->RecType() == kTextLineType) continue;
    hook(&AppTotalsHooks::OnBelegSummePos);
    for (Total& total : totals)
      if (total.source != nullptr) total.sum += qvtcom::ParseCDouble(total.source->GetData());
    if (first) {
      first = false;
      hook(&AppTotalsHooks::OnBelegSummeFirstPos);
      for (DField* field : firstPosition)
        if (DField* source = field->GetVerweis(); source != nullptr) field->Copy(*source);
    }
  }
  hook(&AppTotalsHooks::OnBelegSummeEnd);
  const bool store = lines > 0 || app_.Parameters().DocumentInt("paleersumme") != 0;
  for (std::int32_t i = 1; i <= main->FieldCount(); ++i) {
    DField& field = main->Field(i);
    if (store) {
      for (const Total& total : totals)
        if (total.field == &field) field.Copy(total.sum);
    }
    field.Calculate(&main->FieldFace());
    if (field.Is(kFlagTotalAfter) && field.Is(kFlagTotalCopy)) {
      if (DField* source = field.GetVerweis(); source != nullptr) field.Copy(*source);
    }
  }
  Recalc(main, nullptr);
  return 0;
}

bool AppPositions::IsText() {
  QVTMask* positions = app_.Files().RoleMask(kRolePositions);
  return positions != nullptr && positions->RecType() == 1;
}

bool AppPositions::IsFree() {
  QVTMask* positions = app_.Files().RoleMask(kRolePositions);
  DField* kind = app_.JobFields().JobField(101);
  return positions != nullptr && positions->RecType() != 1 && kind != nullptr && kind->IsFree() != 0;
}

void AppPositions::TextLine(QVTMask* mask, const char* text) {
  if (mask == nullptr) return;
  mask->clearbuf();
  mask->SetRecType(1);
  if (DField* kind = app_.JobFields().JobField(101); kind != nullptr) kind->Copy("t");
  if (DField* field = app_.JobFields().JobField(301); field != nullptr) field->Copy(text != nullptr ? text : "");
}
