// The application's parameter records "DP" and "PA", the program variables bound to them,
// and the document-number counter kept in "PA".
#include "Qvtappl/app/app_parameters.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/app_parms.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"

// The masks of "DP" and "PA" and the program variables bound to their fields, one per
// binding in binding order.
namespace {
// The sizes stand ahead of the binding tables because Records needs them for its arrays. A row
// added to a table needs its count raised here, or the static_assert behind that table stops the
// build.
constexpr std::size_t kDocumentBindings = 83;
constexpr std::size_t kFileBindings = 12;
}  // namespace

// Create hands the addresses of these members to the Parms entries, so the object must stay where
// it is while the lists exist. It is therefore allocated once and kept until Destroy.
struct AppParameters::Records {

  // "DP": values by binding; dpbelegnr a long, dpname and dplevel texts, others int.
  std::unique_ptr<QVTMask> fileMask;
  ParmsList fileList;
  // The counter has its own long, so the fileInts slot of "dpbelegnr" is never bound and
  // FileInt("dpbelegnr") gives 0, not the counter.
  long fileCounter = 0;
  SString fileName, fileLevelText;
  std::array<int, kFileBindings> fileInts{};

  // "PA": ints, the one double and the texts, each by binding index.
  std::unique_ptr<QVTMask> documentMask;
  ParmsList documentList;
  // The table index is used directly, without packing: slots of bindings that are not ints stay 0,
  // as the slots of non-text bindings in documentTexts stay empty.
  std::array<int, kDocumentBindings> documentInts{};
  std::array<SString, kDocumentBindings> documentTexts;
  double positionCount = 0;

  // The int of a "DP" or "PA" binding by symbol; 0 for an unknown symbol.
  int FileInt(const char* symbol) const;
  int DocumentInt(const char* symbol) const;
  const SString& DocumentText(const char* symbol) const;
};

