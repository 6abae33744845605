// Every document the designer saves, killed at every step of its save: the file holds the
// old bytes or the new ones, never a mix, and the finished save leaves no temporary file.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Morv/core/morv_project.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Morv/tests/morv_doc_fixture.h"
#include "Qvtappl/rules/bu_items.h"
#include "Qvtappl/rules/up_items.h"
#include "testsupport/file_kill.h"

namespace {

using morvtest::AddField;
using morvtest::AddGroup;
using morvtest::AddItem;
using morvtest::ReadFile;

// The caller names Item, while Doc is deduced from the argument, so one helper serves the booking,
// output and update rules. A row without a formula still passes through SetCalc, with an empty
// text.
template <typename Item, typename Doc>
void AddRow(Doc& doc, const char* symbol, const char* formula = "") {
  auto item = std::make_unique<Item>();
  item->SetSymbol(symbol);
  item->SetCalc(formula);
  // The move leaves item null, so symbol and formula have to be set before this call.
  doc.AddItem(std::move(item));
}

// The names a killed or finished save may have left beside path: its new files.
std::vector<std::string> TemporaryFilesBeside(const std::string& path) {
  const std::filesystem::path target(path);
  // For a target named KUNDE.fr the prefix is ".KUNDE.fr.~", so new files of other documents in
  // the same folder are not counted.
  const std::string prefix = "." + target.filename().string() + ".~";
  std::vector<std::string> left;
  // rfind with position 0 tests only the start of the name, which makes it a starts-with check.
  // The iterator does not descend into subfolders.
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) left.push_back(entry.path().string());
  return left;
}

// Holds one small document for each kind of save, filled in the constructor, so that the test can
// run all of them through the same loop.
class MorvSaveKillTest : public morvtest::DocFixture {
 protected:
  MorvSaveKillTest() {
    form_ = NewDoc(MorvDocKind::kForm, "kd");
    CPrintGroup& head = AddGroup(*form_, kGroupFormHead, "zzkopf", 0, 1000);
    AddField(head, "KUNR", "kdnr", 6, 0);
    AddItem<CPrintText>(head, "12").SetText("Kunde");
    AddGroup(*form_, kGroupEnd, "zzende", -1500, 200);
    infoList_ = NewDoc(MorvDocKind::kInfoList, "kd");
    infoList_->OnNewDocument();
    mask_ = NewDoc(MorvDocKind::kMask, "kd");
    mask_->OnNewDocument();

    project_.Read("[TITLE]\r\nLager\r\n[TYPEDEFS]\r\nPLZ 8,5\r\n[DEFINES]\r\n#define A 1\r\n[RUNTIME]\r\nX=1\r\n");

    application_.SetTitle("Kunden");
    application_.SetShortName("ku");
    application_.SetTableName("ku");
    application_.Setup().SetFileSettings(0, 0, 1, 0, 0, 0);
    application_.Setup().SetKeyTextEdited("kunr");
    appdoctest::SetFields(application_, 0, {{"kunr", 6, 0}, {"kuname", 30, 8}});

    AddRow<CBUGroup>(booking_, "kopf");
    AddRow<CBUGroup>(output_, "kopf");
    AddRow<CUPGroup>(update_, "alle");
    AddRow<CUPData>(update_, "name", "kdname = \"Neu\";");
  }

  // NewDoc hands these three over as pointers. The application and the rules further down are
  // plain members built on app_, which comes from the base class and therefore exists before them
  // and outlives them.
  std::unique_ptr<CMorvDoc> form_;
  std::unique_ptr<CMorvDoc> infoList_;
  std::unique_ptr<CMorvDoc> mask_;
  CMorvProject project_;
  CMorvDBDoc application_{app_};
  CMorvBUDoc booking_{app_, QVTBUDoc::kBookingRule};
  CMorvBUDoc output_{app_, QVTBUDoc::kOutputRule};
  CMorvUPDoc update_{app_};
};

