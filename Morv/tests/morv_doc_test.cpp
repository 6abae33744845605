// The editor's side of form, info-list and mask documents: new documents, unique symbols
// with their running number, the grid, removing objects, #ifdef conditions, the search,
// the text form, opening damaged files and saving through a temporary file (a save killed
// at every step: morv_save_kill_test.cpp).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Morv/tests/morv_doc_fixture.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtcom/store/qvterror.h"
#include "console_compiler/tests/console_session.h"

namespace {

using morvtest::AddField;
using morvtest::AddGroup;
using morvtest::AddItem;
using morvtest::ReadFile;

class MorvDocTest : public morvtest::DocFixture {
 protected:
  // A form with a head holding KUNR and a text "12", a free group and the end group.
  std::unique_ptr<CMorvDoc> SampleForm() {
    auto doc = NewDoc(MorvDocKind::kForm, "kd");
    CPrintGroup& head = AddGroup(*doc, kGroupFormHead, "zzkopf", 0, 1000);
    AddField(head, "KUNR", "kdnr", 6, 0);
    AddItem<CPrintText>(head, "12").SetText("Kunde");
    AddGroup(*doc, kGroupFree, "zzfrei", -1000, 500);
    AddGroup(*doc, kGroupEnd, "zzende", -1500, 200);
    return doc;
  }
  std::string TextForm(CMorvDoc& doc, const char* name) {
    const std::string path = Folder() + "/" + name;
    EXPECT_TRUE(doc.ExportText(path));
    return ReadFile(path);
  }
};

TEST_F(MorvDocTest, NewDocumentsHoldTheirDefaultGroups) {
  auto form = NewDoc(MorvDocKind::kForm);
  form->OnNewDocument();
  ASSERT_EQ(form->GetGroups().size(), 1u);
  EXPECT_EQ(form->GetGroups()[0]->ID(), kGroupEnd);
  EXPECT_EQ(form->MapMode(), 5);
  EXPECT_EQ(form->GetGrid().vStep, 167);
  EXPECT_EQ(form->GetDefaultFormat().yHeight, 200);
  EXPECT_STREQ(form->GetDefaultFormat().szFaceName, "Times New Roman");

  auto list = NewDoc(MorvDocKind::kInfoList);
  list->OnNewDocument();
  ASSERT_EQ(list->GetGroups().size(), 2u);
  EXPECT_EQ(list->GetGroups()[0]->ID(), kGroupScreenInfo);
  EXPECT_EQ(list->GetGroups()[0]->GetSymbol(), "zzgroup");
  EXPECT_EQ(list->GetGroups()[1]->ID(), kGroupEnd);
  EXPECT_EQ(list->GetGroups()[1]->GetBottom(), list->GetGroups()[0]->GetBounds().top);
  EXPECT_EQ(list->GetGrid().vStep, 225);
  EXPECT_EQ(list->GetGroupTable(), nullptr);
  EXPECT_EQ(list->GetDefaultFormat().yHeight, 160);
}

TEST_F(MorvDocTest, UniqueSymbolsAndTheRunningNumber) {
  auto doc = SampleForm();
  EXPECT_EQ(doc->Symbols().MakeUniqueSymbol("KUNDE"), "KUNDE");  // free: unchanged
  EXPECT_EQ(doc->Symbols().RunningNumber(), 100);
  EXPECT_EQ(doc->Symbols().MakeUniqueSymbol("KUNR"), "KUNR100");
  EXPECT_EQ(doc->Symbols().MakeUniqueSymbol("KUNR"), "KUNR101");
  EXPECT_EQ(doc->Symbols().MakeUniqueSymbol("KUNR7"), "KUNR7");
  AddItem<CPrintText>(*doc->GetGroups()[1], "KUNR12");
  EXPECT_EQ(doc->Symbols().MakeUniqueSymbol("KUNR12"), "KUNR102");  // its base KUNR is held too
  EXPECT_EQ(doc->Symbols().MakeUniqueSymbol("12"), "zztext");  // digits only: the holder's standard symbol
  EXPECT_EQ(doc->Symbols().MakeUniqueSymbol("zzkopf"), "zzkopf103");

  const struct {
    const char* field;
    const char* symbol;
  } fields[] = {{"KUNR", "zzKUNR"}, {"a", "a"}, {"zzKUNR", "zzKUNR"}, {"zz", "zz"}, {"kdnr", "zzkdnr"}};
  for (const auto& f : fields) EXPECT_EQ(doc->Symbols().MakeFieldSymbol(f.field), f.symbol) << f.field;

  // An empty proposal that nothing holds is an error of the command only.
  try {
    doc->Symbols().MakeUniqueSymbol("");
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "Fehler in der Symbolvergabe");
  }
  EXPECT_EQ(doc->GetGroups().size(), 3u);

