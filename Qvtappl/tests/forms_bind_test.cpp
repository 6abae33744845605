// Form documents bound to an application of the demo installation: the demo's form and
// screen mask loaded from their files, stored again byte for byte, their items bound to
// the application's fields (text lines in record type 1), and the form's functions bound
// to a program compiled by dvc, which reaches the form's system variables, its global
// field, its items and the application's fields through its EXTERN declarations.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/machine/stack_val.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/symbol_not_found.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "Qvtappl/tests/store_helpers.h"
#include "console_compiler/tests/console_session.h"
#include "dvcommon/host_codes.h"
#include "examples/demo_installation/form_layouts.h"

namespace {

using appltest::Bytes;
using console_test::ConsoleResult;
using console_test::ConsoleSession;

// The form's script as the designer generates it: group and item functions named by
// symbol and suffix, the form condition, and EXTERN declarations of the system variables,
// the form's global field, a data item and an application field.
constexpr const char* kFormScript = R"(EXTERN INT PageNumber;
EXTERN STRING TempString;
EXTERN REAL TempReal;
EXTERN DBFIELD zzposbpname;
EXTERN DBFIELD bkname;
EXTERN DBFIELD zzbknr;
INT zzkopf@ONINIT() { PageNumber = PageNumber + 1; TempString = "Seite"; TempReal = 2.5; RETURN 0; }
INT zzpos@ONDATA() { zzposbpname = bkname; RETURN 0; }
INT zzpos@GROUPCOND() { RETURN PageNumber - 1; }
INT zzfuss@ISINVISIBLE() { RETURN PageNumber > 1; }
INT zztitel@ONGETFGCOLOR() { RETURN 255; }
INT QVTForm@CONDITION() { RETURN STOI(zzbknr); }
)";

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // ASSERT needs a void function, so a missing file is reported with EXPECT and the caller goes on
  // with empty bytes.
  EXPECT_TRUE(in.good()) << path;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Trimmed(const DBFieldBase& field) {
  // A field without data gives the empty text. Trailing blanks are dropped because field values
  // may be padded to the field's length.
  std::string text = field.GetData() != nullptr ? field.GetData() : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class FormBinding : public ::testing::Test {
 protected:
  // Runs after the members are built, so the application is already open when the form files are
  // written into its installation folder.
  FormBinding() { demo::WriteDocumentForms(inst.Folder()); }

  std::unique_ptr<QVTPrintDoc> Load(const char* file, bool designer) {
    auto doc = std::make_unique<QVTPrintDoc>();
    // Must come before the load, because the mode decides what loading keeps: BK.FR has five
    // groups in the designer and four at run time.
    doc->SetDesignerDocument(designer);
    LoadDocumentFile(*doc, (inst.Folder() + "/" + file).c_str());
    return doc;
  }

  CPrintData& Data(QVTPrintDoc& doc, const char* symbol) {
    CPrintItem* item = doc.FindSymbol(symbol);
    EXPECT_NE(item, nullptr) << symbol;
    return *item->IsCPrintData();
  }

  // Fetches the expected field from the application's own mask, so the tests can compare addresses
  // and prove that an item is linked to that very field, not to one with an equal value. The index
  // is an out parameter of the lookup and is not used here.
  DBFieldBase* MaskField(const char* table, const char* symbol, std::int32_t recordType) {
    QVTMask* mask = app->Files().FindFile(table);
    EXPECT_NE(mask, nullptr) << table;
    std::int32_t index = 0;
    return mask->FindSymbol(symbol, recordType, &index);
  }

  // Declared before app so that the installation exists when the application is opened and is
  // still there when the application is destroyed.
  apptest::Installation inst;
  std::unique_ptr<apptest::LoggingApp> app = apptest::OpenDocumentApp();
};

TEST_F(FormBinding, TheDemosDocumentsLoadFromTheirFilesAndStoreByteForByte) {
  for (const char* file : {"BK.FR", "BK.ms"}) {
    const Bytes stored = FileBytes(inst.Folder() + "/" + file);
    // Loaded as a designer document, since a run-time load drops the comment group and could not
    // give the same bytes back.
    std::unique_ptr<QVTPrintDoc> doc = Load(file, true);
    const Bytes again = appltest::WriteBinary([&](persistent_store& s) { doc->serialize(s, persistent::storing); });
    // Counting the equal bytes lets a failure name the offset of the first difference instead of
    // printing two whole files.
    std::size_t at = 0;
    while (at < again.size() && at < stored.size() && again[at] == stored[at]) ++at;
    EXPECT_EQ(at, stored.size()) << file << " differs at " << at << " of " << stored.size() << "/" << again.size();
  }
  std::unique_ptr<QVTPrintDoc> form = Load("BK.FR", false);
  std::vector<std::string> order;
  for (const CPrintGroup* group : form->GetOrderedGroups()) order.push_back(group->GetSymbol());
  // The ordered list is the printing order of a run-time load; it need not follow the order of the
  // groups in the file.
  EXPECT_EQ(order, (std::vector<std::string>{"zzkopf", "zzfuss", "zzpos", "zztextzeile"}));
  EXPECT_EQ(form->FindGroup(kGroupComment), nullptr);
  EXPECT_EQ(Load("BK.FR", true)->GetGroups().size(), 5u);

  std::unique_ptr<QVTPrintDoc> mask = Load("BK.ms", false);
  EXPECT_EQ(mask->GetScreenPageCount(), 1);
  EXPECT_EQ(mask->GetGroupTable(), GetPrintGroupTable(kGroupTableScreenMask));
}

TEST_F(FormBinding, DataItemsBindToTheApplicationsFieldsAndTextLinesToRecordTypeOne) {
  ASSERT_NE(app, nullptr);
  std::unique_ptr<QVTPrintDoc> mask = Load("BK.ms", false);
  mask->Initialize(app.get(), "bk");
  EXPECT_NE(mask->GetMac(), nullptr);  // the mask's hooks
  // Two null pointers would compare equal as well, so the check after this one rules out that both
  // lookups found nothing.
  EXPECT_EQ(Data(*mask, "zzbknr").Binding().GetLinkedField(), MaskField("bk", "bknr", 0));
  EXPECT_NE(Data(*mask, "zzbknr").Binding().GetLinkedField(), nullptr);
  EXPECT_EQ(Data(*mask, "zzbpname").Binding().GetLinkedField(), MaskField("bp", "bpname", 0));
  // "bptext" exists in record type 1, and the mask's text-line item must find it there.
  DBFieldBase* text = MaskField("bp", "bptext", 1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Data(*mask, "zzbptext").Binding().GetLinkedField(), text);
  auto* edit = dynamic_cast<CPrintEdit*>(&Data(*mask, "zzbkname"));
  ASSERT_NE(edit, nullptr);
  // The way back: from the application's field to the item that shows it.
  EXPECT_EQ(mask->FindGroup(kGroupScreenPage)->FindDField(MaskField("bk", "bkname", 0)), edit);

  // The designer looks every group's fields up in record type 0, where no "bptext" is.
  std::unique_ptr<QVTPrintDoc> designer = Load("BK.ms", true);
  try {
    designer->Initialize(app.get(), "bk");
    FAIL() << "bound bptext in record type 0";
  } catch (const SymbolNotFound& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "Symbol nicht gefunden : bptext");
  }
}

