// A form document stored as ".fr", loaded by absolute path and printed through QVTForm to
// a PDF, read back with pdftotext; the loader's errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Qvt/print/forms/print_group_layout.h"
#include "Qvt/print/forms/job_form.h"
#include "Qvt/print/forms/print_record_form.h"
#include "Qvt/print/tests/print_test_support.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/tests/script_image.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"

namespace qvtprint::forms_test {
namespace {

namespace fs = std::filesystem;
using testing_support::Shell;

// A band whose upper edge is at edge (y up) and that reaches down height units.
std::unique_ptr<CPrintGroup> Band(PrintGroupID kind, const char* symbol, int edge, int height, int order,
                                  std::uint32_t groupFlags, const char* text) {
  auto group = std::make_unique<CPrintGroup>();
  group->SetID(kind);
  group->SetSymbol(symbol);
  // The y axis points up, so the lower edge is the smaller number: edge -400 and height 400 give
  // -800 to -400.
  group->Frame().SetRect({0, edge - height, 6000, edge});
  group->SetOrder(order);
  group->SetGroupFlags(groupFlags);
  auto item = std::make_unique<CPrintText>();
  item->SetSymbol((std::string(symbol) + "t").c_str());
  item->SetText(text);
  // The text lies 100 to 300 units below the upper edge and so stays inside the bands of 400 used
  // here.
  item->Frame().SetRect({200, edge - 300, 3000, edge - 100});
  group->AddItem(std::move(item));
  return group;
}

// script: the compiled program of the form (empty: none).
void StoreForm(const fs::path& path, const std::string& script = {}) {
  QVTPrintDoc doc;
  doc.SetDesignerDocument(true);
  doc.SetShortName("bk");
  // Set even without a script, because initialising an uncompiled document fails when the form is
  // loaded.
  doc.Compilation().SetCompiled(true);
  // The hook names a function of the script, so it is added only together with the image.
  if (!script.empty()) {
    doc.Compilation().SetImage(appltest::CompileScript(script));
    doc.Hooks().AddHook(DurvoHook(kHookBeforeFormPrint, "bk@BeforeFormPrint"));
  }
  // The foot's edge at -400 is where this band of 400 ends, so the two join without a gap.
  doc.AddGroup(Band(kGroupPositions, "zzpos", 0, 400, 1, flags::AutoReset, "Posten"));
  doc.AddGroup(Band(static_cast<PrintGroupID>(kGroupFoot), "zzfuss", -400, 400, 2,
                    flags::EndPage | flags::EndPrint, "Summe"));
  doc.FixUpLoaded();
  QVTMemFile file;
  {
    // The inner block ends the store before the file's bytes are read below.
    persistent_QVTMemFile store(file);
    doc.serialize(store, persistent::storing);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.Data()), file.Size());
}

// Gives each test a form folder holding the plain form without a script, and a user folder for the
// output.
class PrintGroupLayoutTest : public testing_support::PrintFolderTest {
 protected:
  PrintGroupLayoutTest() : PrintFolderTest("qvt_forms_") {}
  void SetUp() override {
    // Comes first, since the folders below are made inside the base's dir_.
    PrintFolderTest::SetUp();
    fs::create_directories(dir_ / "Formular");
    fs::create_directories(dir_ / "user");
    StoreForm(dir_ / "Formular" / "BK.FR");
  }
};

TEST_F(PrintGroupLayoutTest, AStoredFormPrintsItsGroupsToPdf) {
  if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
  auto form = LoadFormDocument((dir_ / "Formular").string(), "BK.FR", nullptr, "");
  FormServices services;
  services.userFolder = (dir_ / "user").string();
  services.mainFolder = dir_.string();
  const fs::path pdf = dir_ / "user" / "bk.pdf";
  {
    QVTForm output("BK.FR", "Beleg", "", form->ForForm(), pdf.string(), 0, services);
    // 40 bands of 400 thousandths of an inch make 16 inches, too much for one page, so the output
    // has to break.
    for (int i = 0; i < 40; ++i) output.OnOutput(kOutputData);
    output.Finish();
  }
  const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  const std::string one = Shell("pdftotext -layout -f 1 -l 1 '" + pdf.string() + "' -");
  const std::string two = Shell("pdftotext -layout -f 2 -l 2 '" + pdf.string() + "' -");
  const auto count = [](const std::string& text) {
    std::size_t n = 0;
    // The search goes on one character after each match; starting at the match itself would find
    // it again forever.
    for (auto at = text.find("Posten"); at != std::string::npos; at = text.find("Posten", at + 1)) ++n;
    return n;
  };
  // Added up over both pages, so the test does not depend on where the break falls, only on no
  // position being lost or printed twice.
  EXPECT_EQ(count(one) + count(two), 40u) << one << two;
  // The foot carries both EndPage and EndPrint, so it must show on the broken page as well as on
  // the last one.
  EXPECT_NE(one.find("Summe"), std::string::npos) << one;
  EXPECT_NE(two.find("Summe"), std::string::npos) << two;
  // The text stands upright: pdftotext reads it left to right.
  EXPECT_EQ(one.find("netsoP"), std::string::npos);
}

// The application list names "bk.fr" where the designer saved "BK.FR": the form was not
// found on a file system that keeps letter case.
TEST_F(PrintGroupLayoutTest, AFormIsFoundWhateverTheCaseOfItsName) {
  for (const char* name : {"bk.fr", "Bk.Fr", "BK.FR"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(LoadFormDocument((dir_ / "Formular").string(), name, nullptr, ""), nullptr);
    // Here the folder's case differs as well, so the lookup has to correct the whole path and not
    // just the file name.
    EXPECT_NE(LoadFormDocument((dir_ / "formular").string(), name, nullptr, ""), nullptr);
  }
  // Another extension is not a difference of case and must still fail.
  EXPECT_THROW((void)LoadFormDocument((dir_ / "Formular").string(), "bk.fx", nullptr, ""), QVTFormError);
}

TEST_F(PrintGroupLayoutTest, TheCompiledFormConditionAndHook71Run) {
  // The two functions answer different numbers, 0 and 5, so a mix-up between condition and hook
  // would show.
  StoreForm(dir_ / "Formular" / "BED.FR",
            "INT QVTForm@CONDITION() { RETURN 0; }\r\n"
            "INT bk@BeforeFormPrint() { RETURN 5; }\r\n");
  auto form = LoadFormDocument((dir_ / "Formular").string(), "BED.FR", nullptr, "");
  // The hook runs although no mask is given, and its result comes back unchanged.
  EXPECT_EQ(form->BeginHook71(nullptr), 5);
  // Without a mask there are no lines to give back, so this call does nothing.
  form->EndHook71(nullptr);
  FormServices services;
  services.userFolder = (dir_ / "user").string();
  const fs::path pdf = dir_ / "user" / "bed.pdf";
  QVTForm output("BED.FR", "Bedingt", "", form->ForForm(), pdf.string(), 0, services);
  EXPECT_EQ(output.EvaluateCondition(), 0);
  for (int i = 0; i < 3; ++i) output.OnOutput(kOutputData);
  output.Finish();
  // With a condition of 0 the output never begins: neither the three requests nor Finish leave a
  // file behind.
  EXPECT_FALSE(output.Started());
  EXPECT_FALSE(fs::exists(pdf));
}

// Covers a missing file, a name that climbs out of the folder, an absolute path and a file with
// unreadable content. The first three share one message, which repeats the name as it was given.
TEST_F(PrintGroupLayoutTest, LoadingFailsClearlyAndStaysInTheFormFolder) {
  const std::string folder = (dir_ / "Formular").string();
  const struct { const char* name; const char* message; } cases[] = {
      {"FEHLT.FR", "Fehler beim Laden des Formulars FEHLT.FR"},
      {"../user/X.FR", "Fehler beim Laden des Formulars ../user/X.FR"},
      {"/etc/passwd", "Fehler beim Laden des Formulars /etc/passwd"},
  };
  for (const auto& c : cases) {
    try {
      (void)LoadFormDocument(folder, c.name, nullptr, "");
      // Reached only when the loader did not throw.
      ADD_FAILURE() << c.name;
    } catch (const QVTFormError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // This file can be opened, so the error arises while the document is deserialised and must still
  // arrive as a QVTFormError.
  std::ofstream(dir_ / "Formular" / "KAPUTT.FR", std::ios::binary) << "QVTPrintDoc kaputt";
  EXPECT_THROW((void)LoadFormDocument(folder, "KAPUTT.FR", nullptr, ""), QVTFormError);
}

}  // namespace
}  // namespace qvtprint::forms_test

namespace qvtprint::forms_test {
namespace {

// Stands in for the application: it answers from its public fields and records what
// PrintRecordForm asked for, so a test can check the steps and also those that were not reached.
class FakeRecordHost : public RecordFormHost {
 public:
  const AppRecord* FindJobBySubJob(int subJob) override {
    askedSubJob = subJob;
    return haveJob ? &job : nullptr;
  }
  void SetFormNames(const std::string& formName, const std::string& formTemplate) override {
    names = formName + "|" + formTemplate;
  }
  int RunHook(int hook) override {
    hooks.push_back(hook);
    return hookResult;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::unique_ptr<QVTForm> MakeForm(const AppRecord& made) override {
    madeFor = made.name;
    // Kept in a member because the returned form points into the document's groups; a local would
    // be gone before the output starts.
    loaded = LoadFormDocument(formFolder, made.program, nullptr, "");
    FormServices services;
    services.userFolder = userFolder;
    services.mainFolder = userFolder;
    return std::make_unique<QVTForm>(made.program, made.name, made.form, loaded->ForForm(), pdf, 0, services);
  }

  // Handed out by address, so it must outlive the call that uses it.
  AppRecord job;
  bool haveJob = true;
  // -1 stands for a hook that does not exist and lets the print go on.
  int hookResult = -1;
  int askedSubJob = 0;
  std::string names, madeFor, formFolder, userFolder, pdf;
  std::vector<int> hooks;
  std::vector<std::string> messages;
  std::unique_ptr<LoadedForm> loaded;
};

class PrintRecordFormTest : public PrintGroupLayoutTest {
 protected:
  void SetUp() override {
    // Comes first: it creates dir_ and stores the BK.FR that the job names.
    PrintGroupLayoutTest::SetUp();
    host_.job.name = "Beleg drucken";
    host_.job.program = "BK.FR";
    host_.job.form = "STANDARD";
    host_.formFolder = (dir_ / "Formular").string();
    host_.userFolder = (dir_ / "user").string();
    // Inside the user folder, since making the form fails for an output file outside it.
    host_.pdf = (dir_ / "user" / "stamm.pdf").string();
  }
  FakeRecordHost host_;
};

TEST_F(PrintRecordFormTest, TheJobOfSubJob33PrintsTheRecord) {
  // The null job makes the function look one up by sub-job.
  EXPECT_EQ(PrintRecordForm(host_, nullptr), 1);
  EXPECT_EQ(host_.askedSubJob, kSubJobPrintRecord);
  // The form name comes from the job's program field and the template from its form field.
  EXPECT_EQ(host_.names, "BK.FR|STANDARD");
  EXPECT_EQ(host_.hooks, std::vector<int>{kHookOnPrintStamm});
  EXPECT_EQ(host_.madeFor, "Beleg drucken");
  EXPECT_TRUE(host_.messages.empty());
  // A SCREENPAGE request prints no position group; the foot closes the one page.
  EXPECT_TRUE(fs::exists(host_.pdf));
}

// Walks through three early ends in the order of the code; the messages pile up in the host, so
// each step checks the count as well as the text.
TEST_F(PrintRecordFormTest, NoJobAHookThatAnswersOrABrokenFormPrintNothing) {
  host_.haveJob = false;
  EXPECT_EQ(PrintRecordForm(host_, nullptr), 0);
  // Without a job the hook is not even asked.
  EXPECT_TRUE(host_.hooks.empty());

  host_.hookResult = 0;
  // haveJob is still false, so this also shows that a given job is used without a lookup.
  EXPECT_EQ(PrintRecordForm(host_, &host_.job), 0);
  // One message in all: the missing job before it ended silently.
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], "Kein Formular f\xFCr diese Funktion vorhanden");
  // Still empty, so MakeForm was not called after the hook answered.
  EXPECT_TRUE(host_.madeFor.empty());

  host_.hookResult = -1;
  host_.job.program = "FEHLT.FR";
  EXPECT_EQ(PrintRecordForm(host_, &host_.job), 0);
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_EQ(host_.messages[1], "Fehler beim Laden des Formulars FEHLT.FR");
}

// The same kind of mistake, a bad output path, gives 1 or 0 depending on whether it shows during
// the output or already while the form is made.
TEST_F(PrintRecordFormTest, AnOutputErrorIsShownAndStillCountsAsPrinted) {
  host_.pdf = (dir_ / "user" / "fehlt" / "stamm.pdf").string();  // a folder that is not there
  // The form can be made here; opening the file fails later, so the message comes with a result of
  // 1.
  EXPECT_EQ(PrintRecordForm(host_, &host_.job), 1);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].find("nicht ansprechen !"), std::string::npos) << host_.messages[0];

  host_.pdf = (dir_ / "nicht-im-benutzerordner.pdf").string();
  EXPECT_EQ(PrintRecordForm(host_, &host_.job), 0);  // refused when the form is made
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_NE(host_.messages[1].find("Ausgabedatei"), std::string::npos);
}

}  // namespace
}  // namespace qvtprint::forms_test

