// The exports that call operations of the application base itself: position chains,
// totals, recalculation, copy presets, document parameters, the fields and masks of
// identity, and the Rivo interchange reader. Field arguments that are no DField take the
// documented fallback; an unknown application answers -1 (none, or nothing).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_values.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "dvapp/call_form.h"

namespace {

using dvapp::Kind;
using dvapp::OwnedText;
using dvapp::App;
using dvapp::Mask;
using dvapp::kNoObject;

// Job codes of the fields and file roles of the masks the special-field exports use.
constexpr std::int32_t kTypeField = 101;
// DVAppWriteTextfield writes this field and DVAppReadTextfield reads it back.
constexpr std::int32_t kTextField = 301;
constexpr std::int32_t kStlTextField = 302;
// IsStlText judges this field's value; the text itself is in kStlTextField.
constexpr std::int32_t kStlMarkerField = 201;
constexpr std::int32_t kCostCentreField = 132;
// The record type that DVAppWriteTextfield gives the positions mask and that IsText looks for
// there.
constexpr std::int32_t kTextLineType = 1;


// A field without data reads as "", so the callers can hand the result to strtol, Assign or
// is_free without a null check.
const char* ValueOf(const DField& field) { return field.GetData() != nullptr ? field.GetData() : ""; }

}  // namespace

// Like the other exports here, this turns the script's number into an application first and calls
// nothing when there is none.
DVAPP_EXPORT std::int32_t DVAppReadX(std::int32_t app, std::int32_t n, std::int32_t flag) {
  QVTBaseApp* a = App(app);
  return a != nullptr ? a->Positions().ReadX(n, flag) : kNoObject;
}
DVAPP_EXPORT std::int32_t DVAppWriteX(std::int32_t app, std::int32_t count) {
  QVTBaseApp* a = App(app);
  if (a == nullptr) return kNoObject;
  // Nothing about the writing itself reaches the script: the 0 below says only that the
  // application was known.
  a->Positions().WriteX(count);
  return 0;
}
DVAPP_EXPORT std::int32_t DVAppDeleteX(std::int32_t app, DVStrArg key, std::int32_t flags) {
  const OwnedText text(key);
  QVTBaseApp* a = App(app);
  return a != nullptr ? a->Positions().DeleteX(text.CStr(), flags) : kNoObject;
}
DVAPP_EXPORT std::int32_t DVAppBelegSumme(std::int32_t app) {
  QVTBaseApp* a = App(app);
  return a != nullptr ? a->Positions().beleg_summe() : kNoObject;
}
// A field of another kind recalculates every field of the mask.
DVAPP_EXPORT void DVAppRecalc(std::int32_t app, std::int32_t mask, DBFieldBase* field) {
  QVTBaseApp* a = App(app);
  QVTMask* m = Mask(mask);
  // With an unknown application or mask nothing is recalculated, and the script is not told, as
  // the export has no result.
  if (a != nullptr && m != nullptr) a->Positions().Recalc(m, dvapp::AsDField(field));
}
DVAPP_EXPORT void DVAppRecalcAll(std::int32_t app, std::int32_t mask) {
  QVTBaseApp* a = App(app);
  QVTMask* m = Mask(mask);
  // The null field is what stands for all fields; DVAppRecalc comes to the same call when its
  // field is no DField.
  if (a != nullptr && m != nullptr) a->Positions().Recalc(m, nullptr);
}
DVAPP_EXPORT void DVAppSetCopy(std::int32_t app, std::int32_t mask, std::int32_t first, std::int32_t flagMask) {
  QVTBaseApp* a = App(app);
  QVTMask* m = Mask(mask);
  if (a != nullptr && m != nullptr) a->SetCopy(*m, first, flagMask);
}
DVAPP_EXPORT std::int32_t DVAppSetBelegParameter(std::int32_t app, DBFieldBase* field, DVStrArg value) {
  const OwnedText text(value);
  QVTBaseApp* a = App(app);
  DField* f = dvapp::AsDField(field);
  // Here a field of another kind is an error, not a request for all fields as in DVAppRecalc.
  if (a == nullptr || f == nullptr) return -1;
  return a->DVAppSetBelegParameter(f, text.Copy());
}
// The value before, read as the C library reads a decimal (blanks, a sign, digits).
DVAPP_EXPORT std::int32_t DVAppSetSilent(std::int32_t app, std::int32_t n) {
  QVTBaseApp* a = App(app);
  if (a == nullptr) return kNoObject;
  QVTMask* system = a->Files().MaskAt(AppFiles::kPlaceSystemFields);
  DField* silent = system != nullptr ? system->FieldLink("__silent") : nullptr;
  if (silent == nullptr) return kNoObject;
  // The old value must be read before Copy replaces it. With " 1" in the field and n = 0 the
  // script gets 1 and the field then holds 0; an empty field reads as 0. A script can hand the
  // answer back later to restore the state.
  const std::int32_t before = static_cast<std::int32_t>(std::strtol(ValueOf(*silent), nullptr, 10));
  silent->Copy(static_cast<double>(n));
  return before;
}
DVAPP_EXPORT std::int32_t DvAppGetFieldAttrib(DBFieldBase* field) {
  const DField* f = dvapp::AsDField(field);
  // The 0 for a field of another kind looks the same as a DField that has no flags set.
  return f != nullptr ? static_cast<std::int32_t>(f->GetFlags()) : 0;
}