  // Every opening starts the number again at 100, in each document.
  const std::string path = FormFolder() + "/KUNDE.fr";
  ASSERT_TRUE(doc->SaveAs(path)) << Errs();
  for (int i = 0; i < 2; ++i) {
    auto opened = NewDoc(MorvDocKind::kForm);
    opened->Open(path);
    EXPECT_EQ(opened->Symbols().MakeUniqueSymbol("KUNR"), "KUNR100");
  }
  doc->Open(path);
  EXPECT_EQ(doc->Symbols().MakeUniqueSymbol("KUNR"), "KUNR100");
}

TEST_F(MorvDocTest, GridStepsFromDivisionsOrUserValues) {
  auto doc = NewDoc(MorvDocKind::kMask);
  const struct {
    int mapMode;
    std::int32_t divisions;
    std::int32_t user;
    std::int32_t step;
  } cases[] = {{5, 12, 0, 83}, {4, 12, 0, 8}, {5, 6, 0, 167}, {4, 6, 0, 17}, {4, 0, 100, 10}, {5, 0, 225, 225}};
  for (const auto& c : cases) {
    doc->SetMapMode(c.mapMode);
    doc->GetGrid().hDivision = c.divisions;
    doc->GetGrid().hUser = c.user;
    doc->UpdateRaster();
    EXPECT_EQ(doc->GetGrid().hStep, c.step) << c.mapMode << "/" << c.divisions << "/" << c.user;
  }
  doc->SetMapMode(1);  // other map modes keep their steps
  doc->GetGrid().hDivision = 20;
  doc->UpdateRaster();
  EXPECT_EQ(doc->GetGrid().hStep, 225);
}

TEST_F(MorvDocTest, GroupsOnTheGridAndTheUnitCommand) {
  auto doc = SampleForm();
  CPrintGroup& head = *doc->GetGroups()[0];
  head.GetItemList()[0]->Frame().SetRect({130, -330, 1930, -130});
  // The head reaches down to the next group at -1000, which is not on the grid of 167.
  doc->SetGridShown(false);
  EXPECT_FALSE(doc->SnapGroupsToGrid());
  doc->SetGridShown(true);
  EXPECT_TRUE(doc->SnapGroupsToGrid());
  // The head fitted to six steps ends at -1002: the groups after it move by 2; the free
  // group of 500 fitted to three steps moves the end group by one more.
  EXPECT_EQ(doc->GetGroups()[1]->GetBottom(), -1002);
  EXPECT_EQ(doc->GetGroups()[2]->GetBottom(), -1503);
  EXPECT_EQ(head.GetBottom(), 0);  // the group itself stays

  doc->SetModified(false);
  doc->ChangeMapMode(5);  // the same unit: nothing
  EXPECT_FALSE(doc->IsModified());
  doc->ChangeMapMode(4);
  EXPECT_EQ(doc->MapMode(), 4);
  EXPECT_EQ(head.GetItemList()[0]->Frame().GetBounds(), (CRect{13, -33, 193, -13}));
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(MorvDocTest, RemovingGroupsAndItems) {
  auto doc = SampleForm();
  CPrintGroup* head = doc->GetGroups()[0].get();
  CPrintItem* text = head->GetItemList()[1].get();
  doc->Search(CSearchDoc(kSearchSymbols | kSearchTexts | kSearchCaseSensitive, "K"));
  ASSERT_EQ(doc->SearchHits().size(), 2u);
  doc->RemoveObject(text);
  EXPECT_EQ(head->GetItemList().size(), 1u);
  EXPECT_EQ(doc->SearchHits().size(), 1u);

  doc->RemoveObject(head);  // the groups below move up by its height
  ASSERT_EQ(doc->GetGroups().size(), 2u);
  EXPECT_EQ(doc->GetGroups()[0]->GetSymbol(), "zzfrei");
  EXPECT_EQ(doc->GetGroups()[0]->GetBottom(), 0);
  EXPECT_EQ(doc->GetGroups()[1]->GetBottom(), -500);
  EXPECT_TRUE(doc->SearchHits().empty());

  doc->RemoveObject(doc->GetGroups()[1].get());  // the end group stays
  EXPECT_EQ(doc->GetGroups().size(), 2u);
}

TEST_F(MorvDocTest, NewGroupsAndTheOrdersOfTheListPages) {
  auto doc = SampleForm();
  std::unique_ptr<CPrintGroup> title = doc->MakeGroup(kGroupTitle);
  EXPECT_EQ(title->GetSymbol(), "zzgroup");
  EXPECT_EQ(title->GetInsertMode(), 1);
  for (PrintGroupID kind : {kGroupInvalid, kGroupKeyEditor}) {  // not in the form's table
    try {
      doc->MakeGroup(kind);
      ADD_FAILURE() << kind;
    } catch (const QVTError& error) {
      EXPECT_STREQ(error.ErrorText().GetData(), "Ungueltige GruppenID");
    }
  }

  CPrintGroup& head = *doc->GetGroups()[0];
  AddItem<CPrintText>(head, "zzdritte");
  const auto symbols = [](const CPrintGroup& group) {
    std::vector<std::string> names;
    for (const auto& item : group.GetItemList()) names.push_back(item->GetSymbol());
    return names;
  };
  // A list that no longer matches the group changes nothing.
  try {
    doc->ReorderItems(head, {"zzdritte", "zzweg"});
    ADD_FAILURE();
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "PrintItemListe inkonsistent");
  }
  EXPECT_EQ(symbols(head), (std::vector<std::string>{"KUNR", "12", "zzdritte"}));
  doc->ReorderItems(head, {"zzdritte", "KUNR"});
  EXPECT_EQ(symbols(head), (std::vector<std::string>{"zzdritte", "KUNR"}));

  try {
    doc->ReorderGroups({"zzfrei", "zzweg"});
    ADD_FAILURE();
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "PrintGruppenListe inkonsistent");
  }
  EXPECT_EQ(doc->GetGroups().size(), 3u);
  // The free group first, the head deleted, the end group last; one below the other.
  doc->ReorderGroups({"zzfrei"});
  ASSERT_EQ(doc->GetGroups().size(), 2u);
  EXPECT_EQ(doc->GetGroups()[0]->GetSymbol(), "zzfrei");
  EXPECT_EQ(doc->GetGroups()[0]->GetBottom(), 0);
  EXPECT_EQ(doc->GetGroups()[1]->GetSymbol(), "zzende");
  EXPECT_EQ(doc->GetGroups()[1]->GetBottom(), -500);
}

