// The demo's invoice of three lines stored by its record maintenance in a child process
// that is killed (SIGKILL) at each change of its store in turn: locally at every call that
// changes a file (the tables, their journals, the store's commit record and the print),
// through the table server after every change request the server has carried out, and at
// the print. After each kill the next process finds every invoice whole (head and its three
// lines) or absent, every article's stock its start less what the stored invoices booked,
// the counter one past the highest stored number, and no print of an invoice that is not
// stored.
// Two more cases book with a rule whose script opens a table of its own inside the store,
// changes it and closes it, then opens it again and changes it once more before it closes
// it again (a customer record named after the invoice, a second one numbered 500000 past
// it): both records stand exactly for each stored invoice.
// A further case makes each invoice from an order and books it with a rule whose script,
// on the script thread, writes a customer record named after the invoice: the order's
// follow-up deletes the order, so after each kill the order is whole exactly when the
// invoice is absent, and a customer record stands exactly for each stored invoice.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/document_values.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/lines/line_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/table_server_link.h"
#include "Qvtdb/tables/table_server_session.h"
#include "examples/demo_installation/booking_rule.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/files/file.h"
#include "platform/files/file_system_calls.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"
#include "testsupport/table_server_process.h"
#include "testsupport/test_size.h"

namespace storekill {

std::string Trimmed(const char* text) {
  std::string value = text != nullptr ? text : "";
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// The invoice every run keys: article, quantity.
struct Line {
  const char* article;
  int quantity;
};
constexpr Line kLines[] = {{"1001", 8}, {"1002", 8}, {"2001", 1}};
// The articles' stock as the demo writes it.
constexpr int kStartStock[] = {1000, 2000, 20};

// The order the second case makes each invoice from (kind 3, deleted when an invoice is
// made from it: "paaufruf" 3), outside the invoices' numbers.
constexpr const char* kOrder = "900";
// The booking rule's group of that case: at the end of each booking its script writes
// the customer record numbered as the invoice into "KD", a table of its own it keeps open.
const demo::ScriptGroup kCustomerPerInvoice{
    "kunde2", 8,
    "RECORD KDREC { DBFIELD & kdnr; DBFIELD & kdname; DBFIELD & kdort; };\r\n"
    "KDREC KD;\r\n"
    "INT KDH;\r\n"
    "INT KDOFFEN;\r\n"
    "INT kunde2@ONGENERAL() {\r\n"
    "  IF (KDOFFEN == 0) { DBOPEN# KDH, \"KD\", KD; KDOFFEN = 1; }\r\n"
    "  DBCLEAR# KDH;\r\n"
    "  KD.kdnr = STOI(bknr);\r\n"
    "  KD.kdname = \"Rechnung\";\r\n"
    "  DBWRITE# KDH;\r\n"
    "  RETURN 0;\r\n"
    "}\r\n"};

// The booking rule's group of the closing cases: at the end of each booking its script
// opens "KD", writes the customer record numbered as the invoice and closes the table,
// then opens it again, writes the record 500000 past it and closes it once more.
constexpr int kReopenedRecordOffset = 500000;
const demo::ScriptGroup kCustomerOpenedAndClosed{
    "kunde3", 8,
    "RECORD KDREC { DBFIELD & kdnr; DBFIELD & kdname; DBFIELD & kdort; };\r\n"
    "KDREC KD;\r\n"
    "INT KDH;\r\n"
    "INT kunde3@ONGENERAL() {\r\n"
    "  DBOPEN# KDH, \"KD\", KD;\r\n"
    "  DBCLEAR# KDH;\r\n"
    "  KD.kdnr = STOI(bknr);\r\n"
    "  KD.kdname = \"Rechnung\";\r\n"
    "  DBWRITE# KDH;\r\n"
    "  DBCLOSE# KDH;\r\n"
    "  DBOPEN# KDH, \"KD\", KD;\r\n"
    "  DBCLEAR# KDH;\r\n"
    "  KD.kdnr = STOI(bknr) + 500000;\r\n"
    "  KD.kdname = \"Wieder ge\xF6" "ffnet\";\r\n"
    "  DBWRITE# KDH;\r\n"
    "  DBCLOSE# KDH;\r\n"
    "  RETURN 0;\r\n"
    "}\r\n"};

// What a store books besides the invoice, the stock and the counter.
enum class Extra { kNone, kOrder, kClosedTable };

// ---- the child's kill ----

int g_killAt = 0;    // the change at which the child dies; 0: none
int g_changes = 0;   // changes counted since the store began
bool g_armed = false;

// One change of the store has happened (or, for a file call, is about to).
void Changed() {
  if (g_armed && ++g_changes == g_killAt) std::raise(SIGKILL);
}

// Local files: every call that changes a file counts, once the store began. A seam of its
// own also keeps writes from going through mappings, which no call would see.
class KillAtFileChange : public platform::FileSystemCalls {
 public:
  int Open(const char* path, int flags, unsigned mode) override {
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0 && (flags & O_CREAT) != 0) Changed();
    return FileSystemCalls::Open(path, flags, mode);
  }
  std::int64_t WriteAt(int f, const void* src, std::size_t n, std::int64_t offset) override {
    Changed();
    return FileSystemCalls::WriteAt(f, src, n, offset);
  }
  int Truncate(int f, std::int64_t size) override {
    Changed();
    return FileSystemCalls::Truncate(f, size);
  }
  int Allocate(int f, std::int64_t size) override {
    Changed();
    return FileSystemCalls::Allocate(f, size);
  }
  int AllocateBlocks(int f, std::int64_t offset, std::int64_t length, bool keep) override {
    Changed();
    return FileSystemCalls::AllocateBlocks(f, offset, length, keep);
  }
  int Unlink(const char* path) override {
    Changed();
    return FileSystemCalls::Unlink(path);
  }
};

// Through the server: every request that changes a table counts once the server has
// answered it; everything else goes through unchanged.
class KillAfterServedChange final : public TableServerLink {
 public:
  explicit KillAfterServedChange(TableServerLink& link) : link_(link) {}
  void Open(QVTFile& t, const char* name, bool reorg) override { link_.Open(t, name, reorg); }
  void Close(QVTFile& t) override { link_.Close(t); }
  int RemoveFile(QVTFile& t) override { return After(link_.RemoveFile(t)); }
  int RemoveIsamFile(QVTFile& t) override { return After(link_.RemoveIsamFile(t)); }
  int Read(QVTFile& t, int path, const char* key, int n, std::int64_t at, bool orNext, std::int64_t* found) override {
    return link_.Read(t, path, key, n, at, orNext, found);
  }
  int ReadKeyPath(QVTFile& t, int path, std::int64_t* found) override { return link_.ReadKeyPath(t, path, found); }
  int Move(QVTFile& t, int step, std::int64_t* found) override { return link_.Move(t, step, found); }
  int ReadNextWithFilter(QVTFile& t, std::int64_t* found) override { return link_.ReadNextWithFilter(t, found); }
  int ReadValues(QVTFile& t, int key, int count, const SString* values, std::int64_t* found) override {
    return link_.ReadValues(t, key, count, values, found);
  }
  int DRead(QVTFile& t, std::int64_t at, int lock, std::int64_t* found) override {
    return link_.DRead(t, at, lock, found);
  }
  int NextDataRecord(QVTFile& t, std::int64_t* at) override { return link_.NextDataRecord(t, at); }
  std::int64_t Write(QVTFile& t, std::int64_t at) override { return After(link_.Write(t, at)); }
  void DWrite(QVTFile& t, std::int64_t at) override { After((link_.DWrite(t, at), 0)); }
  int Delete(QVTFile& t) override { return After(link_.Delete(t)); }
  int IsUniq(QVTFile& t, const char* key, int n) override { return link_.IsUniq(t, key, n); }
  void ReIndexRecord(QVTFile& t, std::int64_t at) override { After((link_.ReIndexRecord(t, at), 0)); }
  void Clear(QVTFile& t) override { link_.Clear(t); }
  int Lock(QVTFile& t, std::int64_t at) override { return link_.Lock(t, at); }
  void UnLock(QVTFile& t, std::int64_t at) override { link_.UnLock(t, at); }
  void UnLockApplication(QVTFile& t) override { link_.UnLockApplication(t); }
  SString QueryLockOwner(QVTFile& t, std::int64_t at) override { return link_.QueryLockOwner(t, at); }
  SString QueryFileLocks(QVTFile& t, bool all) override { return link_.QueryFileLocks(t, all); }
  void TransOn(QVTFile& t) override { After((link_.TransOn(t), 0)); }
  void TransOff(QVTFile& t) override { After((link_.TransOff(t), 0)); }
  void EndTransactions(const std::vector<QVTFile*>& tables, bool commit) override {
    After((link_.EndTransactions(tables, commit), 0));
  }
  void ClearFreeRecs(QVTFile& t) override { After((link_.ClearFreeRecs(t), 0)); }
  std::int64_t GetFree(QVTFile& t) override { return After(link_.GetFree(t)); }
  void SetFree(QVTFile& t, std::int64_t at) override { After((link_.SetFree(t, at), 0)); }
  void FileInfo(QVTFile& t, QVTFileInfo& info) override { link_.FileInfo(t, info); }
  int GetStatusCounter(QVTFile& t) override { return link_.GetStatusCounter(t); }
  void SetMinMaxKey(QVTFile& t, const QVTDBKey* low, const QVTDBKey* high) override { link_.SetMinMaxKey(t, low, high); }
  void AddFilter(QVTFile& t, const SingleSelection& selection) override { link_.AddFilter(t, selection); }
  void ClearFilter(QVTFile& t) override { link_.ClearFilter(t); }