// ---- the current edit field and the called application. A field of another kind counts
// as none.

DVAPP_EXPORT std::int32_t DVAppIsCurrentEditField(std::int32_t app, DBFieldBase* field) {
  const QVTBaseApp* a = App(app);
  if (a == nullptr) return kNoObject;
  // A field of another kind becomes null here, so the answer is 1 for it when no field is being
  // edited, and 0 as soon as one is.
  return a->CurrentEditField() == dvapp::AsDField(field) ? 1 : 0;
}
DVAPP_EXPORT std::int32_t DVAppSetCurrentEditField(std::int32_t app, DBFieldBase* field) {
  QVTBaseApp* a = App(app);
  if (a == nullptr) return kNoObject;
  // A field of another kind leaves the current edit field as it was; the answer is 1 all the same.
  if (DField* f = dvapp::AsDField(field)) a->SetCurrentEditField(f);
  return 1;
}
namespace {
// The field of the same symbol in the application's called application, or null.
DField* CalledField(QVTBaseApp& app, DBFieldBase* field) {
  // The two applications have separate fields, so the symbol is the link between them. A field
  // without a symbol is turned away before the search.
  const DField* f = dvapp::AsDField(field);
  QVTBaseApp* called = app.CalledApp();
  if (f == nullptr || called == nullptr || f->Symbol().GetData() == nullptr) return nullptr;
  // FieldLink also reports where it found the field; the callers need only the field, so both
  // numbers are dropped.
  std::int32_t place = 0;
  std::int32_t index = 0;
  return called->Files().FieldLink(f->Symbol().GetData(), &place, &index);
}
}  // namespace
// 1 with the value read; 0 with the text empty.
DVAPP_EXPORT std::int32_t DVCalledAppGetField(std::int32_t app, DBFieldBase* field, SString* text) {
  if (text == nullptr) return kNoObject;
  // The text is emptied before the application is looked up, so after -1 for an unknown
  // application it holds no old value either.
  text->Assign("");
  QVTBaseApp* a = App(app);
  if (a == nullptr) return kNoObject;
  const DField* found = CalledField(*a, field);
  if (found == nullptr) return 0;
  text->Assign(ValueOf(*found));
  return 1;
}
// The caller's text becomes the value; the caller's string stays as it is.
DVAPP_EXPORT std::int32_t DVCalledAppSetField(std::int32_t app, DBFieldBase* field, SString* text) {
  QVTBaseApp* a = App(app);
  if (a == nullptr || text == nullptr) return kNoObject;
  DField* found = CalledField(*a, field);
  // 0 covers each way CalledField can fail: the argument is no DField, no application has been
  // called, or that one has no field of this symbol.
  if (found == nullptr) return 0;
  const std::string value(text->View());
  found->Copy(value.c_str());
  return 1;
}

// ---- special fields. The writers need their fields and masks; without them they answer
// -1 and change nothing.

DVAPP_EXPORT std::int32_t DVAppWriteTextfield(std::int32_t app, SString* text) {
  QVTBaseApp* a = App(app);
  if (a == nullptr || text == nullptr) return kNoObject;
  QVTMask* positions = a->Files().RoleMask(kRolePositions);
  DField* type = a->JobFields().JobField(kTypeField);
  DField* line = a->JobFields().JobField(kTextField);
  // The two fields and the mask are all looked up before the first write, so a missing one cannot
  // leave a half-written text line.
  if (positions == nullptr || type == nullptr || line == nullptr) return -1;
  // The record type and the "t" belong together: IsText goes by the record type, while IsFree and
  // IsKst look at the type field.
  positions->SetRecType(kTextLineType);
  type->Copy("t");
  const std::string value(text->View());
  line->Copy(value.c_str());
  return 0;
}

namespace {
// Shared by the two text readers, which differ only in the job code. On -1 the caller's text keeps
// its old content, unlike in DVCalledAppGetField, which empties it first.
std::int32_t ReadJobField(std::int32_t app, SString* text, std::int32_t code) {
  QVTBaseApp* a = App(app);
  if (a == nullptr || text == nullptr) return kNoObject;
  DField* field = a->JobFields().JobField(code);
  if (field == nullptr) return -1;
  text->Assign(ValueOf(*field));
  return 0;
}
}  // namespace

