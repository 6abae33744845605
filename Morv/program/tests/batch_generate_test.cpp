// The "Batch Generierung" commands in the program: the chosen documents are generated
// and saved in one run with one error list, take the "Debug Import" setting (with its
// warning in the error file), and masks make their print forms when that switch is on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/gen_dialogs.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/commands/mask_commands.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "platform/files/profile.h"

namespace morvprogtest {
namespace {

namespace fs = std::filesystem;
using morvprog::CMorvProgram;
using morvprog::DocWindow;
using morvprog::LayoutWindow;

class BatchGenerateTest : public InstallationTest {
 protected:
  BatchGenerateTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,MS,BU"));
  }
  void Run(const std::function<void(CMorvProgram&)>& steps) {
    morvprog::RunDesigner({"morv"}, surface_, [&](CMorvProgram& program) {
      steps(program);
      return 0;
    });
  }
  // Copies of a demo document under new names in the form folder, dated back so that a
  // save shows in their times.
  std::vector<std::string> Copies(const std::string& from, const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      fs::copy_file(Form(from), Form(name), fs::copy_options::overwrite_existing);
      fs::last_write_time(Form(name), kOld);
      paths.push_back(Form(name));
    }
    return paths;
  }
  static bool Saved(const std::string& path) { return fs::last_write_time(path) != kOld; }
  // The error lists the batch showed.
  void RecordErrorLists() {
    surface_.onDialog = [this](QDialog& dialog) {
      if (auto* list = dynamic_cast<morvprog::CGenErrorDlg*>(&dialog); list != nullptr) {
        errorLists_.push_back(list->Shown().toStdString());
        Screenshot(dialog, "batch_generate_error_list");
      }
      return true;
    };
  }
  static inline const fs::file_time_type kOld = fs::file_time_type::clock::now() - std::chrono::hours(48);
  std::vector<std::string> errorLists_;
};

TEST_F(BatchGenerateTest, ACancelledChoiceOpensNoErrorFileAndKeepsTheDepth) {
  fs::remove(Form("ERRS"));
  Run([&](CMorvProgram& program) {
    EXPECT_TRUE(program.OnCommand(32853));
    EXPECT_EQ(program.Core().GenerationDepth(), 0);
  });
  EXPECT_EQ(surface_.openFolders.size(), 1u);
  EXPECT_FALSE(fs::exists(Form("ERRS")));
  EXPECT_TRUE(surface_.dialogs.empty());
}

