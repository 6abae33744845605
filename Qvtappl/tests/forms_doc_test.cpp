// Form documents: the stored layout against golden files in both modes, the run-time
// load's drops and group order, the screen extent, damaged documents, the lookups of
// fields and variables, clearing and the call-back codes that need no application.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "Dvrun/machine/stack_val.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/window_handles.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/program/main_window.h"
#include "dvcommon/host_codes.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/qvterror.h"
#include "testsupport/source_path.h"

namespace {

using appltest::Bytes;

// Builds form documents in memory, stores them as bytes or text and loads them again, as the
// designer or as a run-time load would. Golden files fix the stored layout, and damaged documents
// are made by changing stored bytes at offsets found by comparing two documents. The later tests
// look up fields, groups and variables and use the call-back codes without an application, so
// names resolve within the document or among the program's globals.
std::string FormGoldenFolder() {
  return (testsupport::SourcePath(__FILE__).parent_path() / "golden" / "forms").string();
}

std::string ReadFormGolden(const std::string& name) {
  // Binary mode also for the text file, so that line ends are compared as they were stored.
  std::ifstream in(FormGoldenFolder() + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<CPrintGroup> DocBand(PrintGroupID kind, const char* symbol, const CRect& bounds, std::int32_t order = 0) {
  auto group = std::make_unique<CPrintGroup>();
  group->SetID(kind);
  group->SetSymbol(symbol);
  // The bands lie below one another with falling vertical values: a first one spans 0 to -1000,
  // the next -1000 to -1400.
  group->Frame().SetRect(bounds);
  group->SetOrder(order);
  group->SetBandColor(255);
  return group;
}

std::unique_ptr<CPrintData> DocDataItem(const char* symbol, const char* reference, const CRect& bounds) {
  auto item = std::make_unique<CPrintData>();
  item->SetSymbol(symbol);
  item->Binding().SetReference(reference);
  item->GetValue().SetLaTy(8, 8);
  item->Frame().SetRect(bounds);
  return item;
}

std::unique_ptr<QVTPrintDoc> DocNew(bool designer) {
  auto doc = std::make_unique<QVTPrintDoc>();
  // Set before anything is loaded or added, because the mode decides what a load keeps.
  doc->SetDesignerDocument(designer);
  return doc;
}

// A small form: a head with a data item and a text, a comment group, a global field and
// settings unlike the defaults.
std::unique_ptr<QVTPrintDoc> SmallForm() {
  auto doc = DocNew(true);
  doc->SetShortName("bk");
  doc->SetTitle("Beleg");
  doc->Compilation().SetCompiled(true);
  auto head = DocBand(kGroupFormHead, "zzkopf", {0, -1000, 8000, 0}, 20);
  head->SetGroupFlags(0x45);
  head->AddItem(DocDataItem("zzbknr", "bknr", {2000, -400, 3200, -200}));
  auto text = std::make_unique<CPrintText>();
  text->SetSymbol("zztitel");
  text->SetText("Beleg");
  text->Frame().SetRect({200, -400, 1800, -200});
  head->AddItem(std::move(text));
  head->GetTextList().push_back("bknr");
  doc->AddGroup(std::move(head));
  // Gives the two modes something to differ in: the designer keeps a comment group, a run-time
  // load drops it.
  auto comment = DocBand(kGroupComment, "zzkommentar", {0, -1400, 8000, -1000}, 998);
  doc->AddGroup(std::move(comment));
  doc->AddGlobalField(std::make_unique<GlobalDBField>("zzkopfbknr", 8, 8));
  // Adds 8 to the value 2 that a cleared document has, so the clearing test can see the reset.
  doc->SetNumberFormat(2 | 8);
  doc->sortField = "bknr";
  doc->formTemplate = "Vorlage1";
  doc->selections = "bkname > \"M\"";
  doc->extraText = "frei";
  doc->queryOnDate = 1;
  return doc;
}

// An info list: one position group of columns, one column showing another's value.
std::unique_ptr<QVTPrintDoc> InfoList() {
  auto doc = DocNew(true);
  doc->SetShortName("bk");
  doc->Compilation().SetCompiled(true);
  auto lines = DocBand(kGroupPositions, "zzzeilen", {0, -400, 8000, 0}, 100);
  // The third column refers to the first one's symbol, not to a field of the application, so it
  // can be bound within the document.
  const char* columns[][2] = {{"zznr", "bknr"}, {"zzname", "bkname"}, {"zzkopie", "zznr"}};
  for (const auto& column : columns) {
    auto item = std::make_unique<CInfoField>();
    item->SetSymbol(column[0]);
    item->Binding().SetReference(column[1]);
    item->SetText(column[1]);
    item->SetWidth(1200);
    item->GetValue().SetLaTy(8, 8);
    lines->AddItem(std::move(item));
  }
  doc->AddGroup(std::move(lines));
  return doc;
}

Bytes DocBinary(QVTPrintDoc& doc) {
  return appltest::WriteBinary([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
}

std::string DocText(QVTPrintDoc& doc) {
  return appltest::WriteText([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
}

std::unique_ptr<QVTPrintDoc> DocLoaded(const Bytes& bytes, bool designer) {
  auto doc = DocNew(designer);
  EXPECT_EQ(appltest::ReadBinary(bytes, [&](persistent_store& s) { doc->serialize(s, persistent::loading); }), 0);
  return doc;
}

// Loads in run-time mode and returns the text of the QVTError. A load that succeeds returns the
// empty text, which makes the callers' checks for an error fail.
std::string DocLoadError(const Bytes& bytes) {
  try {
    (void)DocLoaded(bytes, false);
  } catch (const QVTError& error) {
    return error.ErrorText().GetData();
  }
  return "";
}

Bytes DocInt32(std::int32_t value) {
  Bytes bytes(4);
  // Lowest byte first, as the store writes its integers: 200 becomes C8 00 00 00 and -1 becomes
  // four bytes FF.
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
  return bytes;
}

// The offset of the first byte where two stored documents differ.
std::size_t DocFirstDifference(const Bytes& a, const Bytes& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return at;
}

void WriteFormFuzzSeed(const std::string& name, unsigned char mode, const std::string& bytes) {
  const std::string folder = FormGoldenFolder() + "/../../../fuzz/seeds/form_doc_load_fuzz/";
  std::filesystem::create_directories(folder);
  // The mode is an unsigned char, so it is written as one raw byte ahead of the document and not
  // as digits.
  std::ofstream(folder + name, std::ios::binary) << mode << bytes;
}

TEST(FormDocStore, ASmallFormMatchesItsGoldenFilesAndRoundTripsInBothModes) {
  std::unique_ptr<QVTPrintDoc> doc = SmallForm();
  const Bytes binary = DocBinary(*doc);
  const std::string text = DocText(*doc);
  // Writes the golden files and the fuzz seeds anew when the variable is set. The comparisons
  // below then read what was just written, so such a run proves nothing about the layout; the
  // changed files have to be looked at instead.
  if (std::getenv("QVT_WRITE_FORM_GOLDEN") != nullptr) {
    std::ofstream(FormGoldenFolder() + "/small_form.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(binary.data()), static_cast<std::streamsize>(binary.size()));
    std::ofstream(FormGoldenFolder() + "/small_form.txt", std::ios::binary) << text;
    WriteFormFuzzSeed("small_form_run_time", 0, std::string(binary.begin(), binary.end()));
    WriteFormFuzzSeed("small_form_designer_text", 3, text);
    const Bytes infoList = DocBinary(*InfoList());
    WriteFormFuzzSeed("info_list_run_time", 0, std::string(infoList.begin(), infoList.end()));
  }
  const std::string goldenBinary = ReadFormGolden("small_form.bin");
  EXPECT_EQ(binary, Bytes(goldenBinary.begin(), goldenBinary.end()));
  EXPECT_EQ(text, ReadFormGolden("small_form.txt"));

  // Loaded as a designer document, since a run-time load would drop the comment group and the
  // bytes stored again would differ.
  std::unique_ptr<QVTPrintDoc> fromBinary = DocLoaded(binary, true);
  EXPECT_EQ(DocBinary(*fromBinary), binary);
  auto fromText = DocNew(true);
  EXPECT_EQ(appltest::ReadText(text, [&](persistent_store& s) { fromText->serialize(s, persistent::loading); }), 0);
  EXPECT_EQ(DocText(*fromText), text);
  EXPECT_EQ(fromText->GetGroups().size(), 2u);
  EXPECT_EQ(fromText->sortField, "bknr");
  ASSERT_EQ(fromText->GetGlobalFields().size(), 1u);
  EXPECT_EQ(fromText->GetGlobalFields()[0]->GetLa(), 8);
  EXPECT_TRUE(fromText->HasSeveralGroups());
}

TEST(FormDocStore, ARunTimeLoadDropsCommentAndSwitchedOffGroupsAndOrdersTheRest) {
  std::unique_ptr<QVTPrintDoc> doc = SmallForm();
  auto off = DocBand(kGroupFree, "zzaus", {0, -1800, 8000, -1400}, 50);
  // Switched off and not a comment, so the two reasons for dropping a group are both present in
  // the stored document.
  off->Flags().SetFlag(kItemSwitchedOff);
  doc->AddGroup(std::move(off));
  const Bytes bytes = DocBinary(*doc);
  // The designer keeps the two groups of SmallForm and the added one.
  EXPECT_EQ(DocLoaded(bytes, true)->GetGroups().size(), 3u);
  // The ordered list belongs to the run-time load; a designer document leaves it empty.
  EXPECT_TRUE(DocLoaded(bytes, true)->GetOrderedGroups().empty());
  std::unique_ptr<QVTPrintDoc> runTime = DocLoaded(bytes, false);
  ASSERT_EQ(runTime->GetGroups().size(), 1u);
  EXPECT_EQ(runTime->GetGroups()[0]->GetSymbol(), "zzkopf");
  EXPECT_EQ(runTime->GetGroups()[0]->GetTop(), -1000);  // the last group keeps its own top

  auto ordered = DocNew(true);
  // Two groups share the order 100. The expected result sorts by order and keeps equal ones in
  // their stored sequence: 10, 40, then zzerste before zzzweite.
  const std::int32_t orders[] = {100, 40, 100, 10};
  const char* symbols[] = {"zzerste", "zzb", "zzzweite", "zzd"};
  for (int i = 0; i < 4; ++i) {
    ordered->AddGroup(DocBand(kGroupPositions, symbols[i], {0, -400 * (i + 1), 8000, -400 * i}, orders[i]));
  }
  std::unique_ptr<QVTPrintDoc> sorted = DocLoaded(DocBinary(*ordered), false);
  std::vector<std::string> order;
  for (const CPrintGroup* group : sorted->GetOrderedGroups()) order.push_back(group->GetSymbol());
  EXPECT_EQ(order, (std::vector<std::string>{"zzd", "zzb", "zzerste", "zzzweite"}));
}

TEST(FormDocStore, ScreenPagesGiveThePageCountAndTheScreenExtent) {
  auto mask = DocNew(true);
  mask->SetGroupTableKind(kGroupTableScreenMask);
  auto first = DocBand(kGroupScreenPage, "zzs1", {0, -1000, 8000, 0});
  first->AddItem(DocDataItem("zza", "bknr", {100, -500, 4000, -100}));
  mask->AddGroup(std::move(first));
  auto second = DocBand(kGroupScreenPage, "zzs2", {0, -2000, 8000, -1000});
  // The page begins at -1000, so the item's -1800 becomes -800 relative to it. That is the lowest
  // edge on the screen pages, and 6000 is the rightmost.
  second->AddItem(DocDataItem("zzb", "bkname", {200, -1800, 6000, -1200}));
  mask->AddGroup(std::move(second));
  // A page without items still counts as a page but adds nothing to the extent.
  mask->AddGroup(DocBand(kGroupScreenPage, "zzleer", {0, -3000, 8000, -2000}));
  // Not a screen page: it is left out of the count of 3, and its width of 9000 does not reach the
  // extent.
  mask->AddGroup(DocBand(kGroupPositions, "zzpos", {0, -3400, 9000, -3000}));
  std::unique_ptr<QVTPrintDoc> loaded = DocLoaded(DocBinary(*mask), false);
  EXPECT_EQ(loaded->GetScreenPageCount(), 3);
  // Item positions of a run-time load are group-relative.
  EXPECT_EQ(loaded->GetScreenExtent(), (CRect{0, -800, 6000, 1}));
  EXPECT_EQ(loaded->GetGroupTable(), GetPrintGroupTable(kGroupTableScreenMask));
  // Without pages the extent is this one-unit rectangle. The result above agrees with growing it
  // by the items: its left edge 0 and its 1 remain because no item goes beyond them.
  EXPECT_EQ(DocLoaded(DocBinary(*DocNew(true)), false)->GetScreenExtent(), (CRect{0, 0, 1, 1}));
}

TEST(FormDocStore, DamagedDocumentsGiveClearErrors) {
  auto empty = DocNew(true);
  const Bytes none = DocBinary(*empty);
  empty->AddGroup(DocBand(kGroupFormHead, "zzkopf", {0, -1000, 8000, 0}));
  const Bytes one = DocBinary(*empty);
  // The two documents first differ where one stores 0 groups and the other 1. This finds the count
  // without knowing the layout, and since the lowest byte comes first, it is the start of the
  // number.
  const std::size_t groupCount = DocFirstDifference(none, one);
  // The tests below replace four bytes here, so they must lie inside the document.
  ASSERT_LT(groupCount + 4, none.size());
  // A negative count, a huge one, and one that looks plausible although no groups follow; the
  // loader must refuse them with the same message.
  for (const std::int32_t count : {-1, 1 << 30, 200}) {
    Bytes bad = none;
    const Bytes word = DocInt32(count);
    std::copy(word.begin(), word.end(), bad.begin() + static_cast<std::ptrdiff_t>(groupCount));
    EXPECT_NE(DocLoadError(bad).find("Load - File Corrupt Error: groups"), std::string::npos) << count;
  }

  // An item where a group belongs.
  CPrintText stray;
  stray.SetSymbol("zzstray");
  const Bytes item = appltest::WriteBinary([&](persistent_store& s) { stray.flush(s); });
  // Put together from the bytes before the count, a count of 1, the stray text item, and whatever
  // followed the old count.
  Bytes bad(none.begin(), none.begin() + static_cast<std::ptrdiff_t>(groupCount));
  const Bytes oneGroup = DocInt32(1);
  bad.insert(bad.end(), oneGroup.begin(), oneGroup.end());
  bad.insert(bad.end(), item.begin(), item.end());
  // The 4 skips the old count, which the new one replaces.
  bad.insert(bad.end(), none.begin() + static_cast<std::ptrdiff_t>(groupCount) + 4, none.end());
  EXPECT_EQ(DocLoadError(bad), "Invalid Object Type");

  // A global field asking for more than any field holds.
  auto withField = DocNew(true);
  withField->AddGlobalField(std::make_unique<GlobalDBField>("zzg", 8, 8));
  Bytes huge = DocBinary(*withField);
  auto small = DocNew(true);
  small->AddGlobalField(std::make_unique<GlobalDBField>("zzg", 9, 8));
  // The documents are alike but for the length 8 or 9, so the first difference is the stored
  // length of the global field.
  const std::size_t length = DocFirstDifference(huge, DocBinary(*small));
  const Bytes word = DocInt32(1 << 30);
  std::copy(word.begin(), word.end(), huge.begin() + static_cast<std::ptrdiff_t>(length));
  EXPECT_NE(DocLoadError(huge).find("global field length"), std::string::npos);

  // The lengths come from the document without groups but cut the longer one that has a group, so
  // its end is missing in both cases. The kind of error is left open; there just has to be one.
  for (std::size_t cut : {none.size() - 3, none.size() / 2}) {
    EXPECT_FALSE(DocLoadError(Bytes(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(cut))).empty()) << cut;
  }
}

TEST(FormDocStore, InfoListColumnsLoadWithValuesAndBindWithoutApplication) {
  std::unique_ptr<QVTPrintDoc> list = DocLoaded(DocBinary(*InfoList()), false);
  const auto& columns = list->GetGroups()[0]->GetItemList();
  ASSERT_EQ(columns.size(), 3u);
  // The casts rely on InfoList, which puts nothing but CInfoField into this group.
  auto& number = static_cast<CInfoField&>(*columns[0]);
  auto& copy = static_cast<CInfoField&>(*columns[2]);
  ASSERT_NE(number.GetValue().GetData(), nullptr);  // a run-time load gives the buffer
  // Without an application "bknr" names nothing the document has.
  try {
    list->Initialize(nullptr, "bk");
    ADD_FAILURE() << "bound bknr";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "Symbol nicht gefunden : bknr");
  }
  // With the first two references cleared, no column needs the application. The third keeps
  // "zznr", which the document can resolve, and is therefore linked to the first column's value.
  number.Binding().SetReference("");
  static_cast<CInfoField&>(*columns[1]).Binding().SetReference("");
  list->Initialize(nullptr, "bk");
  EXPECT_EQ(number.Binding().GetLinkedField(), &number.GetValue());
  EXPECT_EQ(copy.Binding().GetLinkedField(), &number.GetValue());
}

TEST(FormDocLookup, FieldsByNameGroupsAndSymbols) {
  // A designer load keeps the comment group, so it stays at index 1 and the group added below gets
  // index 2.
  std::unique_ptr<QVTPrintDoc> doc = DocLoaded(DocBinary(*SmallForm()), true);
  auto column = std::make_unique<CInfoField>();
  column->SetSymbol("zzspalte");
  CInfoField* columnItem = column.get();
  auto extra = DocBand(kGroupPositions, "zzpos", {0, -2000, 8000, -1400});
  extra->AddItem(std::move(column));
  doc->AddGroup(std::move(extra));
  CPrintGroup* head = doc->GetGroups()[0].get();
  auto* data = head->GetItemList()[0]->IsCPrintData();
  ASSERT_NE(data, nullptr);

  EXPECT_EQ(doc->FindDBField("z"), nullptr);
  EXPECT_EQ(doc->FindDBField(""), nullptr);
  EXPECT_EQ(doc->FindDBField("zzbknr"), &data->GetValue());
  EXPECT_EQ(doc->FindDBField("zzspalte"), &columnItem->GetValue());
  EXPECT_EQ(doc->FindDBField("zztitel"), nullptr);   // a text has no value
  // The document's own global fields need no application.
  EXPECT_EQ(doc->FindDBField("zzkopfbknr"), doc->GetGlobalFields()[0].get());
  // A field of the application, not of the document, so nothing is found here.
  EXPECT_EQ(doc->FindDBField("bknr"), nullptr);

  EXPECT_EQ(doc->FindGroup(kGroupComment), doc->GetGroups()[1].get());
  EXPECT_EQ(doc->FindGroup(kGroupTitle), nullptr);
  EXPECT_EQ(doc->FindGroup(columnItem), doc->GetGroups()[2].get());
  // The cast selects the overload for items; a null item gives the first group.
  EXPECT_EQ(doc->FindGroup(static_cast<const CPrintItem*>(nullptr)), head);
  EXPECT_EQ(doc->FindGroup(CString("zztitel")), head);
  EXPECT_EQ(doc->FindGroup(CString("zzkommentar")), doc->GetGroups()[1].get());
  EXPECT_EQ(doc->FindSymbol("zzspalte"), columnItem);
  EXPECT_EQ(doc->FindSymbol("zzkopf"), head);
  // Symbols are compared with regard to case.
  EXPECT_EQ(doc->FindSymbol("zzKopf"), nullptr);
}

TEST(FormDocVariables, SystemVariablesLiveInTheScriptArenaBeforeTheProgramGlobals) {
  SetExportedText(da, "15.12.2026");
  QVTPrintDoc doc;
  // Emptied right after construction: the document must have copied the date when it was built,
  // otherwise the next check would read an empty text.
  SetExportedText(da, "");
  EXPECT_EQ(doc.GV_Datum(), "15.12.2026");
  EXPECT_EQ(doc.GV_TempString(), "");
  const struct {
    const char* name;
    const char* type;
  } cases[] = {{"PageNumber", "INT"},   {"TempString", "STRING"}, {"AppDatum", "STRING"},
               {"TempReal", "REAL"},    {"PrintFlags", "INT"},    {"GVFormTemplate", "STRING"}};
  for (const auto& c : cases) {
    StackVal* cell = doc.FindVariable(c.name);
    ASSERT_NE(cell, nullptr) << c.name;
    // The whole cell must lie in the arena, since scripts work on the variable there.
    EXPECT_TRUE(ArenaContains(cell, sizeof(StackVal))) << c.name;
    EXPECT_STREQ(doc.FindVarType(c.name), c.type);
  }
  EXPECT_EQ(doc.FindVariable("pagenumber"), nullptr);
  // A name that is no variable of the document is looked up among the program globals, and the
  // same cell comes back, not a copy.
  EXPECT_EQ(doc.FindVariable("__HWEURO"), ProgramGlobals::FindGlobal("__HWEURO"));
  EXPECT_EQ(doc.FindVariable("GibtEsNicht"), nullptr);

  doc.SetStringVariable(kVarAppBelegNummer, "4711");
  doc.SetStringVariable(kVarFormName, "RECHNUNG");
  EXPECT_EQ(doc.GV_BelegNummer(), "4711");
  EXPECT_EQ(doc.GV_FormName(), "RECHNUNG");
  doc.FindVariable("PageNumber")->integer = 3;
  doc.ClearDocument();
  EXPECT_EQ(doc.FindVariable("PageNumber")->integer, 3);  // clearing keeps the variables
  EXPECT_EQ(doc.GV_BelegNummer(), "4711");
}

TEST(FormDocClear, ClearingResetsSettingsGroupsAndFields) {
  std::unique_ptr<QVTPrintDoc> doc = SmallForm();
  doc->SetGridShown(false);
  doc->SetGroupTableKind(kGroupTableScreenMask);
  doc->ClearDocument();
  // SmallForm had set 2 | 8, that is 10.
  EXPECT_EQ(doc->GetNumberFormat(), 2);
  EXPECT_TRUE(doc->IsGridShown());
  EXPECT_TRUE(doc->GetGroups().empty());
  EXPECT_TRUE(doc->GetGlobalFields().empty());
  // The table in use falls back to the form's, while the stored kind stays as it was set; the two
  // disagree after clearing.
  EXPECT_EQ(doc->GetGroupTable(), GetPrintGroupTable(kGroupTableForm));
  EXPECT_EQ(doc->GetGroupTableKind(), kGroupTableScreenMask);  // kept
  EXPECT_EQ(doc->sortField, "");
  // Of the texts SmallForm sets, this one survives clearing, unlike sortField.
  EXPECT_EQ(doc->extraText, "frei");  // kept
  EXPECT_EQ(doc->GetLayoutValue(2), 0);
  EXPECT_GT(doc->GetLayoutValue(1), 0);
  EXPECT_EQ(doc->GetLayoutValue(3), doc->GetLayoutValue(1));
}

class DocMainWindow final : public CallMeBack {
 public:
  // Answers 0 to every code; the test needs just the object's address.
  intptr_t Call(int, void*, void*) override { return 0; }
};

TEST(FormDocCall, TypesVariablesMessagesAndWindowHandles) {
  std::unique_ptr<QVTPrintDoc> doc = DocLoaded(DocBinary(*SmallForm()), false);
  // Arrays because Call takes pointers to non-const. Its result is an intptr_t, which is cast back
  // to a text for type names.
  char pageNumber[] = "PageNumber";
  char itemSymbol[] = "zzbknr";
  char unknown[] = "nirgends";
  char globalField[] = "zzkopfbknr";
  EXPECT_STREQ(reinterpret_cast<const char*>(doc->Call(hostcode::kTypeOfName, globalField, nullptr)), "DBFIELD");
  EXPECT_STREQ(reinterpret_cast<const char*>(doc->Call(hostcode::kTypeOfName, pageNumber, nullptr)), "INT");
  EXPECT_STREQ(reinterpret_cast<const char*>(doc->Call(hostcode::kTypeOfName, itemSymbol, nullptr)), "DBFIELD");
  EXPECT_EQ(doc->Call(hostcode::kTypeOfName, unknown, nullptr), 0);
  EXPECT_EQ(doc->Call(hostcode::kVariable, pageNumber, nullptr), reinterpret_cast<intptr_t>(doc->FindVariable("PageNumber")));
  // The answer for a field is the address of a proxy in the script arena, not of the field itself.
  // Asking again must return the same proxy.
  const intptr_t cell = doc->Call(hostcode::kField, itemSymbol, nullptr);
  EXPECT_TRUE(ArenaContains(reinterpret_cast<const void*>(cell), 16));
  EXPECT_EQ(doc->Call(hostcode::kField, itemSymbol, nullptr), cell);  // one proxy per field
  EXPECT_EQ(doc->Call(hostcode::kField, unknown, nullptr), 0);

  // The script's error box goes through the message-box seam, also from another thread.
  ScriptedMessageBoxes boxes;
  char message[] = "Falsche Eingabe";
  std::thread worker([&] { EXPECT_EQ(doc->Call(hostcode::kErrorBox, message, nullptr), 0); });
  // Joined before shown() is read, so the record is complete and not touched by two threads at
  // once.
  worker.join();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Falsche Eingabe");
  EXPECT_EQ(boxes.shown()[0].style, kMbIconStop);

  // Without an application the dialogs' window is the main window, as a handle.
  EXPECT_EQ(doc->Call(hostcode::kFrameWindow, nullptr, nullptr), 0);
  DocMainWindow main;
  SetQVTMainWnd(&main);
  const intptr_t handle = doc->Call(hostcode::kFrameWindow, nullptr, nullptr);
  // Taken back at once, because main is a local object and later tests must not find its address.
  // The handle goes on working, since the handle table is separate.
  SetQVTMainWnd(nullptr);
  EXPECT_GT(handle, 0);
  // The bound of 16777216 shows a small number that fits the 32-bit value WindowFromHandle takes,
  // where a pointer might not.
  EXPECT_LT(handle, 1 << 24);
  EXPECT_EQ(qvtforms::WindowFromHandle(static_cast<std::int32_t>(handle)), &main);
  // Removes the entry while main still exists; afterwards the old handle gives null, not a
  // dangling pointer.
  qvtforms::ForgetWindowHandle(&main);
  EXPECT_EQ(qvtforms::WindowFromHandle(static_cast<std::int32_t>(handle)), nullptr);
}

}  // namespace