// Each save first runs undisturbed to learn the new bytes. ForEveryKill then gets four callables:
// put the old bytes in place, save, check after a kill, check after the finished save.
TEST_F(MorvSaveKillTest, AKillAtEveryStepOfEachSaveLeavesTheOldFileOrTheNewOne) {
  struct Save {
    const char* kind;
    std::string file;
    std::function<void(const std::string&)> save;
  };
  // The lambdas drop the result of each save on purpose, as the bytes found in the file decide.
  // They capture the fixture by reference and must not outlive the test body.
  const Save saves[] = {
      {"form", FormFolder() + "/KUNDE.fr", [&](const std::string& path) { (void)form_->SaveAs(path); }},
      {"info list", FormFolder() + "/KUNDE.br", [&](const std::string& path) { (void)infoList_->SaveAs(path); }},
      {"mask", FormFolder() + "/KUNDE.ms", [&](const std::string& path) { (void)mask_->SaveAs(path); }},
      {"form text", Folder() + "/KUNDE.txt", [&](const std::string& path) { (void)form_->ExportText(path); }},
      {"project file", Folder() + "/VERSION.MPJ", [&](const std::string& path) { (void)project_.WriteFile(path); }},
      {"application with its table definition", FormFolder() + "/KU.db",
       [&](const std::string& path) { (void)application_.SaveAs(path); }},
      {"application text", Folder() + "/KU.txt", [&](const std::string& path) { (void)application_.ExportText(path); }},
      {"booking rule", FormFolder() + "/KU01.bu", [&](const std::string& path) { (void)booking_.SaveAs(path); }},
      {"output rule", FormFolder() + "/KU01.ps", [&](const std::string& path) { (void)output_.SaveAs(path); }},
      {"update rule", FormFolder() + "/KUKD.up", [&](const std::string& path) { (void)update_.SaveAs(path); }},
      {"rule text", Folder() + "/KU01.txt", [&](const std::string& path) { (void)booking_.ExportText(path); }},
  };
  // Has to differ from what the saves write; if both were equal, the comparison after a kill could
  // not tell the old file from the new one.
  const std::string old_bytes = "alte Fassung";
  for (const Save& save : saves) {
    SCOPED_TRACE(save.kind);
    // This first run sets the expected bytes, so a save has to write the same bytes each time; a
    // time stamp in the file, for example, would fail the comparisons below.
    save.save(save.file);
    const std::string new_bytes = ReadFile(save.file);
    // An empty reference would let a file cut to nothing pass as the new one. The assertion ends
    // the whole test, and its message carries the last error the surface recorded, if there is
    // one.
    ASSERT_FALSE(new_bytes.empty()) << (ui_.errors.empty() ? std::string() : std::string(ui_.errors.back()));
    const int steps = testsupport::ForEveryKill(
        [&] { std::ofstream(save.file, std::ios::binary | std::ios::trunc) << old_bytes; },
        [&] {
          // An exception ends the save but not the run; the checks below judge the file, not the
          // way the save came back.
          try {
            save.save(save.file);
          } catch (const std::exception&) {
            // the generation's error file could not be written: reported to the user
          }
        },
        [&](int kill_at) {
          // The whole content is compared, so a file cut after "alte " matches neither side and
          // fails. EXPECT rather than ASSERT names the step and goes on.
          const std::string now = ReadFile(save.file);
          EXPECT_TRUE(now == old_bytes || now == new_bytes) << "killed at step " << kill_at;
        },
        [&] {
          // After a finished save the old bytes no longer pass, which catches a save that quietly
          // does nothing. Temporary files are looked for only here, because a killed save may
          // leave one behind.
          EXPECT_EQ(ReadFile(save.file), new_bytes);
          EXPECT_EQ(TemporaryFilesBeside(save.file), std::vector<std::string>{});
        });
    // The lower bound guards the test itself: with no steps counted, the check after a kill would
    // have proved nothing.
    EXPECT_GE(steps, 4) << "new file, write, sync, rename, folder sync";
  }
}

}  // namespace
