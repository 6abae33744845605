// The documents of the demo's document application "BK" on its tables: a new invoice
// stores with the counter's number and counts the counter on, a typed-in number leaves
// it, and two processes preparing numbers at once get two numbers, the second after the
// counter wait showed; a counter held by a process that died is free again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/document_values.h"
#include "Qvt/app/documents/qvt_app_document_host.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtdb/data_layer.h"
#include "examples/demo_installation/booking_rule.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"
#include "testsupport/table_mode.h"

namespace {

using namespace qvtdocs;

using doctest::AppPtr;
using doctest::HeadStored;
using doctest::OpenInvoices;
using doctest::StoredCounter;

// A new document of function 1: its lines loaded, its number prepared.
struct NewInvoice {
  explicit NewInvoice(QVTApp& app) : host(app), docs(host, ui) { docs.LoadDocumentLines(); }
  QVTAppDocumentHost host;
  doctest::RecordingUi ui;
  AppDocuments docs;
};

// The counter's wait is one process against another on local files; the numbers and
// stores also run through a table server.
class DemoCounter : public apptest::AppTest {
 protected:
  DemoCounter() {
    demo::WriteBookingRule(FormFolder());
  }
  void Open() { app_ = OpenInvoices(); }
  std::optional<tabletest::TableModeSession> mode_;
  AppPtr app_;
};

class DemoDocuments : public DemoCounter, public ::testing::WithParamInterface<tabletest::TableMode> {
 protected:
  DemoDocuments() {
    doctest::StartTableMode(mode_, GetParam(), Folder());
    Open();
  }
};

INSTANTIATE_TEST_SUITE_P(Tables, DemoDocuments,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(DemoDocuments, ANewInvoiceStoresWithTheCountersNumberAndCountsOn) {
  ASSERT_NE(app_, nullptr);
  NewInvoice invoice(*app_);
  ASSERT_EQ(invoice.docs.PrepareDocumentNumber(), shellcmd::kOk);
  EXPECT_EQ(invoice.ui.waits, 0);
  EXPECT_EQ(invoice.host.MainKey(), "0");
  EXPECT_EQ(invoice.docs.StoreDocument(), shellcmd::kOk);
  EXPECT_TRUE(invoice.ui.warnings.empty());
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_EQ(StoredCounter(), "1");
  EXPECT_TRUE(HeadStored("0"));
  app_->Parameters().bn_unlock();

  // The next one takes the next number, through the documents attached to the
  // application and the windows the program installed.
  doctest::RecordingUi installed;
  DocumentUi* previous = SetDocumentUi(&installed);
  EXPECT_EQ(OperationsOf(*app_), nullptr);
  AppDocuments& next = DocumentsOf(*app_);
  EXPECT_EQ(&DocumentsOf(*app_), &next);
  // The record maintenance reaches the same documents through the application alone.
  DocumentOperations* operations = OperationsOf(*app_);
  ASSERT_NE(operations, nullptr);
  EXPECT_EQ(operations->LockedDocument(), 0);
  operations->LoadDocumentLines();
  ASSERT_EQ(operations->PrepareDocumentNumber(), shellcmd::kOk);
  EXPECT_EQ(DocumentHostOf(*app_).MainKey(), "1");
  EXPECT_EQ(operations->DocumentNumber(), "1");
  EXPECT_EQ(operations->StoreDocument(), shellcmd::kOk);
  EXPECT_EQ(StoredCounter(), "2");
  SetDocumentUi(previous);
}

TEST_P(DemoDocuments, ATypedInNumberLeavesTheCounter) {
  ASSERT_NE(app_, nullptr);
  NewInvoice invoice(*app_);
  ASSERT_EQ(invoice.docs.PrepareDocumentNumber(), shellcmd::kOk);
  invoice.host.SetMainKey("4711");
  EXPECT_EQ(invoice.docs.StoreDocument(), shellcmd::kOk);
  EXPECT_TRUE(HeadStored("4711"));
  EXPECT_EQ(StoredCounter(), "0");
}

// Prepares a number of function 1 in the installation of args[0], says "number N", and
// stores the document when its input ends (or is killed before).
QVT_TEST_CHILD(documents_number_holder) {
  demo::UseInstallation(args.at(0));
  std::strcpy(g_levelgroup, "9999999999");
  SetTableCache(0);
  FatalErrorCatcher fatal;
  ScriptedMessageBoxes boxes;
  AppPtr app = OpenInvoices();
  if (app == nullptr) return 2;
  NewInvoice invoice(*app);
  if (invoice.docs.PrepareDocumentNumber() != shellcmd::kOk) return 3;
  std::cout << "number " << invoice.host.MainKey() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  if (invoice.docs.StoreDocument() != shellcmd::kOk) return 4;
  app->Parameters().bn_unlock();
  return 0;
}

// A counter wait that lets the other process go on (finish or die) and waits for its end
// before it takes the counter.
class OtherProcessUi : public doctest::RecordingUi {
 public:
  OtherProcessUi(platform::ChildProcess& child, bool kill) : child_(child), kill_(kill) {}
  bool WaitForCounter(DocumentHost& host) override {
    ++waits;
    if (host.TryLockCounter()) return true;  // not held any more
    if (kill_) {
      EXPECT_TRUE(child_.Kill());
    } else {
      child_.CloseInput();
    }
    child_.Wait();
    return host.TryLockCounter();
  }

 private:
  platform::ChildProcess& child_;
  bool kill_;
};

TEST_F(DemoCounter, TwoProcessesGetTwoNumbersTheSecondAfterTheWait) {
  Open();
  ASSERT_NE(app_, nullptr);
  for (const bool dies : {false, true}) {
    SCOPED_TRACE(dies ? "the holder dies" : "the holder stores");
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
        testsupport::TiedToThisProcess(testsupport::ChildArgv("documents_number_holder", {Folder()})), options);
    ASSERT_TRUE(child.has_value());
    std::string line;
    ASSERT_TRUE(child->ReadOutputLine(&line));
    const std::string before = StoredCounter();
    EXPECT_EQ(line, "number " + before);

    QVTAppDocumentHost host(*app_);
    OtherProcessUi ui(*child, dies);
    AppDocuments docs(host, ui);
    docs.LoadDocumentLines();
    ASSERT_EQ(docs.PrepareDocumentNumber(), shellcmd::kOk);
    EXPECT_EQ(ui.waits, 1);
    if (dies) {
      // The holder died before storing: its number is free again and taken here.
      EXPECT_EQ(host.MainKey(), before);
    } else {
      EXPECT_EQ(child->ExitCode(), 0);
      EXPECT_EQ(host.MainKey(), std::to_string(std::stoi(before) + 1));
    }
    EXPECT_EQ(docs.StoreDocument(), shellcmd::kOk);
    app_->Parameters().bn_unlock();
  }
  EXPECT_EQ(StoredCounter(), "3");
}

// Cancelling the counter wait answers 117 and leaves no lock held.
// Starts the number holder over the installation and reads the number it prepared.
std::optional<platform::ChildProcess> StartNumberHolder(const std::string& folder, std::string* number) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("documents_number_holder", {folder})), options);
  std::string line;
  if (!child || !child->ReadOutputLine(&line) || line.rfind("number ", 0) != 0) return std::nullopt;
  *number = line.substr(7);
  return child;
}

TEST_F(DemoCounter, AGivenUpWaitHoldsNoLock) {
  Open();
  ASSERT_NE(app_, nullptr);
  std::string number;
  std::optional<platform::ChildProcess> first = StartNumberHolder(Folder(), &number);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(number, "0");
  NewInvoice invoice(*app_);
  invoice.ui.giveUp = true;
  EXPECT_EQ(invoice.docs.PrepareDocumentNumber(), shellcmd::kEscape);
  EXPECT_EQ(invoice.ui.waits, 1);
  // The holder stores undisturbed, and the next process takes the counter without a
  // wait: this process holds nothing.
  first->CloseInput();
  first->Wait();
  EXPECT_EQ(first->ExitCode(), 0);
  std::optional<platform::ChildProcess> second = StartNumberHolder(Folder(), &number);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(number, "1");
  second->CloseInput();
  second->Wait();
  EXPECT_EQ(second->ExitCode(), 0);
  EXPECT_EQ(invoice.docs.PrepareDocumentNumber(), shellcmd::kOk);
  EXPECT_EQ(invoice.ui.waits, 1);
  EXPECT_EQ(invoice.host.MainKey(), "2");
}

}  // namespace
