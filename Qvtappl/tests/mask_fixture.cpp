// Fixtures of the mask tests (see the header).
#include "Qvtappl/tests/mask_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/tests/script_image.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_server_session.h"

namespace masktest {
namespace {

// Each hook appends its id to LOG; hook 69 also changes ORT, which only the second
// copy-out of a save with a changed key carries into the table. Hook 59 runs as the
// program goes, so it leaves its id in the program global __HWEURO.
constexpr char kHookScript[] =
    "EXTERN DBFIELD abort;\r\n"
    "EXTERN INT __HWEURO;\r\n"
    "STRING LOG;\r\n"
    "INT ab@AfterLoad() { LOG = LOG + \"1,\"; RETURN 0; }\r\n"
    "INT ab@BeforeDelete() { LOG = LOG + \"2,\"; RETURN 0; }\r\n"
    "INT ab@BeforeSave() { LOG = LOG + \"3,\"; RETURN 0; }\r\n"
    "INT ab@AfterOpen() { LOG = LOG + \"58,\"; RETURN 0; }\r\n"
    "INT ab@BeforeClose() { __HWEURO = 59; RETURN 0; }\r\n"
    "INT ab@OnDuplicate() { LOG = LOG + \"69,\"; abort = \"Kopie\"; RETURN 0; }\r\n"
    "INT ab@OnDuplicateAuto() { LOG = LOG + \"70,\"; RETURN 0; }\r\n"
    "STRING HookLog() { STRING S; S = LOG; LOG = \"\"; RETURN S; }\r\n"
    "INT H;\r\n"
    "INT ScriptRead() { DBATTACH# H, \"ab\"; DBREAD# H, 2, \"Meier\"; RETURN DBERR(H); }\r\n"
    "INT ScriptDelete() { DBDELETE# H; RETURN DBERR(H); }\r\n";

// WriteDefinition registers each of these under the function name "ab" plus HookName(id), so an id
// added here needs a script function of exactly that name in kHookScript.
constexpr std::int32_t kHookIds[] = {1, 2, 3, 58, 59, 69, 70};

// Field numbers here are those of the table, not of the mask. ORT is field 4 here but kOrt is 5 in
// the mask, because the mask counts abmerk in between.
std::unique_ptr<QVTFile> CustomerTable() {
  auto table = std::make_unique<QVTFile>();
  table->Definition().SetNames("Kunden", "AB", "");
  table->Definition().SetFileType(QVTFile::kIsam);
  table->Definition().SetAccessMode(QVTFile::kAccessFixed);
  table->Definition().SetIndexNodeLength(512);
  table->Buffer().AllocDBFields(0, 4);
  DBField* fields = table->Buffer().GetDBFields();
  fields[1] = DBField("KNR", 8, 8);
  fields[2] = DBField("NAME", 20, 8);
  fields[3] = DBField("ZAEHLER", 3, 0);
  fields[4] = DBField("ORT", 20, 8);
  // One leading byte, then each field's length plus one: 8+1, 20+1, 3+1 and 20+1 give 56. A
  // changed field length has to be carried into this sum by hand.
  const std::int32_t length = 1 + 9 + 21 + 4 + 21;
  table->Definition().SetBufferLength(length);
  table->Definition().SetRecordLength(length);
  table->Keys().AllocKeys(2);
  // Key 1 is KNR alone, key 2 is NAME followed by KNR. The key lengths add up the plain field
  // lengths without the extra byte: 8, and 20 + 8 = 28. The key text in WriteDefinition must
  // describe the same two keys in the same order.
  table->Keys().Key(1).Alloc(1, 0);
  table->Keys().Key(1).SetFieldNumber(0, 1);
  table->Keys().Key(1).SetKeyLength(8);
  table->Keys().Key(2).Alloc(2, 0);
  table->Keys().Key(2).SetFieldNumber(0, 2);
  table->Keys().Key(2).SetFieldNumber(1, 1);
  table->Keys().Key(2).SetKeyLength(28);
  return table;
}

}  // namespace

// The slash is appended here, so folder is passed without one. The caches are emptied after the
// paths have changed, because entries loaded earlier belong to the folder used before.
void UsePaths(const std::string& folder) {
  const SString path = SString((folder + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

// Builds the whole document in memory, from table and setup to fields, hooks and compiled program,
// then serializes it into a byte buffer and writes that as AB.DB. Nothing is read back here;
// OpenBound later opens the result by its short name.
void Installation::WriteDefinition(const std::string& folder, bool withRecordTypes) {
  QVTDBDoc doc;
  doc.SetDesignerDocument(true);
  doc.SetTable(CustomerTable());
  doc.SetShortName("ab");
  doc.SetTableName("ab");
  doc.SetTitle("Kunden");
  doc.Setup().SetFileType(QVTFile::kIsam);
  // The mask's record is 67 bytes, 11 more than the table's 56, because abmerk (10 + 1) exists in
  // the mask only.
  doc.Setup().SetRecordLength(1 + 9 + 21 + 4 + 11 + 21);
  doc.Setup().SetFileCount(1);
  doc.Setup().SetKeys(2, 1, "abknr\r\nabname+abknr");
  doc.AllocFields(0, 5);
  doc.Field(kKnr).SetAll(nullptr, "Nummer", nullptr, nullptr, nullptr, 8, 8, 0, 1, 1, nullptr, 0, "abknr");
  doc.Field(kName).SetAll(nullptr, "Name", nullptr, nullptr, nullptr, 20, 8, 0, 1, 2, nullptr, 0, "abname");
  doc.Field(kZaehler).SetAll(nullptr, "Zaehler", nullptr, nullptr, nullptr, 3, 0, 0, 1, 3, nullptr, 0, "abzaehler");
  // This field has no counterpart in CustomerTable. It is placed before abort on purpose for the
  // numbering: from here on mask and table numbers differ by one.
  doc.Field(kMerk).SetAll(nullptr, "Merker", nullptr, nullptr, nullptr, 10, 8, kFieldFlagCheckHidden, 1, 4,
                          nullptr, 0, "abmerk");
  doc.Field(kOrt).SetAll(nullptr, "Ort", nullptr, nullptr, nullptr, 20, 8, 0, 1, 5, nullptr, 0, "abort");
  if (withRecordTypes) {
    doc.SetRecTypeCount(1);
    doc.AllocFields(1, 2);
    // SetRecType selects the record type that Field(n) addresses, so Field(1) is now abtext and no
    // longer abknr. Type 0 is selected again before the document is stored.
    doc.SetRecType(1);
    doc.Field(1).SetAll(nullptr, "Text", nullptr, nullptr, nullptr, 30, 8, 0, 1, 1, nullptr, 0, "abtext");
    doc.Field(2).SetAll(nullptr, "Marke", nullptr, nullptr, nullptr, 1, 8, 0, 1, 2, nullptr, 0, "abmark");
    doc.SetRecType(0);
  }
  for (std::int32_t id : kHookIds) doc.Hooks().AddHook(DurvoHook(id, CString("ab") + HookName(id)));
  doc.Compilation().SetImage(appltest::CompileScript(kHookScript));
  doc.Compilation().SetCompiled(true);
  const appltest::Bytes bytes =
      appltest::WriteBinary([&](persistent_store& store) { doc.serialize(store, persistent::storing); });
  // Binary mode keeps the serialized bytes free of newline translation, and trunc replaces an
  // earlier definition, so a test may write into the same folder twice. The stream is flushed and
  // closed when the function returns.
  std::ofstream out(folder + "/AB.DB", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Installation::WriteSingleRecordDefinition(const std::string& folder) {
  auto table = std::make_unique<QVTFile>();
  table->Definition().SetNames("Parameter", "AC", "");
  table->Definition().SetFileType(QVTFile::kSingleRecord);
  table->Definition().SetAccessMode(QVTFile::kAccessOneRecord);
  table->Buffer().AllocDBFields(0, 1);
  table->Buffer().GetDBFields()[1] = DBField("NAME", 20, 8);
  table->Definition().SetBufferLength(1 + 21);
  table->Definition().SetRecordLength(1 + 21);
  // A single-record table has nothing to look up, so it gets no keys. Its one field makes the
  // record 1 + 21 = 22 bytes in table and mask alike.
  table->Keys().AllocKeys(0);
  QVTDBDoc doc;
  doc.SetDesignerDocument(true);
  // Ownership of the table passes to the document here; table is null afterwards, so all its
  // settings have to be made above.
  doc.SetTable(std::move(table));
  doc.SetShortName("ac");
  doc.SetTableName("ac");
  doc.SetTitle("Parameter");
  doc.Setup().SetFileType(QVTFile::kSingleRecord);
  doc.Setup().SetRecordLength(1 + 21);
  doc.Setup().SetFileCount(1);
  doc.AllocFields(0, 1);
  doc.Field(1).SetAll(nullptr, "Name", nullptr, nullptr, nullptr, 20, 8, 0, 1, 1, nullptr, 0, "acname");
  doc.Compilation().SetCompiled(true);
  const appltest::Bytes bytes =
      appltest::WriteBinary([&](persistent_store& store) { doc.serialize(store, persistent::storing); });
  std::ofstream out(folder + "/AC.DB", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Installation::Installation(bool withRecordTypes) {
  UsePaths(dir_.path());
  WriteDefinition(dir_.path(), withRecordTypes);
  WriteSingleRecordDefinition(dir_.path());
}

// The destructor body runs before dir_ is destroyed, so cached definitions and volumes are let go
// while the folder still belongs to this object.
Installation::~Installation() {
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

// The asking mask is noted before the index is checked, so unresolved references are recorded too.
// With one entry in referencedMasks, index 1 gives entry 0, while 0 and 2 give null.
QVTMask* TestApplication::ParseVerweis(std::int32_t index, const QVTMask& asking) {
  askingMasks.push_back(&asking);
  if (index < 1 || static_cast<std::size_t>(index) > referencedMasks.size()) return nullptr;
  return referencedMasks[static_cast<std::size_t>(index - 1)];
}

qvtwin::MessageTarget* TestApplication::Window::BeginDialog() {
  codes.push_back(kBegin);
  return nullptr;
}

// The task runs on the calling thread, and the call returns with its result once it has finished.
// The event is recorded first, so it stands ahead of anything the task itself records.
int TestApplication::Window::RunModal(GuiModalTask& task) {
  codes.push_back(kModalRun);
  return task.RunOnGuiThread();
}

namespace {

// Retries the lock of the table's current record until it holds.
class RetryingLockDialog : public GuiModalTask {
 public:
  RetryingLockDialog(QVTFile* table, std::function<void()>* onWait) : table_(table), onWait_(onWait) {}
  // Returns only once Lock gives 0. If another holder has the record, something must release it,
  // either onWait or a second party, or the loop does not end.
  int RunOnGuiThread() override {
    for (;;) {
      const int result = table_->Locks().Lock(table_->GetCurrent());
      if (result == 0) return 0;
      if (*onWait_) {
        // The callback is taken out and the slot emptied before the call, so it runs once and may
        // itself set a new onWait. The explicit null is needed because a moved-from std::function
        // has an unspecified state.
        std::function<void()> once = std::move(*onWait_);
        *onWait_ = nullptr;
        once();
      }
    }
  }

 private:
  QVTFile* table_;
  // Points at TestMaskUi's own onWait, so emptying it here holds for later dialogs as well: one
  // call per assignment, not per dialog.
  std::function<void()>* onWait_;
};

}  // namespace

// Installs itself and keeps the services it replaced for the destructor to put back. Nested
// instances must therefore be destroyed in reverse order.
TestMaskUi::TestMaskUi() : previous_(SetMaskUi(this)) {}
TestMaskUi::~TestMaskUi() { SetMaskUi(previous_); }

std::unique_ptr<GuiModalTask> TestMaskUi::CreateLockDialog(qvtwin::MessageTarget*, const std::string& message, int,
                                                           QVTFile* table) {
  // The message is recorded even when makeDialogs is false and the caller gets no dialog.
  lockMessages.push_back(message);
  if (!makeDialogs) return nullptr;
  return std::make_unique<RetryingLockDialog>(table, &onWait);
}

void TestMaskUi::RecordVanished(std::int64_t position, const std::string& title) {
  vanished.push_back(title + "@" + std::to_string(position));
}

void TestMaskUi::ShowError(const QVTError& error) { errors.emplace_back(error.what()); }

// Runs the script's HookLog, which returns LOG and empties it, so a second call straight
// afterwards gives "". The "(no program)" answer keeps an unbound mask apart from a mask whose
// hooks did not run.
std::string TakeHookLog(QVTMask& mask) {
  dvrun::MacMacro* program = mask.GetMac();
  if (program == nullptr) return "(no program)";
  const SString log = program->ExecAtS(program->FindFunction("HookLog"));
  return std::string(log.View());
}

std::unique_ptr<QVTMask> OpenBound(TestApplication* app) {
  auto mask = std::make_unique<QVTMask>(0, app);
  mask->Open("ab", "", false);
  mask->Initialize(app);
  return mask;
}

// The fields are filled after Invalidate, so the new values are set on the invalidated mask.
// abmerk is not assigned here; a test that needs it sets it separately.
void WriteCustomer(QVTMask& mask, const std::string& knr, const std::string& name,
                   const std::string& ort, int zaehler) {
  mask.Invalidate();
  mask.Field(kKnr).Copy(knr.c_str());
  mask.Field(kName).Copy(name.c_str());
  mask.Field(kOrt).Copy(ort.c_str());
  mask.Field(kZaehler) = zaehler;
  mask.Write(nullptr);
}

}  // namespace masktest