// Covers the kinds of target an item can have: its own value, another item, a field of the
// application and, for info fields, another column. Afterwards single references are broken one at
// a time, and the error must name the missing symbol.
TEST_F(FormBinding, ReferencesToItemsFunctionFieldsAndUnknownSymbols) {
  ASSERT_NE(app, nullptr);
  QVTPrintDoc doc;
  doc.SetDesignerDocument(false);
  doc.Compilation().SetCompiled(true);
  auto group = std::make_unique<CPrintGroup>();
  group->SetID(kGroupFormHead);
  group->SetSymbol("zzkopf");
  auto own = std::make_unique<CPrintData>();
  own->SetSymbol("zzeigen");
  auto viaItem = std::make_unique<CPrintData>();
  viaItem->SetSymbol("zzkopie");
  viaItem->Binding().SetReference("zzfeld");
  viaItem->Settings().SetFunctionField("zzeigen");
  auto field = std::make_unique<CPrintData>();
  field->SetSymbol("zzfeld");
  field->Binding().SetReference("bknr");
  auto column = std::make_unique<CInfoField>();
  column->SetSymbol("zzspalte");
  column->Binding().SetReference("bkname");
  auto columnCopy = std::make_unique<CInfoField>();
  columnCopy->SetSymbol("zzspalte2");
  columnCopy->Binding().SetReference("zzspalte");
  // The raw pointers are taken before std::move empties the unique_ptrs. From then on the group,
  // and later the document, owns the items, so the pointers hold as long as doc does.
  CPrintData* ownItem = own.get();
  CPrintData* viaItemItem = viaItem.get();
  CInfoField* columnItem = column.get();
  CInfoField* columnCopyItem = columnCopy.get();
  group->AddItem(std::move(own));
  group->AddItem(std::move(field));
  group->AddItem(std::move(viaItem));
  group->AddItem(std::move(column));
  group->AddItem(std::move(columnCopy));
  doc.AddGroup(std::move(group));

  doc.Initialize(app.get(), "bk");
  EXPECT_EQ(ownItem->Binding().GetLinkedField(), &ownItem->GetValue());
  EXPECT_EQ(viaItemItem->Binding().GetLinkedField(), MaskField("bk", "bknr", 0));  // the item's field
  EXPECT_EQ(viaItemItem->Link().GetCoField(), ownItem);                       // without a program
  EXPECT_EQ(columnItem->Binding().GetLinkedField(), MaskField("bk", "bkname", 0));
  // Unlike the data item above, which takes over the field of the item it refers to, a column that
  // refers to a column is linked to that column's value. Here that is the value of zzspalte, not
  // the field bkname behind it.
  EXPECT_EQ(columnCopyItem->Binding().GetLinkedField(), &columnItem->GetValue());

  const struct {
    const char* reference;
    const char* functionField;
    const char* missing;
  } cases[] = {{"x", "", "x"}, {"xyname", "", "xyname"}, {"", "zzniemand", "zzniemand"}};
  // Each row sets both settings anew, so the row before leaves nothing behind. The third clears
  // the reference and breaks the function field instead.
  for (const auto& c : cases) {
    ownItem->Binding().SetReference(c.reference);
    viaItemItem->Settings().SetFunctionField(c.functionField[0] != '\0' ? c.functionField : "zzeigen");
    try {
      doc.Initialize(app.get(), "bk");
      // ADD_FAILURE instead of FAIL, so the remaining rows still run.
      ADD_FAILURE() << "bound " << c.missing;
    } catch (const SymbolNotFound& error) {
      EXPECT_EQ(std::string(error.ErrorText().GetData()), std::string("Symbol nicht gefunden : ") + c.missing);
    }
  }
  // Without an application every data item shows its own value; info fields look in the
  // document only.
  viaItemItem->Settings().SetFunctionField("zzeigen");
  // Without an application this reference is passed over and the item is linked to its own value.
  ownItem->Binding().SetReference("bknr");
  // Cleared because the document itself has no bkname; an info field would end in SymbolNotFound.
  columnItem->Binding().SetReference("");
  doc.Initialize(nullptr, "bk");
  EXPECT_EQ(ownItem->Binding().GetLinkedField(), &ownItem->GetValue());
  EXPECT_EQ(columnItem->Binding().GetLinkedField(), &columnItem->GetValue());
}