TEST_F(MorvDocTest, ConditionsExcludeGroupsAndItems) {
  app_.Project().SetDefines("#define EXPORT 1");
  auto doc = SampleForm();
  CPrintGroup& head = *doc->GetGroups()[0];
  CPrintGroup& free = *doc->GetGroups()[1];
  head.GetItemList()[0]->Access().SetConditionText("#not EXPORT");
  head.GetItemList()[1]->Access().SetConditionText("EXPORT");
  free.Access().SetConditionText("INLAND");
  AddItem<CPrintText>(free, "zzinland");
  doc->ApplyIfDefs(true);
  EXPECT_EQ(head.Flags().GetFlags() & 0x600u, 0u);
  EXPECT_EQ(head.GetItemList()[0]->Flags().GetFlags() & 0x600u, 0x600u);
  EXPECT_EQ(head.GetItemList()[1]->Flags().GetFlags() & 0x600u, 0u);
  EXPECT_EQ(free.Flags().GetFlags() & 0x600u, 0x600u);
  EXPECT_EQ(free.GetItemList()[0]->Flags().GetFlags() & 0x600u, 0x600u);
  doc->ApplyIfDefs(false);
  EXPECT_EQ(free.GetItemList()[0]->Flags().GetFlags() & 0x600u, 0x200u);

  // "nur definierte Felder" skips what the conditions exclude.
  EXPECT_EQ(doc->Search(CSearchDoc(kSearchSymbols, "zz")), 4);
  EXPECT_EQ(doc->Search(CSearchDoc(kSearchSymbols | kSearchDefinedOnly, "zz")), 2);
  doc->Properties().SetRegistration("2,kd,KUNDE.fr,22,Kundenliste");
  EXPECT_EQ(doc->Search(CSearchDoc(kSearchRegistration, "Kundenliste")), 1);
}