namespace {

// Chooses the variable a binding gets in Create. With kNone it gets none, and the value can be
// read only from the mask's field.
enum class Kind { kNone, kInt, kDouble, kText };

// kind picks the storage on the program's side, while code is the type passed on to Parms. The two
// are independent: "dpdatei" has a string code but no variable.
struct Binding {
  const char* symbol;
  Kind kind;
  std::int32_t code;
};

// A row's position is also its index in fileInts and fileList: "dpgruppe" is row 3 and so uses
// fileInts[3]. Both follow from this table, so rows can be moved as long as the count stays the
// same.
constexpr Binding kFileParameterBindings[] = {
    {"dpdatei", Kind::kNone, Parms::kString},    {"dpbelegnr", Kind::kInt, Parms::kLong},
    {"dpname", Kind::kText, Parms::kString},     {"dpgruppe", Kind::kInt, Parms::kInt},
    {"dpaendern", Kind::kInt, Parms::kInt},      {"dploeschen", Kind::kInt, Parms::kInt},
    {"dperfassen", Kind::kInt, Parms::kInt},     {"dpfeld", Kind::kInt, Parms::kInt},
    {"dpntextanz", Kind::kInt, Parms::kInt},     {"dplevel", Kind::kText, Parms::kString},
    {"dprestrict", Kind::kInt, Parms::kInt},     {"dpcanceledit", Kind::kInt, Parms::kInt},
};
static_assert(std::size(kFileParameterBindings) == kFileBindings);

// For fields without a program variable, such as the key parts "padatei" and "panr"; the code
// still has to match the field, hence the second argument.
constexpr Binding N(const char* s, std::int32_t code = Parms::kInt) { return {s, Kind::kNone, code}; }
constexpr Binding S(const char* s) { return {s, Kind::kText, Parms::kString}; }
constexpr Binding I(const char* s) { return {s, Kind::kInt, Parms::kInt}; }

// "pabelegnr" has no variable on purpose of the table's kind: its text is fetched from the field
// into documentNumber_ by pa_read and bn_get.
constexpr Binding kDocumentParameterBindings[] = {
    N("padatei"), N("panr"), N("pabelegnr", Parms::kString), S("paname"), N("paaender", Parms::kString),
    S("paform"), S("paforma"), S("pafaxform"), S("pafaxforma"), I("padruck"), I("paspool"), I("pantextanz"),
    I("pabestand"), I("pamindest"), I("paspanne"), I("palos"), I("pamiwert"), I("paliefer"), I("paset"),
    I("pasetdruck"), I("pasetload"), I("parest"), I("parestfra"), I("parestpos"), I("pafreigabe"),
    I("panabuloe"), I("paaufruf"), I("paautojob"), I("paautolevel"), I("panabere"), I("pafeld"),
    I("pakusoko"), I("pasekkey"), I("patermina"), I("paterminb"), I("pafertigkz"), I("paserienkz"),
    I("pachargenkz"), I("patextum"), I("pazwsummeaus"), I("paeinzelbeleg"),
    {"paposcount", Kind::kDouble, Parms::kDouble}, I("paopos"), I("palagerort"), I("paauftrpos"),
    I("pasperren"), I("paautobest"), I("pafolgeform"), I("palcfirst"), I("palcsecond"), I("paaendern"),
    I("paloeschen"), I("paerfassen"), I("pasperrkz"), I("pafaxkz"), I("pakonten"), I("papruefen"),
    I("pabelegart"), I("papreisdifferenz"), I("pafksperren"), I("pafasperren"), I("paautook"),
    I("paverfuegbar"), I("pabelegsumme"), I("paauftragnr"), I("papreiscalc"), I("pasperrenachfibu"),
    I("pasopreis"), I("pastatistik"), S("pasammeltext"), I("paautosort"), S("pasortfields"),
    I("paarsperrkz"), I("paalterartikel"), I("paoposcheck"), I("paspanneb"), I("pakdwechsel"),
    I("parestbeleg"), I("papossuche"), I("patextlimit"), I("paleersumme"), S("pamailform"), S("pamailforma"),
};
static_assert(std::size(kDocumentParameterBindings) == kDocumentBindings);

// Exact, case-sensitive search from the front; the table size is deduced, so one function serves
// both tables. Callers must test for -1 before they use the result as an index.
template <std::size_t N>
int BindingIndexOf(const Binding (&bindings)[N], const char* symbol) {
  for (std::size_t i = 0; i < N; ++i)
    if (std::strcmp(bindings[i].symbol, symbol) == 0) return static_cast<int>(i);
  return -1;
}

// The user's level for a group: the digit at that index of g_levelgroup. A group
// outside 0 to 9 or a character that is no digit gives level 0.
int LevelOfGroup(int group) {
  // Example: with the levels "0350", group 2 gives '5' and so level 5; group 7 lies behind the end
  // of the text, reads as '\0' and gives 0.
  if (group < 0 || group > 9) return 0;
  const std::string levels = ExportedTextOf(g_levelgroup);
  const auto at = static_cast<std::size_t>(group);
  const char c = at < levels.size() ? levels[at] : '\0';
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

// A missing field and a field without a buffer both read as "". Otherwise the result points at the
// field's own data, so callers that keep the text across another read must copy it.
const char* ParameterFieldText(const DField* field) { return field != nullptr && field->GetData() != nullptr ? field->GetData() : ""; }

// The position-relevant "PA" values that the system fields show.
constexpr std::pair<const char*, const char*> kSystemCopies[] = {
    {"__pakusoko", "pakusoko"},     {"__patermin", "patermina"},     {"__paterminb", "paterminb"},
    {"__paserienkz", "paserienkz"}, {"__pachargenkz", "pachargenkz"}, {"__paopos", "paopos"},
    {"__palagerort", "palagerort"}, {"__pastatistik", "pastatistik"},
};

}  // namespace

// Gives the variable's value as of the last SetParm, not what the field holds now. A text binding
// also yields 0, as its slot is never bound.
int AppParameters::Records::FileInt(const char* symbol) const {
  const int i = BindingIndexOf(kFileParameterBindings, symbol);
  return i >= 0 ? fileInts[static_cast<std::size_t>(i)] : 0;
}

int AppParameters::Records::DocumentInt(const char* symbol) const {
  const int i = BindingIndexOf(kDocumentParameterBindings, symbol);
  return i >= 0 ? documentInts[static_cast<std::size_t>(i)] : 0;
}

// The reference leads into Records and ends with Destroy; the static empty text lets an unknown
// symbol return a reference that stays valid.
const SString& AppParameters::Records::DocumentText(const char* symbol) const {
  static const SString kNone;
  const int i = BindingIndexOf(kDocumentParameterBindings, symbol);
  return i >= 0 ? documentTexts[static_cast<std::size_t>(i)] : kNone;
}

AppParameters::AppParameters(QVTBaseApp& app) : app_(app) {}

// Defined here because deleting Records needs its complete type, which the header only declares.
// Clearing the places in Files() is left to Destroy.
AppParameters::~AppParameters() = default;

// A repeated call keeps Records, and with it the values of the variables, but builds both lists
// and both masks anew.
void AppParameters::Create(bool design) {
  if (!records_) records_ = std::make_unique<Records>();
  Records& p = *records_;
  p.fileList.clear();
  for (std::size_t i = 0; i < std::size(kFileParameterBindings); ++i) {
    const Binding& b = kFileParameterBindings[i];
    void* variable = nullptr;
    // Three symbols have members of their own and must be tested before the kind: "dpbelegnr" is
    // of kind kInt and would otherwise land in an int slot. "dpdatei" matches no branch and keeps
    // a null variable.
    if (std::strcmp(b.symbol, "dpbelegnr") == 0) variable = &p.fileCounter;
    else if (std::strcmp(b.symbol, "dpname") == 0) variable = &p.fileName;
    else if (std::strcmp(b.symbol, "dplevel") == 0) variable = &p.fileLevelText;
    else if (b.kind == Kind::kInt) variable = &p.fileInts[i];
    p.fileList.push_back(std::make_unique<Parms>(variable, b.symbol, b.code));
  }
  p.fileMask = std::make_unique<QVTMask>(AppFiles::kPlaceFileParameters, nullptr);
  // Files() is given a plain pointer while Records stays the owner, which is why Destroy has to
  // clear the place before the mask goes.
  app_.Files().SetOwnMask(AppFiles::kPlaceFileParameters, p.fileMask.get());
  p.fileMask->ParmsLink("DP", p.fileList, design);

  p.documentList.clear();
  for (std::size_t i = 0; i < std::size(kDocumentParameterBindings); ++i) {
    const Binding& b = kDocumentParameterBindings[i];
    void* variable = nullptr;
    if (b.kind == Kind::kInt) variable = &p.documentInts[i];
    else if (b.kind == Kind::kText) variable = &p.documentTexts[i];
    else if (b.kind == Kind::kDouble) variable = &p.positionCount;
    p.documentList.push_back(std::make_unique<Parms>(variable, b.symbol, b.code));
  }
  p.documentMask = std::make_unique<QVTMask>(AppFiles::kPlaceDocumentParameters, &app_);
  app_.Files().SetOwnMask(AppFiles::kPlaceDocumentParameters, p.documentMask.get());
  p.documentMask->ParmsLink("PA", p.documentList, design);
}

// The places are cleared first so that Files() holds no pointer to a deleted mask, and each list
// goes before its mask because its entries point to that mask's fields. A second call does
// nothing.
void AppParameters::Destroy() {
  if (!records_) return;
  app_.Files().SetOwnMask(AppFiles::kPlaceFileParameters, nullptr);
  app_.Files().SetOwnMask(AppFiles::kPlaceDocumentParameters, nullptr);
  records_->fileList.clear();
  records_->fileMask.reset();
  records_->documentList.clear();
  records_->documentMask.reset();
  records_.reset();
}

// Create fills the list in table order, so the table index fits the list too. The size check
// covers a list that is not completely filled.
DField* AppParameters::FileParameter(const char* symbol) const {
  if (!records_) return nullptr;
  const int i = BindingIndexOf(kFileParameterBindings, symbol);
  return i >= 0 && static_cast<std::size_t>(i) < records_->fileList.size()
             ? records_->fileList[static_cast<std::size_t>(i)]->field
             : nullptr;
}

DField* AppParameters::DocumentParameter(const char* symbol) const {
  if (!records_) return nullptr;
  const int i = BindingIndexOf(kDocumentParameterBindings, symbol);
  return i >= 0 && static_cast<std::size_t>(i) < records_->documentList.size()
             ? records_->documentList[static_cast<std::size_t>(i)]->field
             : nullptr;
}

int AppParameters::DocumentInt(const char* symbol) const { return records_ ? records_->DocumentInt(symbol) : 0; }

const SString& AppParameters::DocumentText(const char* symbol) const {
  static const SString kNone;
  return records_ ? records_->DocumentText(symbol) : kNone;
}

// Reads the field and not the bound variable, so it also serves bindings without one and shows a
// record just read before SetParm has run.
const char* AppParameters::ParameterText(const char* symbol) const { return ParameterFieldText(DocumentParameter(symbol)); }

// Slot 0 of the array is unused, so that the function number is the index.
const CString& AppParameters::DocumentFunctionName(std::int32_t number) const {
  static const CString kNone;
  return number >= 1 && number <= 9 ? functionNames_[static_cast<std::size_t>(number)] : kNone;
}

// Finds the "DP" record by the mask's table name, loads the bound variables from it and derives
// the rights. The level is the user's digit for "dpgruppe": at level 5, a "dpaendern" of 3 allows
// changing, while a "dploeschen" of 7 forbids deleting.
int AppParameters::dp_read(QVTMask* mask) {
  QVTMask* dp = records_ ? records_->fileMask.get() : nullptr;
  if (dp == nullptr || mask == nullptr || mask == dp || !dp->IsOpenFile()) return 1;
  try {
    DField* key = FileParameter("dpdatei");
    if (key == nullptr) return 1;
    key->Copy(mask->GetTableName().c_str());
    const int result = dp->Read(1, key, 0);
    // Leaving before SetParm keeps the variables at the values of the table read before, and the
    // mask's rights, level and key number as they were.
    if (result != 0) return result;
    for (auto& parms : records_->fileList) parms->SetParm();
    const Records& p = *records_;
    const int level = LevelOfGroup(p.FileInt("dpgruppe"));
    mask->mayChange = level >= p.FileInt("dpaendern") ? 1 : 0;
    mask->mayDelete = level >= p.FileInt("dploeschen") ? 1 : 0;
    mask->mayEnter = level >= p.FileInt("dperfassen") ? 1 : 0;
    mask->level = level;
    const int keyNumber = p.FileInt("dpfeld");
    // 0 or a number above the table's key count leaves the mask's key number alone: with two keys,
    // a "dpfeld" of 3 is ignored.
    if (keyNumber != 0 && keyNumber <= mask->Setup().GetKeyCount()) mask->keyNumber = keyNumber;
  } catch (const QVTError& error) {
    FatalError(error);
  }
  return 0;
}

void AppParameters::dp_update(QVTMask* mask) {
  if (dp_read(mask) != 0) return;
  QVTMask* dp = records_->fileMask.get();
  if (dp->LoopLock(0) != 0) return;
  try {
    const long counter = records_->fileCounter + 1;
    records_->fileCounter = counter;
    // The stepped counter goes into the field as well as the variable, since the mask is what
    // Write stores.
    if (DField* field = FileParameter("dpbelegnr"); field != nullptr) field->Copy(std::to_string(counter).c_str());
    dp->Write();
    dp->UnLock(dp->GetCurrent());
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

// All reads share the one "PA" mask, so the names of functions 1 to 9 are collected first and the
// wanted function is read last; its values are then the ones left in the fields.
int AppParameters::pa_read(int number) {
  QVTMask* pa = records_ ? records_->documentMask.get() : nullptr;
  QVTMask* main = app_.Files().MaskAt(1);
  if (pa == nullptr || !pa->IsOpenFile() || main == nullptr) return 0;
  DField* file = DocumentParameter("padatei");
  DField* function = DocumentParameter("panr");
  if (file == nullptr || function == nullptr) return 0;
  // Reset before any read: if the function turns out to be missing and this throws, bn_lock and
  // bn_put find no position and do nothing.
  parameterPosition_ = 0;
  // Only "padatei" is handed to Read, so the function number must already stand in "panr". Both
  // are set again each time because the mask is invalidated first.
  auto readFunction = [&](int n) {
    pa->Invalidate();
    file->Copy(main->GetTableName().c_str());
    function->Copy(std::to_string(n).c_str());
    return pa->Read(1, file, 0);
  };
  for (int n = 1; n <= 9; ++n)
    functionNames_[static_cast<std::size_t>(n)] = readFunction(n) == 0 ? ParameterText("paname") : "";
  // Without this, number 0 would go on with the record of the last function tried in the loop.
  pa->Invalidate();
  if (number != 0 && readFunction(number) != 0) {
    pa->Invalidate();
    throw QVTError(("pa_read: Belegfunktion " + std::to_string(number) + " nicht angelegt").c_str());
  }
  parameterPosition_ = number != 0 ? pa->GetCurrent() : 0;
  documentNumber_ = ParameterText("pabelegnr");
  // Must follow the final read and precede the rights below, which DocumentInt takes from the
  // variables.
  for (auto& parms : records_->documentList) parms->SetParm();
  for (const auto& [system, parameter] : kSystemCopies) {
    // The system fields are searched by symbol and used without a null test, so they must have
    // been created before pa_read is called.
    for (std::int32_t i = 1; i <= AppJobFields::kSystemFieldCount; ++i) {
      DField* field = app_.JobFields().SystemField(i);
      if (std::strcmp(field->Symbol().GetData(), system) == 0) field->Copy(ParameterText(parameter));
    }
  }
  // In other modes the rights stay as they are, for instance as dp_read set them. Here the
  // application's user level counts: level 4 against a "paaendern" of 5 forbids changing.
  if (app_.Mode() == QVTBaseApp::kModeDocument) {
    const Records& p = *records_;
    main->mayChange = app_.UserLevel() >= p.DocumentInt("paaendern") ? 1 : 0;
    main->mayDelete = app_.UserLevel() >= p.DocumentInt("paloeschen") ? 1 : 0;
    main->mayEnter = app_.UserLevel() >= p.DocumentInt("paerfassen") ? 1 : 0;
  }
  return 0;
}

// Bindings are matched by symbol, not by field pointer, so a field of another mask can trigger the
// reload too. A field without a symbol is not written.
int AppParameters::SetBelegParameter(DField* field, SString value) {
  if (field == nullptr || !records_) return 0;
  if (field->Symbol().Len() > 0) field->Copy(value.GetData());
  int reloaded = 0;
  for (auto& parms : records_->documentList) {
    if (parms->field != nullptr && parms->field->Symbol() == field->Symbol()) {
      parms->SetParm();
      reloaded = 1;
    }
  }
  return reloaded;
}

// Locks the record that the last pa_read found. To draw a number, lock, then bn_get for the stored
// value, bn_put for its successor, and bn_unlock. Without a record the answer is 0, the same as
// for a lock taken.
int AppParameters::bn_lock() {
  QVTMask* pa = records_ ? records_->documentMask.get() : nullptr;
  if (pa == nullptr || parameterPosition_ == 0) return 0;
  try {
    return pa->File()->Locks().Lock(parameterPosition_) == 0 ? 0 : 1;
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

// Needs no position, so it still works after a later pa_read has moved to another function or to
// none.
void AppParameters::bn_unlock() {
  QVTMask* pa = records_ ? records_->documentMask.get() : nullptr;
  if (pa != nullptr && pa->IsOpenFile()) pa->UnLockApplication();
}

void AppParameters::bn_get() {
  QVTMask* pa = records_ ? records_->documentMask.get() : nullptr;
  if (pa == nullptr) return;
  // DRead gets the address of a copy, which keeps parameterPosition_ unchanged for bn_put and the
  // lock calls.
  std::int64_t position = parameterPosition_;
  // No position and a failed read are treated alike. The name in the message comes from the
  // variable loaded by pa_read, so it does not depend on the record still being readable.
  if (position == 0 || pa->DRead(&position, -1) != 0)
    FatalError((std::string("Belegparameter ") + records_->DocumentText("paname").GetData() +
                " wurde gel\xF6scht !")
                   .c_str());
  // Only the number is refreshed; SetParm is not run, so the bound variables keep the values from
  // pa_read.
  documentNumber_ = ParameterText("pabelegnr");
}

void AppParameters::bn_put() {
  QVTMask* pa = records_ ? records_->documentMask.get() : nullptr;
  DField* field = DocumentParameter("pabelegnr");
  if (pa == nullptr || field == nullptr || parameterPosition_ == 0) return;
  // "1041" becomes "1042", an empty text becomes "1", and leading zeros are lost ("0099" gives
  // "100"). documentNumber_ itself keeps the number just drawn, so a second call without bn_get
  // stores the same successor again. In a field of length 5, "99999" leads to the six characters
  // "100000" and to the error below.
  const std::string next = std::to_string(std::atol(documentNumber_.c_str()) + 1);
  // A number that no longer fits the field would be stored cut: the counter would jump back.
  if (static_cast<std::int32_t>(next.size()) > field->GetLa())
    throw QVTError(("Belegnummer " + next + " passt nicht in pabelegnr").c_str());
  field->Copy(next.c_str());
  std::int64_t position = parameterPosition_;
  pa->DWrite(&position);
}

// Asks about the same position that bn_lock uses, so it can name the holder after bn_lock has
// answered 1.
SString AppParameters::bn_QueryLockOwner() {
  QVTMask* pa = records_ ? records_->documentMask.get() : nullptr;
  if (pa == nullptr || parameterPosition_ == 0) return SString();
  try {
    return pa->File()->Locks().QueryLockOwner(parameterPosition_);
  } catch (const QVTError& error) {
    FatalError(error);
  }
}
