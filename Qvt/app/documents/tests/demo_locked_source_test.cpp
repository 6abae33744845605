// A source that another process holds locked when its follow-up comes: the lock wait is
// given up, the source is skipped with a message and stays as it was, the invoice is
// stored all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/documents/qvt_app_document_host.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/rules/tests/lock_probe.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/booking_rule.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using namespace qvtdocs;

// args: installation folder, head number. Locks the head of "bk", says "locked" and
// holds it until its input ends.
QVT_TEST_CHILD(documents_head_holder) {
  demo::UseInstallation(args.at(0));
  FatalErrorCatcher fatal;
  QVTMask bk(0, nullptr);
  bk.Open("bk", "", false);
  bk.Invalidate();
  *bk.FieldLink("bknr") = args.at(1).c_str();
  // Exit code 2 comes before anything is printed, so the parent never reads "locked" and its
  // assertion stops the test instead of storing against a free head.
  if (bk.Read(1, bk.FieldLink("bknr"), 0) != 0 || bk.LockCurrent() != 0) return 2;
  // The flush of endl matters: output to a pipe is buffered, and the parent would wait for this
  // line while the child waits for its input.
  std::cout << "locked" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

class DemoLockedSource : public apptest::AppTest {
 protected:
  DemoLockedSource() {
    demo::WriteBookingRule(FormFolder());
    doctest::WriteParameters(1, {{"parest", "3"}});
    app_ = doctest::OpenInvoices();
  }
  doctest::AppPtr app_;
  // Counts the lock wait dialogs it gives up; the test expects exactly one for the store.
  rulestest::GiveUpMaskUi lockWaits_;
  rulestest::ModalWindow window_;
};

TEST_F(DemoLockedSource, IsSkippedWithAMessageAndNotRewritten) {
  ASSERT_NE(app_, nullptr);
  doctest::StoreDirect(*app_, "0007", "3", {"A1", "A2"});
  app_->SetBaseWindow(&window_);
  QVTAppDocumentHost host(*app_);
  doctest::RecordingUi ui;
  AppDocuments docs(host, ui);
  ASSERT_EQ(host.ReadHeadLocked("0007"), DocumentHost::HeadRead::kFound);
  docs.SetLockedDocument(app_->Files().MaskAt(1)->GetCurrent());
  docs.SetSourceNumber("0007");
  docs.LoadDocumentLines();
  // Must come before the child starts: while this process holds the head, the child's LockCurrent
  // cannot succeed. The lines are already loaded, so only the store meets the foreign lock.
  host.UnlockHead();
  ASSERT_EQ(docs.PrepareDocumentNumber(), shellcmd::kOk);

  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  std::optional<platform::ChildProcess> holder = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("documents_head_holder", {Folder(), "0007"})), options);
  ASSERT_TRUE(holder.has_value());
  std::string line;
  // Blocks until the child owns the lock, so the store below cannot run ahead of it.
  ASSERT_TRUE(holder->ReadOutputLine(&line));
  ASSERT_EQ(line, "locked");

  EXPECT_EQ(docs.StoreDocument(), shellcmd::kOk);
  EXPECT_EQ(lockWaits_.dialogs, 1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Beleg-Nr.: 0007 ist gesperrt - Teilmengen nicht verbucht");
  // End of input ends the child's read loop. Waiting for its exit makes sure its lock is gone
  // before the head is locked again below.
  holder->CloseInput();
  holder->Wait();
  EXPECT_EQ(holder->ExitCode(), 0);
  EXPECT_TRUE(doctest::HeadStored("0"));
  ASSERT_TRUE(doctest::HeadStored("0007"));
  ASSERT_EQ(host.ReadHeadLocked("0007"), DocumentHost::HeadRead::kFound);
  // Both lines, A1 and A2, are still there.
  EXPECT_EQ(host.ReadLines(false), 2);
  host.UnlockHead();
  // window_ is declared after app_ and so destroyed before it; the application must not keep
  // pointing to it.
  app_->SetBaseWindow(nullptr);
}

}  // namespace
