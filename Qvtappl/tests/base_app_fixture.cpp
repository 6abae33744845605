// Fixtures of the application-base tests (see the header).
#include "Qvtappl/tests/base_app_fixture.h"

#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/document_layouts.h"
#include "Qvtdb/qvt_paths.h"
#include "examples/demo_installation/table_layouts.h"

namespace apptest {
namespace {

using demo::Column;
using demo::TableLayout;

// The same type value that WriteInstallation gives the head's number column, so that it can hold
// keys such as "B1".
constexpr std::int32_t kText = 8;
// Set on "cdnr" of table CD, whose key 1 continues in the next column, "cdsub".
constexpr std::uint32_t kKeyGoesOn = 0x10;

// Gives a table whose key 1 is its first column alone; key parts are column numbers counted from
// 1. With two fields per table the global field numbers the set tests expect are easy to work out.
TableLayout TwoColumns(const char* shortName, const char* first, const char* second) {
  return TableLayout{shortName, shortName, {{first, "Nr", 8, kText}, {second, "Name", 20, kText}}, {{{1}, 0}}};
}

// A main table with the set text and job symbols given.
TableLayout SetMain(const char* shortName, const char* first, const char* second, const std::string& tables,
                    std::int32_t places, const std::string& jobs = "") {
  // The places passed must equal the lines of the set text, with free and empty lines counted too:
  // S1 has seven lines but names only four tables.
  TableLayout layout = TwoColumns(shortName, first, second);
  layout.tablesText = tables;
  layout.fileCount = places;
  layout.specialText = jobs;
  return layout;
}

void WriteTestSets(const std::string& form) {
  demo::WriteTableDefinition(TwoColumns("KD", "kdnr", "kdname"), form);
  demo::WriteTableDefinition(TwoColumns("AR", "arnr", "arname"), form);
  // Place 5, "ar,zz:6", is table "ar" with alias "zz" and role 6. Table "kd" stands at places 3
  // and 7, the second time under the alias "k2", so lookups have to tell the two apart.
  demo::WriteTableDefinition(
      SetMain("S1", "s1nr", "s1name", "s1\r\nFREI\r\nkd\r\n\r\nar,zz:6\r\nLEER\r\nkd,k2", 7), form);
  // Each job line is a code and a field symbol. Code 12 is one the base binds itself; 305 and 999
  // go to the bind hook.
  demo::WriteTableDefinition(SetMain("S2", "s2nr", "s2name", "s2\r\nbp", 2, "305,bptext\r\n12,s2nr\r\n999,s2name"),
                             form);
  // The symbol names no field of the set, so opening S3 is refused.
  demo::WriteTableDefinition(SetMain("S3", "s3nr", "s3name", "s3", 1, "1,s3gibtsnicht"), form);
  // The main table and 30 free lines make 31 places, one more than a set may have.
  std::string many = "s4";
  for (int i = 0; i < 30; ++i) many += "\r\nFREI";
  demo::WriteTableDefinition(SetMain("S4", "s4nr", "s4name", many, 31), form);
  // Chains: CB by a complete key 1, CD by a key whose reference field stops short of the
  // key's second part, CC by its key 1 made of a reference to the main mask.
  TableLayout ca{"CA",
                 "Chain main",
                 {{"canr", "Nr", 8, kText},
                  {"cabezug", "Bezug", 8, kText, 0, "cbnr"},
                  {"cakunde", "Kunde", 8, kText, 0, "cdnr"}},
                 {{{1}, 0}}};
  // The free lines push the chained tables to places 4, 5 and 6, so a place number is not the
  // count of tables before it.
  ca.tablesText = "ca\r\nFREI\r\nLEER\r\ncb\r\ncd\r\ncc";
  ca.fileCount = 6;
  demo::WriteTableDefinition(ca, form);
  demo::WriteTableDefinition(TwoColumns("CB", "cbnr", "cbname"), form);
  // "cakunde" of CA refers to "cdnr" only, which fills the first of the two key parts and makes
  // the chain a partial one.
  demo::WriteTableDefinition(
      TableLayout{"CD", "CD", {{"cdnr", "Nr", 8, kText, kKeyGoesOn}, {"cdsub", "Sub", 4, kText}}, {{{1, 2}, 0}}},
      form);
  // Here the reference runs the other way: no field of CA names CC, but CC's own key field refers
  // to "canr".
  demo::WriteTableDefinition(
      TableLayout{"CC", "CC", {{"ccfirma", "Firma", 8, kText, 0, "canr"}, {"ccname", "Name", 8, kText}}, {{{1}, 0}}},
      form);
}

}  // namespace

// Definitions and tables in one folder, as the table server serves them.
void UseInstallation(const std::string& folder) {
  // The slash is appended here, so callers pass the folder without one.
  const SString path = SString((folder + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  // Comes after the paths are set, so that tables are looked up in the new folder and not through
  // entries of the one before.
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

// The definitions have to be on disk before UseInstallation, and the paths have to be set before
// the mask opens "DP", because it is opened by table name alone. The record written last gives
// "bk" its file parameters; "bp" gets none.
void WriteInstallation(const std::string& folder) {
  demo::WriteDocumentDefinitions(folder);
  // The heads here are keyed by text ("B1"); the demo numbers its invoices.
  demo::TableLayout heads = demo::DocumentHeadLayout();
  heads.columns[0].type = 8;
  demo::WriteTableDefinition(heads, folder);
  demo::WriteTableDefinition(demo::FormParameterLayout(), folder);
  WriteTestSets(folder);
  UseInstallation(folder);
  QVTMask files(0, nullptr);
  files.Open("DP", "", false);
  files.Invalidate();
  *files.FieldLink("dpdatei") = "bk";
  *files.FieldLink("dpname") = "Belege";
  files.Write();
}

// The old capacity is read in the initializer, before the body sets it to 0. Clearing the cache
// afterwards drops masks that earlier code left there.
Installation::Installation() : cacheCapacity_(GetTableCache()) {
  SetTableCache(0);
  ClearQVTMaskCache();
  WriteInstallation(dir_.path());
}

// The body runs before the members are destroyed, so the cache and the table map are emptied while
// the temporary folder still exists.
Installation::~Installation() {
  ClearQVTMaskCache();
  SetTableCache(cacheCapacity_);
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

// Answers null when OpenApp answers false; a QVTError thrown for a refused set passes through to
// the caller. The level goes to Create and is what the rights are measured against: at level 4 a
// function whose "paaendern" is 5 may not be changed.
std::unique_ptr<LoggingApp> OpenDocumentApp(int level) {
  auto app = std::make_unique<LoggingApp>();
  app->Create(level, false);
  app->SetMode(QVTBaseApp::kModeDocument);
  if (!app->OpenApp("BK", false)) return nullptr;
  return app;
}

// Updates the function's record if there is one and creates it otherwise. Fields not passed keep
// their stored values: after a call with "paautosort" 0, a later call that gives only
// "paleersumme" leaves the sorting off.
void WriteDocumentFunction(int number, const char* name, const char* counter,
                           const std::vector<std::pair<const char*, const char*>>& more) {
  QVTMask mask(0, nullptr);
  mask.Open("PA", "", false);
  mask.Invalidate();
  *mask.FieldLink("padatei") = "bk";
  *mask.FieldLink("panr") = std::to_string(number).c_str();
  // Not found: the mask is emptied and the key is set again, so that a new record starts with
  // nothing but its key.
  if (mask.Read(1, mask.FieldLink("padatei"), 0) != 0) {
    mask.Invalidate();
    *mask.FieldLink("padatei") = "bk";
    *mask.FieldLink("panr") = std::to_string(number).c_str();
  }
  *mask.FieldLink("paname") = name;
  *mask.FieldLink("pabelegnr") = counter;
  // Applied last, so a pair given here wins over the name and counter set above.
  for (const auto& [symbol, value] : more) *mask.FieldLink(symbol) = value;
  mask.Write();
}

// The line is inserted first, then the mask is filled, and Write copies the mask into the line. In
// an empty buffer the new line is number 1.
void AppendLine(QVTBaseApp& app, const char* name, const char* amount) {
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  const std::int32_t line = positions->Lines().Count() + 1;
  positions->Lines().Insert(line);
  if (amount == nullptr) {
    app.Positions().TextLine(positions, name);
  } else {
    // Without this the fields of the line handled before would stay in the new one.
    positions->clearbuf();
    positions->SetRecType(0);
    *positions->FieldLink("bpname") = name;
    *positions->FieldLink("bpbetrag") = amount;
  }
  positions->Lines().Write(line);
  // A text line leaves the mask at record type 1; back at 0, the next access to the article fields
  // finds the article record.
  positions->SetRecType(0);
}

// Reading a line loads it into the positions mask, so whatever the mask held before the call is
// lost.
std::vector<std::string> LineNames(QVTBaseApp& app) {
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  std::vector<std::string> names;
  for (std::int32_t line = 1; line <= positions->Lines().Count(); ++line) {
    positions->Lines().Read(line);
    if (positions->RecType() == 1) {
      names.push_back(std::string("t:") + positions->FieldLink("bptext")->GetData());
    } else {
      names.emplace_back(positions->FieldLink("bpname")->GetData());
    }
    positions->SetRecType(0);
  }
  return names;
}

// WriteX comes before the head's Write because it changes the head's link to the chain, which is
// stored only with the head. With 0 positions the loop does nothing and WriteX(0) leaves the link
// empty.
void WriteDocument(QVTBaseApp& app, const char* number, int positions) {
  QVTMask* main = app.Files().MaskAt(1);
  QVTMask* lines = app.Files().RoleMask(kRolePositions);
  main->Invalidate();
  lines->Lines().Clear();
  *main->FieldLink("bknr") = number;
  for (int i = 1; i <= positions; ++i)
    AppendLine(app, ("P" + std::to_string(i)).c_str(), std::to_string(i).c_str());
  app.Positions().WriteX(positions);
  main->Write();
}

// Clears the lines first, so a head that is not found leaves an empty buffer. The answer -2 keeps
// that case apart from ReadX's own -1, which a chain too long for the buffer gives.
int LoadDocument(QVTBaseApp& app, const char* number) {
  QVTMask* main = app.Files().MaskAt(1);
  app.Files().RoleMask(kRolePositions)->Lines().Clear();
  *main->FieldLink("bknr") = number;
  if (main->Read(1, main->FieldLink("bknr"), 0) != 0) return -2;
  return app.Positions().ReadX(0, 0);
}

}  // namespace apptest
