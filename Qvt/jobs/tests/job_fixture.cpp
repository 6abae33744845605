// The recording job host, the fake printers and the fixture of the job tests.
#include "Qvt/jobs/tests/job_fixture.h"

#include <algorithm>
#include <filesystem>

namespace jobtest {

namespace {

// Writes straight into a Document owned by the port, by reference, so the port must outlive the
// job. The record stays readable after the job is gone.
class FakeJob final : public RawPrintJob {
 public:
  FakeJob(FakePrinterPort::Document& document, std::size_t limit) : document_(document), limit_(limit) {}
  std::size_t Write(const char* data, std::size_t size) override {
    // A limit of 0 means no cap. With a limit of 100, a 4096-byte write keeps and reports 100,
    // which the sender sees as a short write.
    const std::size_t taken = limit_ != 0 ? std::min(size, limit_) : size;
    document_.bytes.append(data, taken);
    // Notes the size offered, not the size taken: the capped write above adds 4096 here but only
    // 100 bytes to the document.
    document_.writes.push_back(size);
    return taken;
  }
  bool Finish() override { return document_.finished = true; }
  void Cancel() override { document_.cancelled = true; }

 private:
  FakePrinterPort::Document& document_;
  std::size_t limit_;
};

}  // namespace

bool FakePrinterPort::HasPrinter(const std::string& printer) {
  return std::find(printers.begin(), printers.end(), printer) != printers.end();
}

std::unique_ptr<RawPrintJob> FakePrinterPort::StartDocument(const std::string& printer, const std::string& name) {
  // An unknown printer leaves no document behind, so the size of documents counts only the jobs
  // that really started.
  if (!HasPrinter(printer)) return nullptr;
  documents.push_back(Document{printer, name, {}, {}, false, false});
  return std::make_unique<FakeJob>(documents.back(), takeLimit);
}

void JobTest::SetUp() {
  ASSERT_TRUE(app_.SelectMandant("0"));
  ASSERT_EQ(app_.ApplyUserRecord("ute"), 0);
  app_.SetServices(&services_);
  std::filesystem::create_directories(UserFolder());
}

AppRecord JobTest::Entry(int job, int subJob, const char* program, const char* form) {
  AppRecord entry;
  entry.job = job;
  entry.subJob = subJob;
  entry.appName = "KUNDEN";
  entry.fileName = "KUNDEN.DB";
  entry.name = "Kunden";
  entry.program = program;
  entry.form = form;
  entry.group = "1";
  entry.level = 2;
  return entry;
}

}  // namespace jobtest