TEST_F(MorvDocTest, TextExportAndImport) {
  auto doc = SampleForm();
  doc->Hooks().SetHookSource("FUNCTION INT kd@ReportInit()\r\n{\r\nRETURN 0;\r\n};\r\n");
  ASSERT_TRUE(doc->ExportText(Folder() + "/EXPORT"));  // ".txt" is added
  const std::string exported = ReadFile(Folder() + "/EXPORT.txt");
  EXPECT_NE(exported.find("kd@ReportInit"), std::string::npos);

  auto other = NewDoc(MorvDocKind::kForm);
  ui_.answer = false;  // cancelled at the question: unchanged
  EXPECT_FALSE(other->ImportText(Folder() + "/EXPORT.txt"));
  EXPECT_TRUE(other->GetGroups().empty());
  ui_.answer = true;
  ASSERT_TRUE(other->ImportText(Folder() + "/EXPORT.txt"));
  EXPECT_EQ(TextForm(*other, "AGAIN.txt"), exported);
  EXPECT_TRUE(other->IsModified());

  // A damaged text: message 116, and the document stays as it was.
  std::ofstream(Folder() + "/BAD.txt") << exported.substr(0, exported.size() / 2);
  EXPECT_FALSE(other->ImportText(Folder() + "/BAD.txt"));
  EXPECT_EQ(ui_.errors.back(), "Das laden der Datei war nicht erfolgreich !");
  EXPECT_EQ(TextForm(*other, "AFTER.txt"), exported);
}

TEST_F(MorvDocTest, DamagedFilesAreRefusedAtOpen) {
  auto doc = SampleForm();
  const std::string path = FormFolder() + "/KUNDE.fr";
  ASSERT_TRUE(doc->SaveAs(path));
  const std::string bytes = ReadFile(path);
  std::string huge = bytes;
  huge[huge.size() / 2] = '\x7f';  // a count or length far past the end, or a bad value
  for (const std::string& damaged : {bytes.substr(0, bytes.size() - 7), bytes.substr(0, 40), huge}) {
    std::ofstream(Folder() + "/BAD.fr", std::ios::binary | std::ios::trunc) << damaged;
    auto opened = NewDoc(MorvDocKind::kForm);
    try {
      opened->Open(Folder() + "/BAD.fr");
      // A changed byte may still read as a valid document; the cut ones never do.
      EXPECT_EQ(damaged.size(), bytes.size());
    } catch (const QVTError& error) {
      EXPECT_EQ(std::string(error.ErrorText().GetData()).rfind("Fehler beim Laden des Formulars", 0), 0u);
      EXPECT_TRUE(opened->GetGroups().empty());
      EXPECT_TRUE(opened->GetPath().empty());
    }
  }
}

TEST_F(MorvDocTest, SavingReplacesTheFileOnlyWhenComplete) {
  auto doc = SampleForm();
  const std::string path = FormFolder() + "/KUNDE.fr";
  doc->MarkModified();
  EXPECT_FALSE(doc->Save());  // never stored: no place yet
  ASSERT_TRUE(doc->SaveAs(path));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(std::filesystem::exists(FormFolder() + "/.KUNDE.fr.~" + std::to_string(::getpid()) + "-000"));
  const std::string stored = ReadFile(path);

  // A project that does not hold the document, and the user says No: nothing happens.
  doc->MarkModified();
  ui_.answer = false;
  EXPECT_FALSE(doc->Save());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FALSE(ui_.questions.empty());

  // A place that cannot take the file: reported, the document stays modified.
  const std::string folder = Folder() + "/Ordner";
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(doc->SaveAs(folder));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/.Ordner.~" + std::to_string(::getpid()) + "-000"));
  EXPECT_EQ(ReadFile(path), stored);

  ui_.answer = true;
  EXPECT_TRUE(doc->Save());
  auto opened = NewDoc(MorvDocKind::kForm);
  opened->Open(path);
  EXPECT_EQ(opened->GetGroups().size(), 3u);
  EXPECT_TRUE(opened->Compilation().IsCompiled());
  EXPECT_FALSE(opened->Compilation().GetImage().empty());
}