 private:
  template <typename T>
  T After(T result) {
    Changed();
    return result;
  }
  TableServerLink& link_;
};

// The print: a file "DRUCK<number>.TXT" in the data folder, written through the file layer.
class PrintFile final : public qvtdocs::DocumentForm {
 public:
  explicit PrintFile(std::string path) : path_(std::move(path)) {}
  void PrepareSpool(const CString&, int) override {}
  void BeginHook71() override {}
  void EndHook71() override {}
  void Output(int) override { ++outputs_; }
  bool FitsOnPage(int) override { return true; }
  void Finish(int) override {
    Changed();
    platform::File file;
    platform::OpenOptions options;
    options.write = true;
    options.create = true;
    options.truncate = true;
    const std::string text = "Rechnung, " + std::to_string(outputs_) + " Ausgaben\n";
    if (file.Open(path_, options).ok()) (void)file.WriteAt(0, text.data(), text.size());
    (void)file.Close();
  }
  void EndSpool() override {}
  std::int32_t LineNumber() const override { return line_; }
  void SetLineNumber(std::int32_t line) override { line_ = line; }

 private:
  std::string path_;
  int outputs_ = 0;
  std::int32_t line_ = 0;
};

std::string PrintPath(const std::string& folder, int number) {
  return folder + "/Mandant0/DRUCK" + std::to_string(number) + ".TXT";
}

// ---- what a fresh process finds ----

// Whether the customer record numbered as the invoice is there.
bool CustomerOfInvoice(int number) {
  QVTMask customers(0, nullptr);
  customers.Open("KD", "", false);
  customers.Invalidate();
  *customers.FieldLink("kdnr") = std::to_string(number).c_str();
  return customers.Read(1, customers.FieldLink("kdnr"), 0) == 0;
}

// The lines of the head now in the main mask read into the line buffer: "" when they are
// the invoice's three, else what differs.
std::string CheckLines(QVTApp& app, const std::string& what) {
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  const int count = app.Positions().ReadX(0, 0);
  if (count != 3) return what + " has " + std::to_string(count) + " lines";
  for (int n = 1; n <= 3; ++n) {
    positions->Lines().Read(n);
    if (Trimmed(positions->FieldLink("bpart")->GetData()) != kLines[n - 1].article ||
        std::atoi(Trimmed(positions->FieldLink("bpmenge")->GetData()).c_str()) != kLines[n - 1].quantity)
      return what + " line " + std::to_string(n) + " differs";
  }
  positions->Lines().Clear();
  return "";
}

// "ok <stored invoices>" or what is wrong; in the order case followed by " order" when the
// order is there (whole), " none" when it is not.
std::string CheckStore(const std::string& folder, int first, Extra extra) {
  const bool order = extra == Extra::kOrder;
  doctest::AppPtr app = doctest::OpenInvoices();
  if (app == nullptr) return "the invoices do not open";
  QVTMask* head = app->Files().MaskAt(1);
  int stored = 0;
  int highest = first - 1;
  const int counter = std::stoi(doctest::StoredCounter());
  for (int number = first; number <= counter + 2; ++number) {
    head->clearbuf();
    head->Invalidate();
    *head->FieldLink("bknr") = std::to_string(number).c_str();
    const bool found = head->Read(1, head->FieldLink("bknr"), 0) == 0;
    if (extra != Extra::kNone && CustomerOfInvoice(number) != found)
      return "invoice " + std::to_string(number) + (found ? " without" : " absent with") + " its customer record";
    if (extra == Extra::kClosedTable && CustomerOfInvoice(number + kReopenedRecordOffset) != found)
      return "invoice " + std::to_string(number) + (found ? " without" : " absent with") +
             " the record written after the table was opened again";
    if (!found) {
      if (std::filesystem::exists(PrintPath(folder, number)))
        return "invoice " + std::to_string(number) + " printed but not stored";
      continue;
    }
    ++stored;
    highest = number;
    const std::string lines = CheckLines(*app, "invoice " + std::to_string(number));
    if (!lines.empty()) return lines;
  }
  std::string orderState;
  if (order) {
    head->clearbuf();
    head->Invalidate();
    *head->FieldLink("bknr") = kOrder;
    const bool there = head->Read(1, head->FieldLink("bknr"), 0) == 0;
    if (there) {
      const std::string lines = CheckLines(*app, "the order");
      if (!lines.empty()) return lines;
    }
    orderState = there ? " order" : " none";
  }
  if (counter != highest + 1)
    return "counter " + std::to_string(counter) + " after highest invoice " + std::to_string(highest);
  QVTMask articles(0, nullptr);
  articles.Open("AR", "", false);
  for (int i = 0; i < 3; ++i) {
    articles.Invalidate();
    *articles.FieldLink("arnr") = kLines[i].article;
    if (articles.Read(1, articles.FieldLink("arnr"), 0) != 0) return std::string("article ") + kLines[i].article + " missing";
    const std::string stock = Trimmed(articles.FieldLink("arbestand")->GetData());
    const int expected = kStartStock[i] - stored * kLines[i].quantity;
    if (stock != std::to_string(expected))
      return std::string("article ") + kLines[i].article + " stock " + stock + ", booked for " +
             std::to_string(stored) + " invoices: " + std::to_string(expected);
  }
  return "ok " + std::to_string(stored) + orderState;
}

// The order of the invoice's lines, stored as it is, without booking.
void StoreOrder() {
  doctest::AppPtr app = doctest::OpenInvoices();
  QVTMask* head = app->Files().MaskAt(1);
  QVTMask* positions = app->Files().RoleMask(kRolePositions);
  head->clearbuf();
  head->Invalidate();
  *head->FieldLink("bknr") = kOrder;
  *head->FieldLink("bkart") = "3";
  *head->FieldLink("bkname") = "Auftrag";
  positions->Lines().Clear();
  std::int32_t n = 0;
  for (const Line& line : kLines) {
    positions->clearbuf();
    positions->SetRecType(0);
    *positions->FieldLink("bpart") = line.article;
    *positions->FieldLink("bpmenge") = std::to_string(line.quantity).c_str();
    positions->Lines().Write(++n);
  }
  positions->Lines().SetCount(n);
  app->Positions().WriteX(n);
  head->Write();
  head->UnLockCurrent();
}

struct InvoiceVerwReleaser {
  void operator()(QVTVerw* verw) const {
    verw->CloseAll();
    verw->Uses().Release();
  }
};

class QuietLineWindow final : public PosLineWindow {
 public:
  void Activate() override {}
  void Deactivate() override {}
};

// args: installation folder, server port ("0": local files), the change to die at ("0": none,
// "-1": only the check), the first invoice number, the case (Extra as a number). Prints what it
// finds ("ok N" or the fault), keys the invoice in the record maintenance (in the order
// case: calls the order up, storing it first when it is not there) and stores it with OK;
// ends 0 when it stored, 3 when the check failed, 4 when keying failed.
QVT_TEST_CHILD(invoice_store_killed) {
  const std::string folder = args.at(0);
  const int port = std::stoi(args.at(1));
  g_killAt = std::stoi(args.at(2));
  const int first = std::stoi(args.at(3));
  const auto extra = static_cast<Extra>(std::stoi(args.at(4)));
  const bool order = extra == Extra::kOrder;
  demo::UseInstallation(folder);
  std::strcpy(g_levelgroup, "9999999999");
  SetTableCache(0);
  static KillAtFileChange fileCalls;
  if (port == 0) platform::InstallFileSystemCalls(&fileCalls);
  FatalErrorCatcher fatal;
  ScriptedMessageBoxes boxes;
  apptest::FakeShell shell;
  std::unique_ptr<KillAfterServedChange> link;
  if (port != 0) {
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelMain, "");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, "Mandant0\\");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelForm, "Formular\\");
    qvtdb::SetTableServerSecret(testsupport::TableServerProcess::kSecret);
    TBLServConnect("127.0.0.1", std::to_string(port).c_str());
    TableServerLink* served = SetTableServerLink(nullptr);
    link = std::make_unique<KillAfterServedChange>(*served);
    SetTableServerLink(link.get());
  }
  const std::string found = CheckStore(folder, first, extra);
  std::cout << found << std::endl;
  if (found.rfind("ok", 0) != 0) return 3;
  if (g_killAt < 0) return 0;
  if (order && found.ends_with(" none")) StoreOrder();

  doctest::RecordingUi ui;
  qvtdocs::SetDocumentUi(&ui);
  SetPosLineWindowOpener([](LineWindowContext&, const PosLineLayout&, std::shared_ptr<PosLineView>) {
    return std::unique_ptr<PosLineWindow>(new QuietLineWindow);
  });
  qvtdocs::SetDocumentFormMaker([folder](QVTApp& app, const qvtdocs::FormRequest&) {
    const int number = std::stoi(Trimmed(app.Files().MaskAt(1)->FieldLink("bknr")->GetData()));
    return std::unique_ptr<qvtdocs::DocumentForm>(new PrintFile(PrintPath(folder, number)));
  });
  std::unique_ptr<QVTVerw, InvoiceVerwReleaser> verw(
      new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
  verw->Create(9, false);
  if (!verw->OpenApp("BK", false)) return 4;
  verw->Pages().Build();
  verw->OnOpenWindow(nullptr, false);
  qvtdocs::DocumentsOf(*verw);
  verw->SetMode(QVTBaseApp::kModeDocument);
  verw->RestartEntry(verwkind::kDocuments, 1);
  auto command = [&](int c) { verw->OnFunctionKey(0, c); };
  auto enter = [&](const std::string& text) {
    verw->Lines().TakeLineText(text.c_str());
    command(shellcmd::kEnter);
  };
  if (order) {
    // The order called up by its number: its lines are the invoice's.
    *verw->Files().MaskAt(1)->FieldLink("bknr") = kOrder;
    command(shellcmd::kEnter);
    command(shellcmd::kChange);
    command(shellcmd::kLines);
    if (verw->State().Mode() != verwmode::kLines || verw->Files().MaskAt(1) == nullptr) return 4;
  } else {
    command(shellcmd::kChange);
    command(shellcmd::kLines);
  }
  for (const Line& line : order ? std::span<const Line>() : std::span<const Line>(kLines)) {
    enter(line.article);
    command(shellcmd::kEnter);  // the name as the article gave it
    enter(std::to_string(line.quantity));
    command(shellcmd::kEnter);  // the price
    command(shellcmd::kEnter);  // the tax key
    command(shellcmd::kEnter);  // the amount
    if (verw->State().Mode() != verwmode::kLines) return 4;
  }
  command(shellcmd::kOk);  // the lines are done
  if (verw->State().Mode() != verwmode::kDocumentClose) return 4;
  g_armed = true;
  command(shellcmd::kOk);  // stored, booked and printed
  g_armed = false;
  if (verw->State().Mode() != verwmode::kKeyEntry || !ui.warnings.empty()) return 4;
  std::cout << "stored after " << g_changes << " changes" << std::endl;
  return 0;
}

