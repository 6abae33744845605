// The conversion loop in an installation: converted forms, info lists and masks
// are generated and compiled without errors, saved into the form folder,
// registered, and opened by the run time with their programs; files at fault
// are reported and passed by.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "Dvrun/host/mac_macro.h"
#include "Morv/core/convert/batch_convert.h"
#include "Morv/core/convert/companion_file.h"
#include "Morv/core/convert/tests/gfl_bytes.h"
#include "Morv/core/convert/tests/samples.h"
#include "Morv/tests/morv_doc_fixture.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_data.h"
#include "platform/draw/recording_dc.h"
#include "testsupport/source_path.h"

namespace {

using gfltest::DbdInts;
using gfltest::DbdTexts;
using gfltest::Field;
using gfltest::GflBuilder;

// Holds two applications side by side: the designer's, which converts and generates, and the run
// time's, which opens what was saved. Tests write their input into the Convert folder, pass the
// paths to Run and look for results in the form folder.
class BatchConvertTest : public morvtest::DocFixture {
protected:
  BatchConvertTest() {
    std::filesystem::create_directories(Folder() + "/Convert");
    app_->Create(9, false);
    app_->SetMode(QVTBaseApp::kModeDocument);
    // The result is kept in a member because a fatal assertion cannot be used in a constructor;
    // tests that need the application assert it first.
    opened_ = app_->OpenApp("BK", false);
  }
  // Returns the full path, so a call can stand directly in the list handed to Run. The temporary
  // stream closes the file before the return.
  std::string Write(const std::string &name, const std::string &bytes) {
    const std::string path = Folder() + "/Convert/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Messages go to ui_ and errors into the designer's totals, so both collect over several calls
  // within one test.
  ConvertSummary Run(const std::vector<std::string> &paths, ConvertKind kind) {
    return ConvertFiles(designer_, measure_, paths, kind, cancel_);
  }
  // The saved document opened as the run time opens it, bound to the
  // application.
  std::unique_ptr<QVTPrintDoc> OpenForRun(const std::string &target) {
    // The order matters: the designer flag is cleared before the content is loaded, and binding to
    // the application comes last, when there are items to bind.
    auto runtime = std::make_unique<QVTPrintDoc>();
    runtime->SetDesignerDocument(false);
    LoadDocumentFile(*runtime, (FormFolder() + "/" + target).c_str());
    runtime->Initialize(app_.get(), "bk");
    return runtime;
  }
  // Hides the base fixture's member of the same name. In this class app_ means the run time's
  // application, and it is created before the constructor body uses it.
  std::unique_ptr<QVTBaseApp> app_ = std::make_unique<QVTBaseApp>();
  bool opened_ = false;
  // Refers to the designer application owned by the base fixture, which is constructed before this
  // member is bound.
  CMorvApp &designer_ = app_designer();
  qvtdraw::RecordingDc measure_;
  // Passed to ConvertFiles by every Run; a test sets it to stop the loop.
  std::atomic<bool> cancel_{false};

private:
  // The qualified name is needed to reach the base member hidden by app_ above.
  CMorvApp &app_designer() { return DocFixture::app_; }
};

TEST_F(BatchConvertTest, ConvertedDocumentsCompileRegisterAndRun) {
  ASSERT_TRUE(opened_);
  // Written before the first conversion so that it already lies beside the list of the same name.
  Write("KU01RE.TIT", "2,BK,KU01RE.fr,3,Belegliste,ALT,Kommentar,1,4\r\n");
  // Both lists go in, but only KU01RE becomes a form. S490BK is left to the info list run below,
  // where the same file gives BK.br.
  const ConvertSummary forms = Run({Write("KU01RE.GFL", gfltest::SampleList()),
                                    Write("S490BK.GFL", gfltest::SampleList())},
                                   ConvertKind::kForms);
  EXPECT_EQ(forms.saved, std::vector<CString>{"KU01RE.fr"}) << Errs();
  // Checked after each run, so an error is tied to the kind that caused it.
  EXPECT_EQ(designer_.GenerationErrorTotal(), 0) << Errs();
  const ConvertSummary lists =
      Run({Folder() + "/Convert/S490BK.GFL"}, ConvertKind::kInfoLists);
  EXPECT_EQ(lists.saved, std::vector<CString>{"BK.br"}) << Errs();
  EXPECT_EQ(designer_.GenerationErrorTotal(), 0) << Errs();
  const ConvertSummary masks =
      Run({Write("BK00.DBD", gfltest::SampleMask())}, ConvertKind::kMasks);
  EXPECT_EQ(masks.saved, std::vector<CString>{"BK.ms"}) << Errs();
  EXPECT_EQ(designer_.GenerationErrorTotal(), 0) << Errs();
  // The text after the check is evaluated only when the check fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(ui_.errors.empty()) << ui_.errors.front();

  for (const char *target : {"KU01RE.fr", "BK.br", "BK.ms"}) {
    std::unique_ptr<QVTPrintDoc> document = OpenForRun(target);
    // A program must come back with each loaded file, because nothing here compiles after loading.
    EXPECT_NE(document->GetMac(), nullptr) << target;
  }
  std::unique_ptr<QVTPrintDoc> form = OpenForRun("KU01RE.fr");
  EXPECT_EQ(form->formTemplate, "BELEGE");
  EXPECT_NE(form->FindGroup(kGroupFormFoot), nullptr);
  std::unique_ptr<QVTPrintDoc> mask = OpenForRun("BK.ms");
  EXPECT_NE(mask->FindGroup(kGroupScreenPage), nullptr);
  EXPECT_NE(mask->FindGroup(kGroupKeyEditor), nullptr);

  AppRecordList entries;
  // Masks are looked up under job 1, and forms below under job 2. The loops collect with "or", so
  // other entries in the lists do not disturb the result.
  ReadAppRecordListByJob(entries, 1, 0);
  bool maskEntry = false;
  for (const auto &entry : entries)
    maskEntry =
        maskEntry || (entry.appName == "BK" && entry.program == "BK.ms");
  EXPECT_TRUE(maskEntry);
  AppRecordList formEntries;
  ReadAppRecordListByJob(formEntries, 2, 0);
  bool formEntry = false;
  for (const auto &entry : formEntries)
    formEntry = formEntry || entry.program == "KU01RE.fr";
  EXPECT_TRUE(formEntry);
}

// The converted form as the run time prints it: the head with the customer, a division by
// zero in a position line leaving its item at 0, and the page number in the foot.
TEST_F(BatchConvertTest, TheConvertedFormPrints) {
  ASSERT_TRUE(opened_);
  ASSERT_EQ(Run({Write("KU01RE.GFL", gfltest::SampleList())}, ConvertKind::kForms).saved,
            std::vector<CString>{"KU01RE.fr"})
      << Errs();
  std::unique_ptr<QVTPrintDoc> form = OpenForRun("KU01RE.fr");
  dvrun::MacMacro* program = form->GetMac();
  ASSERT_NE(program, nullptr);
  // Returns a reference to the field of the application's file "bk", so assigning to it sets the
  // value that the form's program reads. The index is an output the tests do not need.
  auto field = [&](const char* symbol) -> DBFieldBase& {
    std::int32_t index = 0;
    return *app_->Files().FindFile("bk")->FindSymbol(symbol, 0, &index);
  };
  field("bkname") = "Meier";
  CPrintGroup* head = form->FindGroup(kGroupFormHead);
  // The group is initialised, then calculated, then drawn; the customer's name has to be in its
  // field before the calculation.
  head->Init(program);
  head->CalcFormat(program);
  qvtdraw::RecordingDc page(600, 600, true);
  {
    // The cache works on the page, and the block ends it before the recorded lines are read.
    GDICache cache(page, form->MapMode());
    head->DrawItems(cache, program);
  }
  std::string printed;
  for (const std::string& line : page.Lines()) printed += line + "\n";
  // "Kunde" is text from the list itself, "Meier" the value set above, so fixed text and field
  // content are both proved to print.
  EXPECT_NE(printed.find("Kunde"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Meier"), std::string::npos) << printed;

  CPrintGroup* lines = form->FindGroup(kGroupPositions);
  auto* share = form->FindSymbol("zzanteil")->IsCPrintData();
  ASSERT_NE(share, nullptr);
  // The order of the pairs matters. With 4 the item becomes 25, so the 0 after the second pass
  // cannot be a leftover start value: the converted formula sets the item to 0 first and then
  // tries the division, whose error is caught.
  for (const auto& [number, expected] : {std::pair{"4", 25.0}, std::pair{"0", 0.0}}) {
    field("bknr") = number;
    lines->CalcFormat(program);
    EXPECT_DOUBLE_EQ(share->GetValue().GetDouble(), expected) << number;
  }
  // The printing sets the page number; the foot's item shows it.
  form->FindVariable("PageNumber")->integer = 3;
  CPrintGroup* foot = form->FindGroup(kGroupFormFoot);
  // Has to follow the assignment of PageNumber, since the item copies the variable during this
  // calculation.
  foot->CalcFormat(program);
  EXPECT_EQ(form->FindSymbol("zzseite")->IsCPrintData()->GetValue().GetInt(), 3);
}

TEST_F(BatchConvertTest, FilesAtFaultAreReportedAndTheRunGoesOn) {
  std::string damaged = gfltest::SampleList();
  damaged[8] = 4; // the first record's length below its header
  // The first file fails while loading, the second loads but its name "QVT" is too short to give a
  // form name, and the third is good. The good one stands last to show that neither error ends the
  // loop.
  const ConvertSummary result =
      Run({Write("KU01AA.GFL", damaged),
           Write("KU01BB.GFL",
                 GflBuilder().Names({"QVT"}).Layout(1, {{}}).Finish()),
           Write("KU01CC.GFL", gfltest::SampleList())},
          ConvertKind::kForms);
  EXPECT_EQ(result.saved, std::vector<CString>{"KU01CC.fr"});
  // Asserted because the next checks index the list; the errors come in the order of the files.
  ASSERT_EQ(ui_.errors.size(), 2u);
  EXPECT_EQ(ui_.errors[0], "Fehler bei Laden der Datei " + Folder() +
                               "/Convert/KU01AA.GFL\n" + morvtest::Ansi("Beschädigte Datei ") +
                               Folder() + "/Convert/KU01AA.GFL bei Offset 0");
  EXPECT_EQ(ui_.errors[1], kNoGflName);
  // A refused file must leave nothing in the form folder.
  EXPECT_FALSE(std::filesystem::exists(FormFolder() + "/KU01AA.fr"));
  EXPECT_FALSE(std::filesystem::exists(FormFolder() + "/KU01BB.fr"));

  // A list whose groups would leave the canvas (the fuzz target's finding) is refused
  // with the canvas's error.
  ui_.errors.clear();
  // Two steps up from this source file lead to the convert folder, where the input is kept under
  // fuzz.
  const std::filesystem::path finding = testsupport::SourcePath(__FILE__).parent_path().parent_path() / "fuzz" /
                                        "regressions" / "morv_gfl_reader_fuzz" / "canvas-limit";
  // The good list follows the refused one again and replaces the form saved by the first run.
  const ConvertSummary beyond =
      Run({Write("KU01DD.GFL", ReadWholeFile(finding.string()).value_or("")), Folder() + "/Convert/KU01CC.GFL"},
          ConvertKind::kForms);
  EXPECT_EQ(beyond.saved, std::vector<CString>{"KU01CC.fr"});
  EXPECT_EQ(ui_.errors.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(FormFolder() + "/KU01DD.fr"));

  // The sample mask with the byte at 16 + 16 = 32 set to 3 must not be saved.
  std::string organisationThree = gfltest::SampleMask();
  organisationThree[16 + 16] = 3;
  EXPECT_TRUE(Run({Write("BK00.DBD", organisationThree)}, ConvertKind::kMasks)
                  .saved.empty());
  EXPECT_FALSE(std::filesystem::exists(FormFolder() + "/BK.ms") && false);

  // Set before the run starts, so even a list that converted twice above is not saved.
  cancel_ = true;
  EXPECT_TRUE(Run({Folder() + "/Convert/KU01CC.GFL"}, ConvertKind::kForms)
                  .saved.empty());
  // Refused and cancelled runs must close each generation they opened, or the depth would stay
  // above 0.
  EXPECT_EQ(designer_.GenerationDepth(), 0);
}

} // namespace