namespace qvtprint::forms_test {
namespace {

TEST_F(PrintGroupLayoutTest, AJobsFormWithAHeadFormFromTheSameFolder) {
  if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
  const std::string folder = (dir_ / "Formular").string();
  EXPECT_TRUE(FormFileExists(folder, "BK.FR"));
  EXPECT_FALSE(FormFileExists(folder, "FEHLT.FR"));
  // Normalises to the form folder itself, which exists but is no regular file.
  EXPECT_FALSE(FormFileExists(folder, "../Formular/BK.FR/.."));
  EXPECT_FALSE(FormFileExists(folder, "/etc/passwd"));
  AppRecord job;
  job.program = "BK.FR";
  job.name = "Beleg";
  job.form = "BELEG";
  FormServices services;
  services.userFolder = (dir_ / "user").string();
  std::string asked;
  // Supplying this keeps the test away from the "FO" table. loadHeadForm stays empty, so JobForm
  // loads the head form from the folder itself.
  services.readParameters = [&](const std::string& name, FormParameters* p) {
    asked = name;
    // A bare name; the finished file is expected in the user folder below.
    p->outputFile = "job.pdf";
    p->headForm = "BK.FR";  // the same form as its own letterhead: its groups on each page
    return true;
  };
  {
    JobForm form(job, nullptr, "", folder, services, 0);
    for (int i = 0; i < 5; ++i) form.Form().OnOutput(kOutputData);
    form.Form().Finish();
  }
  // The job's form field, not its program or name, chooses the parameter record.
  EXPECT_EQ(asked, "BELEG");
  const std::string text = Shell("pdftotext -layout '" + (dir_ / "user" / "job.pdf").string() + "' -");
  EXPECT_NE(text.find("Posten"), std::string::npos) << text;
}

}  // namespace
}  // namespace qvtprint::forms_test