class DemoStoreKill : public apptest::AppTest, public ::testing::WithParamInterface<tabletest::TableMode> {
 protected:
  void SetUp() override {
    doctest::StartTableMode(mode_, GetParam(), Folder());
    demo::WriteDemoRecords(Folder());
    first_ = std::stoi(doctest::StoredCounter());
  }
  void TearDown() override { mode_.reset(); }

  // Runs the child; answers what it found at its start. *died: it was killed.
  std::string RunChild(int killAt, bool* died, int* exitCode) {
    platform::ProcessOptions options;
    options.pipe_output = true;
    const int port = mode_->IsServer() ? mode_->Server()->Port() : 0;
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
        testsupport::TiedToThisProcess(testsupport::ChildArgv(
            "invoice_store_killed",
            {Folder(), std::to_string(port), std::to_string(killAt), std::to_string(first_),
             std::to_string(static_cast<int>(extra_))})),
        options);
    if (!child) return "not started";
    std::string found;
    if (!child->ReadOutputLine(&found)) found = "no answer";
    std::string line;
    while (child->ReadOutputLine(&line)) last_ = line;
    *died = child->Wait() == platform::WaitResult::kSignalled && child->ExitCode() == 128 + SIGKILL;
    *exitCode = child->ExitCode();
    return found;
  }

  // The store is killed at each change in turn, and a fresh process checks after each.
  void KillAtEachChange();

  std::optional<tabletest::TableModeSession> mode_;
  int first_ = 0;
  Extra extra_ = Extra::kNone;
  std::string last_;  // the child's last line
};