TEST_F(FormBinding, AProgramCompiledByDvcBindsAndReachesVariablesGlobalFieldsAndItems) {
  ASSERT_NE(app, nullptr);
  ConsoleSession session;
  session.Write("FORM.DV", kFormScript);
  // Compiles FORM.DV to FORM.DX, whose bytes become the document's program image.
  ConsoleResult compiled = session.Run("dvc", {"/NS", "FORM"});
  ASSERT_EQ(compiled.exit_code, 0) << compiled.out << compiled.err;
  const Bytes image = FileBytes(session.Folder() + "/FORM.DX");

  std::unique_ptr<QVTPrintDoc> form = Load("BK.FR", false);
  // Index 0, 0 is zztitel in the first group. The script defines no zztitel@ISINVISIBLE, so the
  // text is set while its function is missing.
  form->GetGroups()[0]->GetItemList()[0]->Access().SetInvisibleText("PageNumber > 9");  // zztitel
  auto* title = dynamic_cast<CPrintFont*>(form->FindSymbol("zztitel"));
  ASSERT_NE(title, nullptr);
  // Of the two colour texts, only this one has a matching function in the program,
  // zztitel@ONGETFGCOLOR.
  title->Look().SetTextColorText("RETURN 255;");
  title->Look().SetBkColorText("RETURN 0;");  // the program has no such function
  // The field the program keeps the previous line's article in.
  form->AddGlobalField(std::make_unique<GlobalDBField>("zzposbpname", 20, 8));
  // The image has to be in place before Initialize, which makes the program from it and binds the
  // functions.
  form->Compilation().SetImage(image);
  form->Initialize(app.get(), "bk");
  dvrun::MacMacro* program = form->GetMac();
  ASSERT_NE(program, nullptr);

  CPrintGroup* head = form->FindGroup(kGroupFormHead);
  CPrintGroup* positions = form->FindGroup(kGroupPositions);
  CPrintGroup* foot = form->FindGroup(kGroupFormFoot);
  // Functions are found by group symbol and suffix, and 0 means the program has none. The script
  // gives zzkopf an @ONINIT and nothing else.
  EXPECT_NE(head->Functions().GetInitFunction(), 0u);
  EXPECT_EQ(head->Functions().GetDataFunction(), 0u);  // the program lacks zzkopf@ONDATA
  EXPECT_EQ(head->Functions().GetEndFunction(), 0u);
  EXPECT_NE(positions->Functions().GetDataFunction(), 0u);
  EXPECT_NE(positions->Functions().GetConditionFunction(), 0u);
  EXPECT_NE(foot->Access().GetInvisibleFunction(), 0u);
  EXPECT_NE(title->Look().GetTextColorFunction(), 0u);
  EXPECT_EQ(title->Look().GetBkColorFunction(), 0u);
  EXPECT_EQ(title->Access().GetInvisibleFunction(), 0u);  // text set, function missing
  EXPECT_NE(form->GetConditionFunction(), 0u);

  // Runs zzkopf@ONINIT, which raises PageNumber from 0 to 1 and sets the two temporary variables.
  // The checks read them through the document, which shows that program and document share the
  // same cells.
  head->Init(program);
  EXPECT_EQ(form->FindVariable("PageNumber")->integer, 1);
  EXPECT_EQ(form->GV_TempString(), "Seite");
  EXPECT_DOUBLE_EQ(form->FindVariable("TempReal")->real, 2.5);
  EXPECT_TRUE(head->Flags().IsInvalid());
  EXPECT_TRUE(positions->IsGroupCondition(program));  // PageNumber - 1 is 0
  foot->Flags().SetFlag(kItemConditionallyInvisible);
  // With PageNumber at 1 the script's PageNumber > 1 is false, so the foot is shown.
  EXPECT_TRUE(foot->IsVisible(program));

  *MaskField("bk", "bkname", 0) = appltest::Ansi("Müller").c_str();
  // Runs zzpos@ONDATA, which copies the application's bkname into the form's global field
  // zzposbpname; both reach the program as EXTERN DBFIELD.
  positions->Calculate(program);
  GlobalDBField* previous = form->FindGlobalField("zzposbpname");
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(Trimmed(*previous), appltest::Ansi("Müller"));
  EXPECT_EQ(form->FindDBField("zzposbpname"), previous);
  // An array and not a literal, because Call takes a pointer to non-const.
  char globalName[] = "zzposbpname";
  EXPECT_STREQ(reinterpret_cast<const char*>(form->Call(hostcode::kTypeOfName, globalName, nullptr)), "DBFIELD");

  // The form condition is STOI(zzbknr), so the text "42" written into the item's value must come
  // back as the integer 42.
  Data(*form, "zzbknr").GetValue().Assign("42");
  EXPECT_EQ(program->ExecAt(form->GetConditionFunction())->integer, 42);

  // The second run makes PageNumber 2. zzpos@GROUPCOND then returns 1, and where 0 met the
  // condition this refuses it; zzfuss@ISINVISIBLE becomes true and hides the foot.
  head->Init(program);
  EXPECT_FALSE(positions->IsGroupCondition(program));
  EXPECT_FALSE(foot->IsVisible(program));
  // Run with one colour function bound and the other 0; nothing is compared, the call just has to
  // return.
  title->CalcColor(program);
}

}  // namespace