// Three masks, the second with two items of one symbol: each is generated and saved, and
// one error list after the third names the second mask's error and that it was stored
// without a program.
TEST_F(BatchGenerateTest, ThreeMasksShowOneErrorListAfterTheLast) {
  const std::vector<std::string> masks = Copies("BK.ms", {"M1.ms", "M2.ms", "M3.ms"});
  Run([&](CMorvProgram& program) {
    program.OnCommand(morvprog::kCmdPrintForms);
    ASSERT_FALSE(program.printForms);
    DocWindow* second = program.OpenDocumentFile(masks[1]);
    ASSERT_NE(second, nullptr);
    CPrintItem* first = nullptr;
    for (const auto& group : dynamic_cast<LayoutWindow&>(*second).Document().GetGroups()) {
      for (const auto& item : group->GetItemList()) {
        if (first == nullptr) {
          first = item.get();
        } else {
          item->SetSymbol(first->GetSymbol());
          break;
        }
      }
      if (first != nullptr && group->GetItemList().size() > 1) break;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(second->SaveAs(masks[1]));
    program.CloseDocument(*second, false);
    for (const std::string& mask : masks) fs::last_write_time(mask, kOld);
    surface_.dialogs.clear();

    RecordErrorLists();
    surface_.openFiles = masks;
    EXPECT_TRUE(program.OnCommand(32853));
    EXPECT_EQ(program.Core().GenerationDepth(), 0);
    for (const std::string& mask : masks) EXPECT_TRUE(Saved(mask)) << mask;
    DocWindow* reopened = program.OpenDocumentFile(masks[1]);
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(dynamic_cast<QVTDataDoc&>(reopened->Stored()).Compilation().IsCompiled());
  });
  ASSERT_EQ(errorLists_.size(), 1u);
  const std::string& list = errorLists_[0];
  EXPECT_NE(list.find("Symbol doppelt"), std::string::npos) << list;
  EXPECT_NE(list.find(masks[1] + " ist ohne Programm gespeichert"), std::string::npos) << list;
  EXPECT_EQ(list.find(masks[0] + " ist ohne"), std::string::npos) << list;
  EXPECT_EQ(list.find(masks[2] + " ist ohne"), std::string::npos) << list;
}

// "Debug Import" replaces the debug-information setting; a listing setting keeps the
// warning either way.
TEST_F(BatchGenerateTest, DebugImportOffDropsTheDebugSettingAndWarnsOnlyForListings) {
  const std::vector<std::string> forms = Copies("BK.FR", {"F1.FR", "F2.FR"});
  Run([&](CMorvProgram& program) {
    ASSERT_FALSE(program.debugImport);
    for (int i = 0; i < 2; ++i) {
      DocWindow* window = program.OpenDocumentFile(forms[i]);
      ASSERT_NE(window, nullptr);
      auto& data = dynamic_cast<QVTDataDoc&>(window->Stored());
      if (i == 0) data.Compilation().SetDebugInfo(1);
      else data.Compilation().SetOpCodeList(1, "F2.COD");
      ASSERT_TRUE(window->SaveAs(forms[i]));
      program.CloseDocument(*window, false);
    }
    surface_.openFiles = forms;
    EXPECT_TRUE(program.OnCommand(32852));
    DocWindow* first = program.OpenDocumentFile(forms[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dynamic_cast<QVTDataDoc&>(first->Stored()).Compilation().GetDebugInfo(), 0);
    EXPECT_TRUE(dynamic_cast<QVTDataDoc&>(first->Stored()).Compilation().IsCompiled());
  });
  const std::string errors = testsupport::ReadWholeFile(Form("ERRS"));
  EXPECT_EQ(errors.find(forms[0] + " enth"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Warnung : " + forms[1] + " enth\xC3\xA4lt Debug - Informationen"), std::string::npos)
      << errors;
  // The warning alone shows no error list.
  EXPECT_TRUE(surface_.dialogs.empty());
}

// A target that cannot be replaced keeps its old bytes; the failure is named and the
// batch goes on with the next document.
TEST_F(BatchGenerateTest, ATargetThatCannotBeReplacedKeepsItsOldContent) {
  const std::vector<std::string> forms = Copies("BK.FR", {"F1.FR", "F2.FR"});
  const std::string before = testsupport::ReadWholeFile(forms[0]);
  // A read-only target is not replaced (the new content written beside it is dropped).
  fs::permissions(forms[0], fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Run([&](CMorvProgram& program) {
    surface_.openFiles = forms;
    EXPECT_TRUE(program.OnCommand(32852));
  });
  EXPECT_EQ(testsupport::ReadWholeFile(forms[0]), before);
  EXPECT_FALSE(Saved(forms[0]));
  EXPECT_TRUE(Saved(forms[1]));
  ASSERT_EQ(surface_.errors.size(), 1u);
  EXPECT_NE(surface_.errors[0].find("F1.FR"), std::string::npos) << surface_.errors[0];
}

// DURVO sources are compiled where they lie; one error list at the end names the faulty one.
TEST_F(BatchGenerateTest, DurvoSourcesAreCompiledWithOneErrorList) {
  EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,DV"));
  WriteFile(File("GUT.dv"), "INT F() { RETURN 1; }\n");
  WriteFile(File("FALSCH.dv"), "INT G() { RETURN unbekannt; }\n");
  RecordErrorLists();
  Run([&](CMorvProgram& program) {
    surface_.openFiles = {File("FALSCH.dv"), File("GUT.dv")};
    EXPECT_TRUE(program.OnCommand(32859));
    ASSERT_EQ(surface_.openFolders.size(), 1u);
    EXPECT_EQ(fs::path(surface_.openFolders[0]), fs::path(File("")));
    EXPECT_EQ(program.Core().GenerationDepth(), 0);
  });
  EXPECT_TRUE(fs::exists(File("GUT.DX")) || fs::exists(File("GUT.dx")));
  EXPECT_FALSE(fs::exists(File("FALSCH.DX")) || fs::exists(File("FALSCH.dx")));
  ASSERT_EQ(errorLists_.size(), 1u);
  EXPECT_NE(errorLists_[0].find("unbekannt"), std::string::npos) << errorLists_[0];
}

// "Abbruch" while the first file is in work: it is finished, the second is not touched,
// and the window stays until the run ends.
TEST_F(BatchGenerateTest, AbbruchStopsBeforeTheNextFile) {
  const std::vector<std::string> forms = Copies("BK.FR", {"F1.FR", "F2.FR"});
  bool stayed = false;
  Run([&](CMorvProgram& program) {
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* progress = dynamic_cast<morvprog::CBatchConvertDlg*>(widget);
        if (progress == nullptr) continue;
        auto* abbruch = progress->findChild<QAbstractButton*>("Abbruch");
        ASSERT_NE(abbruch, nullptr);
        abbruch->click();
        abbruch->click();
        stayed = progress->isVisible() && progress->Cancelled();
        Screenshot(*progress, "batch_generate_progress");
      }
    });
    surface_.openFiles = forms;
    EXPECT_TRUE(program.OnCommand(32852));
    EXPECT_EQ(program.Core().GenerationDepth(), 0);
  });
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(Saved(forms[0]));
  EXPECT_FALSE(Saved(forms[1]));
}

TEST_F(BatchGenerateTest, DocumentsAreGeneratedAndSavedWithTheDebugSetting) {
  Run([&](CMorvProgram& program) {
    program.OnCommand(morvprog::kCmdDebugImport);
    ASSERT_TRUE(program.debugImport);
    fs::remove(Form("BK.BU"));  // the batch passes a file that does not open
    surface_.openFiles = {Form("BK.FR"), Form("BK.BU")};
    EXPECT_TRUE(program.OnCommand(32852));
    ASSERT_EQ(surface_.openFolders.size(), 1u);
    EXPECT_EQ(fs::path(surface_.openFolders[0]), fs::path(Form("")));
    EXPECT_TRUE(program.Documents().empty());
    // The recent-file list is written once, after the batch.
    EXPECT_EQ(platform::Profile(morvprog::kProfileKey).GetString("Recent File List", "File1", ""), Form("BK.FR"));
    DocWindow* form = program.OpenDocumentFile(Form("BK.FR"));
    ASSERT_NE(form, nullptr);
    auto& data = dynamic_cast<QVTDataDoc&>(form->Stored());
    EXPECT_EQ(data.Compilation().GetDebugInfo(), 1);
    EXPECT_FALSE(data.Compilation().GetImage().empty());
  });
  // The batch's error file lies in its start folder; the compiler writes it in UTF-8.
  const std::string errors = testsupport::ReadWholeFile(Form("ERRS"));
  EXPECT_NE(errors.find("Warnung : " + Form("BK.FR") + " enth\xC3\xA4lt Debug - Informationen"), std::string::npos)
      << errors;
  EXPECT_EQ(surface_.errors.size(), 1u);  // the missing rule
}

// The print form replaces the designed form of the same name only after the question.
TEST_F(BatchGenerateTest, AMaskMakesItsPrintFormWhenTheSwitchIsOnAndAsksBeforeReplacingADesignedForm) {
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string designed = bytes(Form("BK.FR"));
  ASSERT_FALSE(designed.empty());
  Run([&](CMorvProgram& program) {
    ASSERT_TRUE(program.printForms);
    surface_.answer = false;
    surface_.openFiles = {Form("BK.ms")};
    EXPECT_TRUE(program.OnCommand(32853));
  });
  ASSERT_EQ(surface_.questions.size(), 1u);
  EXPECT_EQ(surface_.questions[0], morvui::ReplaceFormQuestion(Form("BK.FR")));
  EXPECT_EQ(bytes(Form("BK.FR")), designed);

  Run([&](CMorvProgram& program) {
    surface_.answer = true;
    surface_.openFiles = {Form("BK.ms")};
    EXPECT_TRUE(program.OnCommand(32853));
    DocWindow* sheet = program.OpenDocumentFile(Form("bk.fr"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(dynamic_cast<LayoutWindow&>(*sheet).Document().Properties().GetRegistration(), morvui::MasterSheetRegistration("bk"));
  });
  EXPECT_TRUE(surface_.errors.empty()) << (surface_.errors.empty() ? "" : surface_.errors[0]);
}

TEST_F(BatchGenerateTest, ADocumentOutsideTheProjectIsSavedOnlyAfterYesAndANoEndsTheBatch) {
  testsupport::TempDir elsewhere;
  fs::copy_file(Form("BK.FR"), elsewhere.File("BK.FR"));
  fs::copy_file(Form("BK.ms"), elsewhere.File("BK.ms"));
  const auto before = fs::last_write_time(elsewhere.File("BK.FR"));
  Run([&](CMorvProgram& program) {
    surface_.answer = false;
    surface_.openFiles = {elsewhere.File("BK.FR"), Form("BK.FR")};
    program.OnCommand(32852);
  });
  EXPECT_EQ(surface_.questions.size(), 1u);
  EXPECT_EQ(fs::last_write_time(elsewhere.File("BK.FR")), before);
}


// A document regenerated in the batch is stored byte for byte as the same document opened
// in its window, generated and saved there.
TEST_F(BatchGenerateTest, TheBatchStoresWhatTheWindowsSaveStores) {
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::vector<std::string> byWindow = {Copies("BK.FR", {"W.FR"})[0], Copies("BK.ms", {"W.ms"})[0]};
  const std::vector<std::string> byBatch = {Copies("BK.FR", {"B.FR"})[0], Copies("BK.ms", {"B.ms"})[0]};
  Run([&](CMorvProgram& program) {
    for (const std::string& path : byWindow) {
      DocWindow* window = program.OpenDocumentFile(path);
      ASSERT_NE(window, nullptr);
      QApplication::processEvents();  // painted, as a window the user looks at
      EXPECT_TRUE(window->SaveAs(path));
      program.CloseDocument(*window, false);
    }
    surface_.openFiles = {byBatch[0]};
    EXPECT_TRUE(program.OnCommand(32852));
    surface_.openFiles = {byBatch[1]};
    EXPECT_TRUE(program.OnCommand(32853));
  });
  for (std::size_t i = 0; i < byWindow.size(); ++i) {
    EXPECT_TRUE(Saved(byBatch[i])) << byBatch[i];
    const std::string stored = bytes(byBatch[i]);
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored, bytes(byWindow[i])) << byBatch[i];
  }
  EXPECT_TRUE(surface_.errors.empty()) << (surface_.errors.empty() ? "" : surface_.errors[0]);
}

}  // namespace
}  // namespace morvprogtest
namespace morvprogtest {
namespace {

// The print form generated from the demo's mask (written without an end group) compiles:
// no error list, and its texts keep their lines inside their grown page.
TEST_F(BatchGenerateTest, AMasksGeneratedPrintFormCompilesWithItsItemsOnTheirLines) {
  RecordErrorLists();
  Run([&](CMorvProgram& program) {
    surface_.answer = true;
    surface_.openFiles = {Form("BK.ms")};
    EXPECT_TRUE(program.OnCommand(32853));
  });
  EXPECT_TRUE(errorLists_.empty()) << errorLists_.front();
  Run([&](CMorvProgram& program) {
    auto* sheet = dynamic_cast<LayoutWindow*>(program.OpenDocumentFile(Form("bk.fr")));
    ASSERT_NE(sheet, nullptr);
    CMorvDoc& form = sheet->Document();
    EXPECT_TRUE(form.Compilation().IsCompiled());
    ASSERT_GE(form.GetGroups().size(), 2u);
    EXPECT_EQ(form.GetGroups().back()->ID(), kGroupEnd);
    const CPrintGroup& page = *form.GetGroups().front();
    std::vector<std::int32_t> lines;
    for (const char* symbol : {"zzlnr", "zzlname", "zzlsumme"}) {
      const CPrintItem* text = form.FindSymbol(symbol);
      ASSERT_NE(text, nullptr) << symbol;
      EXPECT_LE(text->Frame().GetBottom(), page.GetBottom()) << symbol;
      EXPECT_GE(text->Frame().GetTop(), page.GetTop()) << symbol;
      lines.push_back(text->Frame().GetBottom());
    }
    EXPECT_GT(lines[0], lines[1]);
    EXPECT_GT(lines[1], lines[2]);
  });
}

}  // namespace
}  // namespace morvprogtest