INSTANTIATE_TEST_SUITE_P(Tables, DemoStoreKill,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

void DemoStoreKill::KillAtEachChange() {
  int kills = 0;
  int stored = 0;
  {
    bool died = false;
    int exitCode = 0;
    RunChild(0, &died, &exitCode);
    ASSERT_FALSE(died);
    ASSERT_EQ(exitCode, 0);
    stored = 1;
  }
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE("killed at change " + std::to_string(killAt));
    bool died = false;
    int exitCode = 0;
    const std::string found = RunChild(killAt, &died, &exitCode);
    ASSERT_EQ(found.rfind("ok ", 0), 0u) << found;
    const int before = std::stoi(found.substr(3));
    EXPECT_TRUE(before == stored || before == stored + 1) << found;
    // The order went with the store that made its invoice, and only with it (the first
    // child finds what the store before the kills left: its invoice made, its order gone).
    if (extra_ == Extra::kOrder) {
      EXPECT_EQ(found.ends_with(" none"), before == stored + 1 || killAt == 1) << found;
    }
    stored = before;
    if (!died) {
      ASSERT_EQ(exitCode, 0);
      break;
    }
    ++kills;
    ASSERT_LT(killAt, 1000);
  }
  // Killed at every change at least once, and the store of a fresh process goes through
  // after all of them.
  EXPECT_GT(kills, 5);
  bool died = false;
  int exitCode = 0;
  const std::string found = RunChild(-1, &died, &exitCode);
  EXPECT_EQ(found, "ok " + std::to_string(stored + 1) + (extra_ == Extra::kOrder ? " none" : ""));
  EXPECT_FALSE(died);
}