// The help-id program of the installation's main folder fills the help ids of the
// document (by its application's main table) and of its data items (by their fields).
TEST_F(MorvDocTest, HelpIdsComeFromTheMainFoldersProgram) {
  console_test::ConsoleSession session;
  session.Write("HELPIDS.DV", R"(INT OpenIDTable() { IF (GETCMDARG(1) == "HILFE") RETURN 1; RETURN 0; }
INT CloseIDTable() { RETURN 0; }
INT GetHelpID() { IF (GETCMDARG(2) == "bknr") RETURN 11; IF (GETCMDARG(4) == "1") RETURN 12; RETURN 0; }
STRING GetHelpIDS() { RETURN "h_" + GETCMDARG(2); }
)");
  const console_test::ConsoleResult compiled = session.Run("dvc", {"/NS", "HELPIDS"});
  ASSERT_EQ(compiled.exit_code, 0) << compiled.out << compiled.err;
  const std::string program = session.Folder() + "/HELPIDS.DX";

  auto doc = NewDoc(MorvDocKind::kMask, "bk");
  ASSERT_NE(doc->GetApplication(), nullptr);
  CPrintGroup& page = AddGroup(*doc, kGroupScreenPage, "zzseite");
  CPrintData& number = AddField(page, "zzbknr", "bknr", 8, morvtest::kText);
  CPrintData& name = AddField(page, "zzbkname", "bkname", 30, morvtest::kText);

  // Only the main folder's program is run.
  std::filesystem::copy_file(program, FormFolder() + "/HELPIDS.DX");
  EXPECT_FALSE(doc->GenerateHelpIDs(false));
  EXPECT_EQ(number.Help().GetHelpId(), 0);
  std::filesystem::copy_file(program, Folder() + "/HELPIDS.DX");

  app_.Project().SetHelpIds("ANDERE");
  ui_.errors.clear();
  EXPECT_FALSE(doc->GenerateHelpIDs(false));
  ASSERT_EQ(ui_.errors.size(), 1u);
  EXPECT_EQ(ui_.errors[0], morvtest::Ansi("Kann Hilfetabelle in \"ANDERE\" nicht öffnen"));
  EXPECT_FALSE(doc->IsModified());

  app_.Project().SetHelpIds("HILFE");
  ASSERT_TRUE(doc->GenerateHelpIDs(false));
  EXPECT_EQ(number.Help().GetHelpId(), 11);
  EXPECT_EQ(number.Help().GetHtmlHelpId(), "h_bknr");
  EXPECT_EQ(name.Help().GetHelpId(), 0);
  EXPECT_EQ(name.Help().GetHtmlHelpId(), "h_bkname");
  EXPECT_EQ(doc->Properties().GetHtmlHelpId(), "h_bk");
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->GenerateHelpIDs(true));  // updating
  EXPECT_EQ(name.Help().GetHelpId(), 12);
}

TEST_F(MorvDocTest, FormsAndMasksRegisterThemselves) {
  auto form = SampleForm();
  EXPECT_FALSE(form->RegisterDocument());
  EXPECT_EQ(ui_.errors.back(), "Die Datei ist noch nicht gepeichert !");
  ASSERT_TRUE(form->SaveAs(FormFolder() + "/KUNDE.fr"));
  form->SetShortName("");
  EXPECT_FALSE(form->RegisterDocument());
  EXPECT_EQ(ui_.errors.back(), "Der Datei ist keine Anwendung zugewiesen !");
  form->SetShortName("kd");
  form->SetTitle("");  // an existing entry lends its name
  EXPECT_FALSE(form->RegisterDocument());
  form->SetTitle("Kundenbrief");
  EXPECT_FALSE(form->RegisterDocument());

  auto mask = NewDoc(MorvDocKind::kMask, "kd");
  AddGroup(*mask, kGroupScreenPage, "zzseite");
  ASSERT_TRUE(mask->SaveAs(FormFolder() + "/KD.ms"));
  mask->SetTitle("Kunden");
  EXPECT_FALSE(mask->RegisterDocument());

  // A registration text is registered by every generation, and by the command instead
  // of the document's own entry.
  auto list = NewDoc(MorvDocKind::kInfoList, "kd");
  list->Properties().SetRegistration("1,kd,KD.br,155,Kundenliste,,,0,0");
  ASSERT_TRUE(list->SaveAs(FormFolder() + "/KD.br"));

  const struct {
    int job;
    const char* program;
    int subJob;
    const char* name;
  } entries[] = {{2, "KUNDE.fr", 22, "Kundenbrief"}, {1, "kd.ms", 1, "Kunden"}, {1, "KD.br", 155, "Kundenliste"}};
  for (const auto& e : entries) {
    AppRecord entry;
    entry.job = e.job;
    entry.appName = "kd";
    entry.program = e.program;
    entry.subJob = e.subJob;
    AppRecordLink link;
    ASSERT_TRUE(link.ReadForUse(entry)) << e.program;
    EXPECT_EQ(entry.name, e.name) << e.program;
  }

  form->SetTitle("");  // an existing entry lends its name: the document changed
  form->SetModified(false);
  EXPECT_TRUE(form->RegisterDocument());
  EXPECT_EQ(form->GetTitle(), "Kundenbrief");
  EXPECT_TRUE(form->IsModified());
}

}  // namespace
