// Across the seam: an application document built in code is saved as ".db" with its
// table definition in front and its compiled program inside; the engine makes a working
// table from that file, and the run time's application base opens the demo application
// rebuilt from such a document and runs the generated "@ONDATA" calculation and hook 70.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "Morv/core/appdoc/design_app_source.h"
#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtdb/data_layer.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtcom/base/c_numbers.h"

namespace {

using appdoctest::SetFields;

class AppDocumentSeam : public appdoctest::AppDocTest {
 protected:
  ~AppDocumentSeam() override {
    ClearQVTMaskCache();
    ClearDBMap();
    TableFiles::ReloadVolumes();
  }
};

std::string Number(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", i);
  return text;
}

std::string NameFor(int i) { return (i % 2 != 0 ? "name" : "NAME") + std::to_string(i % 37); }

// The kunr values along key path k, from the lowest key on.
std::vector<std::string> Scan(QVTFile& table, int k) {
  std::vector<std::string> numbers;
  const char lowest[kMaxKeyLength + 1] = {};
  for (int result = table.Read(k, lowest, 0, true); result == 0; result = table.ReadNext())
    numbers.push_back(table.FieldLink("kunr")->GetData());
  return numbers;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(AppDocumentSeam, ADbWrittenHereMakesAWorkingTable) {
  CMorvDBDoc doc(app_);
  doc.SetTitle("Kunden");
  doc.SetTableName("ku");
  doc.Setup().SetFileSettings(0, 0, 1, 0, 1, 0);
  doc.Setup().SetKeyTextEdited("kunr\r\nkuname+kunr,I");
  SetFields(doc, 0, {{"kunr", 5}, {"kuname", 30}, {"kuort", 20}});
  const std::string path = dir_.File("Formular/KU.DB");
  ASSERT_TRUE(doc.SaveAs(path));

  QVTFile definition;
  ASSERT_EQ(definition.DBDOpen(path.c_str()), 0);
  EXPECT_EQ(definition.Keys().KeyCount(), 2);
  EXPECT_EQ(definition.Definition().IndexNodeLength(), 1008);

  std::vector<int> order(1000);
  std::iota(order.begin(), order.end(), 1);
  std::reverse(order.begin() + 300, order.end());  // a fixed order, neither ascending nor sorted by name
  {
    QVTFile table;
    ASSERT_EQ(table.Open("ku"), 0);
    for (const int i : order) {
      table.DropCurrent();
      table.clearbuf();
      *table.FieldLink("kunr") = Number(i).c_str();
      *table.FieldLink("kuname") = NameFor(i).c_str();
      *table.FieldLink("kuort") = "Ort";
      table.Write();
    }
    table.Close();
  }
  QVTFile table;
  ASSERT_EQ(table.Open("ku"), 0);
  std::vector<std::string> byNumber;
  for (int i = 1; i <= 1000; ++i) byNumber.push_back(Number(i));
  EXPECT_EQ(Scan(table, 1), byNumber);
  std::vector<std::string> byName = byNumber;
  std::stable_sort(byName.begin(), byName.end(), [](const std::string& a, const std::string& b) {
    const int x = std::atoi(a.c_str());
    const int y = std::atoi(b.c_str());
    return Lower(NameFor(x)) < Lower(NameFor(y));
  });
  EXPECT_EQ(Scan(table, 2), byName);
  table.Close();
}

// A damaged definition in front of a ".db" is refused where it is read, and no table is
// made from it.
TEST_F(AppDocumentSeam, ADamagedFrontDefinitionIsRefusedAndMakesNoTable) {
  struct Case {
    const char* what;
    void (*damage)(QVTFile& table);
    bool cut;
  } const cases[] = {
      {"record length 0", [](QVTFile& table) { table.Definition().SetRecordLength(0); }, false},
      {"a key naming no field", [](QVTFile& table) { table.Keys().Key(1).SetFieldNumber(0, 9); }, false},
      {"counts past the end", [](QVTFile&) {}, true},
  };
  const std::string path = dir_.File("Formular/KU.DB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMorvDBDoc doc(app_);
    doc.SetTableName("ku");
    doc.Setup().SetFileSettings(0, 0, 1, 0, 0, 0);
    doc.Setup().SetKeyTextEdited("kunr");
    SetFields(doc, 0, {{"kunr", 5}, {"kuname", 30}});
    doc.BuildTableDefinition();
    c.damage(*doc.GetTable());
    ASSERT_TRUE(doc.StoreTo(path));
    if (c.cut) {
      std::string bytes = appdoctest::ReadAll(path);
      bytes.resize(60);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    ClearDBMap();
    QVTFile definition;
    EXPECT_THROW(definition.DBDOpen(path.c_str()), QVTError);
    QVTFile table;
    EXPECT_THROW(table.Open("ku"), QVTError);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("Mandant0/QVT1KU00.REL")));
  }
}

// Each key path takes the attributes of its own key line alone: the demo installation's
// definitions, rebuilt from their key texts, get the key paths they carry.
TEST_F(AppDocumentSeam, TheDemoDefinitionsRebuildTheirOwnKeyPaths) {
  demo::WriteDemoInstallation(dir_.path());
  for (const char* name : {"AA", "US", "DP", "PA", "BK", "BP", "FO"}) {
    SCOPED_TRACE(name);
    CMorvDBDoc doc(app_);
    ASSERT_TRUE(doc.OpenDocument(dir_.File(std::string("Formular/") + name + ".DB")));
    ASSERT_NE(doc.GetTable(), nullptr);
    struct Key {
      std::int32_t flags;
      std::vector<std::int32_t> fields;
      bool operator==(const Key&) const = default;
    };
    auto keysOf = [](const QVTFile& table) {
      std::vector<Key> keys;
      for (int k = 1; k <= table.Keys().KeyCount(); ++k) {
        Key key{table.Keys().Key(k).Flags(), {}};
        for (int j = 0; j < table.Keys().Key(k).FieldCount(); ++j) key.fields.push_back(table.Keys().Key(k).FieldNumber(j));
        keys.push_back(key);
      }
      return keys;
    };
    const std::vector<Key> stored = keysOf(*doc.GetTable());
    doc.BuildTableDefinition();
    EXPECT_TRUE(keysOf(*doc.GetTable()) == stored);
    EXPECT_EQ(dvclib::Compiler().total_errors, 0);
  }
}

TEST_F(AppDocumentSeam, TheRunTimeOpensTheRebuiltDemoApplicationAndRunsItsScript) {
  demo::WriteDemoInstallation(dir_.path());
  DesignApplicationSource source;
  DocApplicationSource* previous = SetDocApplicationSource(&source);
  {
    // The demo's document heads "BK" as the designer defines them, with a calculation and
    // two fields the duplicate hook resets.
    CMorvDBDoc doc(app_);
    doc.SetTitle("Belege");
    doc.SetShortName("bk");
    doc.SetTableName("bk");
    doc.Setup().SetFileSettings(0, 0, 1, 0, 0, 1);
    doc.Setup().SetKeyTextEdited("bknr");
    doc.Setup().SetTablesTextEdited("bk\r\nbp");
    doc.Setup().SetSpecialTextEdited("101,bpart\r\n301,bptext\r\n177,bpnr");
    SetFields(doc, 0,
              {{"bknr", 8},
               {"bkname", 30, 8, kFieldFlagResetOnDuplicate, "bkname = \"berechnet\";"},
               {"bksumme", 12, 2, 0x1 | kFieldFlagResetOnDuplicate, nullptr, "bpbetrag"},
               {"bkerste", 20, 8, 0x200, nullptr, "bpname"}});
    ASSERT_TRUE(doc.SaveAs(dir_.File("Formular/BK.DB")));
    EXPECT_TRUE(ui_.errorLists.empty()) << Errs();
    ASSERT_TRUE(doc.Compilation().IsCompiled());
    doc.ClearApplication();
  }
  SetDocApplicationSource(previous);
  ClearQVTMaskCache();
  ClearDBMap();

  FatalErrorCatcher fatal;
  QVTBaseApp app;
  app.Create(9, false);
  app.SetMode(QVTBaseApp::kModeDocument);
  ASSERT_TRUE(app.OpenApp("BK", false));
  QVTMask* heads = app.Files().MaskAt(1);
  ASSERT_NE(heads, nullptr);
  EXPECT_EQ(app.Files().RoleMask(kRolePositions), app.Files().MaskAt(2));
  EXPECT_NE(app.JobFields().JobField(301), nullptr);

  DField* name = heads->FieldLink("bkname");
  DField* total = heads->FieldLink("bksumme");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(total, nullptr);
  *name = "alt";
  heads->Calculate(nullptr);
  EXPECT_STREQ(name->GetData(), "berechnet");

  *total = "12.50";
  EXPECT_EQ(heads->RunHook(70), 0);
  EXPECT_STREQ(name->GetData(), "");
  EXPECT_EQ(qvtcom::ParseCDouble(total->GetData()), 0.0);
  app.CloseAll();
}

}  // namespace