// Under a sanitizer every killed child costs seconds, and this case's changes are all
// killed in the two below as well: each of them keys and stores the same invoice with
// the same head, lines, counter, stock bookings and print (the closing case with held
// tables in its commit record, the order case without), only with a table of the script
// beside it. So the sanitizer run keeps those two and leaves this one to the other builds.
TEST_P(DemoStoreKill, AKilledStoreLeavesTheInvoiceWholeOrAbsentAndTheStockAndCounterTrue) {
  if (testsupport::kUnderSanitizer) {
    GTEST_SKIP() << "under a sanitizer the order and closing cases kill at each of these changes";
  }
  KillAtEachChange();
}

// The order's follow-up and the script's table join the invoice's store.
TEST_P(DemoStoreKill, AKilledStoreFromAnOrderLeavesTheOrderAndTheScriptsTableToMatch) {
  demo::WriteBookingRule(FormFolder(), kCustomerPerInvoice);
  doctest::WriteParameters(1, {{"paaufruf", "3"}});
  extra_ = Extra::kOrder;
  KillAtEachChange();
}

// A table the booking's script opens, changes and closes inside the store, twice, commits
// with the store or is taken back with it.
TEST_P(DemoStoreKill, AKilledStoreTakesATableTheScriptClosedInsideItWithIt) {
  demo::WriteBookingRule(FormFolder(), kCustomerOpenedAndClosed);
  extra_ = Extra::kClosedTable;
  KillAtEachChange();
}

}  // namespace storekill