#ifdef QVT_HAVE_DEMO_FORMS
#include "examples/demo_installation/form_layouts.h"

namespace qvtprint::forms_test {
namespace {

TEST_F(PrintGroupLayoutTest, TheDemosDocumentFormPrintsToPdf) {
  if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
  const std::string folder = (dir_ / "Formular").string();
  // Writes into the fixture's form folder; the texts checked below do not occur in the fixture's
  // own BK.FR.
  demo::WriteDocumentForms(folder);
  auto form = LoadFormDocument(folder, "BK.FR", nullptr, "");
  FormServices services;
  services.userFolder = (dir_ / "user").string();
  const fs::path pdf = dir_ / "user" / "demo.pdf";
  {
    QVTForm output("BK.FR", "Beleg", "", form->ForForm(), pdf.string(), 0, services);
    // A screen page is requested before the data, so both kinds of output pass through one form.
    output.OnOutput(kOutputScreenPage);
    for (int i = 0; i < 3; ++i) output.OnOutput(kOutputData);
    output.Finish();
    // Still true after Finish, in contrast to the form whose condition was 0.
    EXPECT_TRUE(output.Started());
  }
  const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
  // Only the presence of a page count is checked, so the demo's layout may change its length.
  EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
  const std::string text = Shell("pdftotext -layout '" + pdf.string() + "' -");
  // Without an application the data items stay empty; the form's own texts print.
  EXPECT_NE(text.find("Rechnung"), std::string::npos) << text;
  EXPECT_NE(text.find("Gesamtbetrag"), std::string::npos) << text;
}

}  // namespace
}  // namespace qvtprint::forms_test
#endif