DVAPP_EXPORT std::int32_t DVAppReadTextfield(std::int32_t app, SString* text) {
  return ReadJobField(app, text, kTextField);
}
DVAPP_EXPORT std::int32_t DVAppReadStlTextfield(std::int32_t app, SString* text) {
  return ReadJobField(app, text, kStlTextField);
}
DVAPP_EXPORT std::int32_t IsText(std::int32_t app) {
  QVTBaseApp* a = App(app);
  if (a == nullptr) return 0;
  const QVTMask* positions = a->Files().RoleMask(kRolePositions);
  // The type field only has to exist; its value is not read, and the record type decides.
  return a->JobFields().JobField(kTypeField) != nullptr && positions != nullptr && positions->RecType() == kTextLineType ? 1 : 0;
}
DVAPP_EXPORT std::int32_t IsFree(std::int32_t app) {
  QVTBaseApp* a = App(app);
  const DField* type = a != nullptr ? a->JobFields().JobField(kTypeField) : nullptr;
  // The answer of is_free is passed on as it comes, not narrowed to 1 as in IsStlText.
  return type != nullptr ? is_free(ValueOf(*type)) : 0;
}
DVAPP_EXPORT std::int32_t IsStlText(std::int32_t app) {
  QVTBaseApp* a = App(app);
  const DField* marker = a != nullptr ? a->JobFields().JobField(kStlMarkerField) : nullptr;
  return marker != nullptr && is_text(ValueOf(*marker)) ? 1 : 0;
}
// Answers 1 when the type field is empty, the file of the second lines is open and the cost centre
// has a value. With "t" in the type field the answer is 0 whatever the cost centre holds.
DVAPP_EXPORT std::int32_t IsKst(std::int32_t app) {
  QVTBaseApp* a = App(app);
  if (a == nullptr) return 0;
  const DField* type = a->JobFields().JobField(kTypeField);
  const DField* costCentre = a->JobFields().JobField(kCostCentreField);
  if (type == nullptr || costCentre == nullptr || !type->IsEmpty()) return 0;
  const QVTMask* secondLines = a->Files().RoleMask(kRoleSecondLines);
  if (secondLines == nullptr || !secondLines->IsOpenFile()) return 0;
  return costCentre->IsEmpty() ? 0 : 1;
}

// ---- Rivo input

DVAPP_EXPORT std::int32_t DVRivoFileOpenInput(std::int32_t app, DVStrArg input, DVStrArg mainSymbols,
                                              DVStrArg positionSymbols) {
  const OwnedText in(input), first(mainSymbols), further(positionSymbols);
  QVTBaseApp* a = App(app);
  // The result is a handle, so failure is 0 for none rather than -1. The number given out below is
  // what the other DVRivoFile exports take.
  if (a == nullptr) return 0;
  return dvapp::Register(Kind::kRivoFile, a->Rivo().OpenInput(in.Copy(), first.Copy(), further.Copy()));
}
DVAPP_EXPORT std::int32_t DVRivoFileOpenInputEx(std::int32_t app, DVStrArg input, DVStrArg mainSymbols,
                                                DVStrArg positionSymbols, DVStrArg lastSymbols) {
  const OwnedText in(input), first(mainSymbols), further(positionSymbols), last(lastSymbols);
  QVTBaseApp* a = App(app);
  if (a == nullptr) return 0;
  // The reader is registered under the same kind as in DVRivoFileOpenInput, so the same exports
  // read and close it.
  return dvapp::Register(Kind::kRivoFile,
                         a->Rivo().OpenInputEx(in.Copy(), first.Copy(), further.Copy(), last.Copy()));
}

namespace {
// Runs call only when both numbers are known. The application is checked but not handed on,
// because the operations below need just the reader.
template <typename Call>
std::int32_t WithRivo(std::int32_t app, std::int32_t file, Call&& call) {
  QVTBaseApp* a = App(app);
  auto* reader = dvapp::ResolveAs<QVTRivoFile>(file, Kind::kRivoFile);
  if (a == nullptr || reader == nullptr) return -1;
  return call(reader);
}
}  // namespace

DVAPP_EXPORT std::int32_t DVRivoFileSetOEMCharSet(std::int32_t app, std::int32_t file) {
  return WithRivo(app, file, [](QVTRivoFile* r) { return AppRivoInput::SetOEMCharSet(r); });
}
DVAPP_EXPORT std::int32_t DVRivoFileReadRecord(std::int32_t app, std::int32_t file, std::int32_t kind) {
  // kind goes to the reader unchecked, here and in the two copying exports.
  return WithRivo(app, file, [&](QVTRivoFile* r) { return AppRivoInput::ReadRecord(r, kind); });
}
DVAPP_EXPORT std::int32_t DVRivoFileCopyKeyfields(std::int32_t app, std::int32_t file, std::int32_t kind) {
  return WithRivo(app, file, [&](QVTRivoFile* r) { return AppRivoInput::CopyKeyfields(r, kind); });
}
DVAPP_EXPORT std::int32_t DVRivoFileCopyFields(std::int32_t app, std::int32_t file, std::int32_t kind) {
  return WithRivo(app, file, [&](QVTRivoFile* r) { return AppRivoInput::CopyFields(r, kind); });
}
// None (0) is ignored: 0.
DVAPP_EXPORT std::int32_t DVRivoFileClose(std::int32_t app, std::int32_t file) {
  // This comes before the lookups, so closing none answers 0 even for an unknown application.
  if (file == 0) return 0;
  return WithRivo(app, file, [](QVTRivoFile* r) {
    // The reader leaves the handle table before it is closed; in the other order the table would
    // still name a reader that has been closed.
    dvapp::Forget(r);
    return AppRivoInput::Close(r);
  });
}
