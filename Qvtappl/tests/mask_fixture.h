// Test fixtures of the mask tests: a scratch installation whose form folder holds the
// definition "AB" (a customer table with two keys, a mask-only field with flag P and a
// compiled script whose hooks log their ids), an application that records the calls the
// mask makes of it, and user-interface services whose lock-wait dialog retries the lock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/base/callmeback.h"
#include "testsupport/child_process.h"
#include "testsupport/table_mode.h"
#include "testsupport/table_server_process.h"

namespace masktest {

// Fields of record type 0 of definition AB. The table has the four fields without MERK.
enum : std::int32_t { kKnr = 1, kName = 2, kZaehler = 3, kMerk = 4, kOrt = 5 };

// Points every engine path at folder and forgets cached definitions.
void UsePaths(const std::string& folder);

// A scratch installation with AB.DB and AC.DB in its form folder. withRecordTypes adds record
// type 1 (text lines: TEXT 30 and MARK 1) to the definition and the table.
class Installation {
 public:
  explicit Installation(bool withRecordTypes = false);
  ~Installation();
  const std::string& Folder() const { return dir_.path(); }
  // Writes the definition files of AB into folder.
  static void WriteDefinition(const std::string& folder, bool withRecordTypes);
  // Writes the definition of the single-record table AC (NAME text 20) into folder.
  static void WriteSingleRecordDefinition(const std::string& folder);

 private:
  testsupport::TempDir dir_;
};

// The two ways a program reaches its tables, as the engine's suites run them.
using tabletest::TableMode;
using tabletest::TableModeName;
using tabletest::TableModeSession;

// An application that answers the mask's questions and records the call-back codes.
class TestApplication : public MaskApplication {
 public:
  DVDBServer* FindFileServer(const CString& name) override { return name == "ab" ? server : nullptr; }
  AppSymbol FindSymbol(const CString&, std::int32_t) override { return {}; }
  FieldMask* MaskAtPlace(std::int32_t) override { return nullptr; }
  std::int32_t GetFieldsNumber(const DField&) override { return -1; }
  void dp_read(QVTMask&) override { ++fileParameterReads; }
  void SetCopy(QVTMask&, std::int32_t mode, std::int32_t flags) override {
    copies.push_back(mode * 1000 + flags);
  }
  QVTMask* ParseVerweis(std::int32_t index, const QVTMask& asking) override;
  std::int32_t UserLevel() const override { return userLevel; }
  bool IsMainMask(const QVTMask& mask) const override { return &mask == mainMask; }
  void SetMainMaskValues(std::int32_t first, std::int32_t second) override {
    mainValues = {first, second};
  }
  DialogHostWindow* DialogHost() override { return callBack.get(); }

  // Runs a modal dialog at once and records each begin, run and end of a dialog.
  class Window final : public DialogHostWindow {
   public:
    enum Event { kBegin, kModalRun, kEnd };
    qvtwin::MessageTarget* BeginDialog() override;
    void EndDialog() override { codes.push_back(kEnd); }
    int RunModal(GuiModalTask& task) override;
    int RunUncounted(GuiModalTask& task) override { return task.RunOnGuiThread(); }
    void EndFatally() override {}
    std::vector<Event> codes;
  };

  std::unique_ptr<Window> callBack;
  DVDBServer* server = nullptr;  // the table "ab" of the file set
  int fileParameterReads = 0;
  std::vector<std::int32_t> copies;
  std::int32_t userLevel = 0;
  const QVTMask* mainMask = nullptr;
  std::vector<std::int32_t> mainValues;
  std::vector<QVTMask*> referencedMasks;  // ParseVerweis: index i -> entry i - 1
  std::vector<const QVTMask*> askingMasks;  // the mask of each ParseVerweis
};

// Lock dialogs that retry the table's current record until it is locked (never giving
// up), and a record of the messages.
class TestMaskUi : public MaskUi {
 public:
  TestMaskUi();
  ~TestMaskUi() override;
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget* parent, const std::string& message,
                                                 int abortAllowed, QVTFile* table) override;
  void RecordVanished(std::int64_t position, const std::string& title) override;
  void ShowError(const QVTError& error) override;

  std::vector<std::string> lockMessages;
  std::vector<std::string> vanished;
  std::vector<std::string> errors;
  bool makeDialogs = true;
  // Called once after the first failed retry of a dialog (the test's chance to act).
  std::function<void()> onWait;

 private:
  MaskUi* previous_;
};

// The hook log of a bound mask since the last call ("3,69,70,"), emptied.
std::string TakeHookLog(QVTMask& mask);

// Opens AB as a run-time mask of application app and binds its program.
std::unique_ptr<QVTMask> OpenBound(TestApplication* app);

// Sets the mask's fields of a customer and writes it as a new record.
void WriteCustomer(QVTMask& mask, const std::string& knr, const std::string& name,
                   const std::string& ort, int zaehler = 0);

}  // namespace masktest
