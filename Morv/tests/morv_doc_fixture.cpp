// The fixtures of the form document tests (see the header).
#include "Morv/tests/morv_doc_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Dvclib/base/compiler_switches.h"
#include "Qvtappl/app/app_file_cache.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/table_layouts.h"
#include "platform/text/codepage.h"
#include "testsupport/source_path.h"

namespace morvtest {
namespace {

// Sets up a temporary installation for a test, builds documents from groups and items, and reads
// back the source and error text they lead to. The constructor turns the caches off and writes the
// tables; the destructor resets the global state that a test would leave to the next one.
// GenerateSource compiles a document with a listing switched on and returns that file's text, and
// SourceTail cuts it behind the last flag constant.
constexpr const char* kListing = "GEN.DV";

}  // namespace

DocFixture::DocFixture() : cacheCapacity_(GetTableCache()) {
  AppFileCache::SetCache(0);
  SetTableCache(0);
  ClearQVTMaskCache();
  demo::WriteDemoInstallation(dir_.path());
  demo::WriteTableDefinition({"KD", "Kunden", {{"kdnr", "Nummer", 6, 0}, {"kdname", "Name", 30, 8}}, {{{1}, 0}}},
                             FormFolder());
  SetExportedText(g_levelgroup, "9999999999");
}

DocFixture::~DocFixture() {
  // Members are destroyed after this body, so the caches and the table map are emptied while dir_
  // still holds the files.
  ClearQVTMaskCache();
  SetTableCache(cacheCapacity_);
  ClearDBMap();
  TableFiles::ReloadVolumes();
  SetExportedText(g_levelgroup, "");
  dvclib::Compiler().total_errors = 0;
}

std::unique_ptr<CMorvDoc> DocFixture::NewDoc(MorvDocKind kind, const char* shortName) {
  auto doc = std::make_unique<CMorvDoc>(app_, kind);
  doc->SetShortName(shortName);
  doc->SetTitle("Test");
  return doc;
}

std::string DocFixture::GenerateSource(CMorvDoc& doc) {
  const std::string listing = dir_.path() + "/" + kListing;
  // Without this, a document that does not compile would return the listing of an earlier run
  // instead of an empty text.
  std::filesystem::remove(listing);
  doc.Compilation().SetSourceList(1, kListing);
  doc.Compilation().SetLineNumbers(0);
  doc.Generate();
  std::string text = ReadFile(listing);
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::string DocFixture::SourceTail(CMorvDoc& doc) {
  const std::string text = GenerateSource(doc);
  const std::string last = "#define FLAG_TRIGGERENDPAGE 8192\r\n";
  const std::size_t at = text.find(last);
  return at == std::string::npos ? text : text.substr(at + last.size());
}

std::string DocFixture::Errs() const { return ReadFile(dir_.path() + "/ERRS"); }

CPrintGroup& AddGroup(QVTPrintDoc& doc, PrintGroupID kind, const char* symbol, std::int32_t top,
                      std::int32_t height) {
  auto group = std::make_unique<CPrintGroup>();
  group->SetID(kind);
  group->SetObjID(kObjIdItem | kObjIdGroup);
  group->SetSymbol(symbol);
  // Top -1000 with height 500 gives {0, -1500, 8000, -1000}: groups are stacked by passing lower
  // tops.
  group->Frame().SetRect({0, top - height, 8000, top});
  CPrintGroup& added = *group;
  doc.AddGroup(std::move(group));
  return added;
}

CPrintData& AddField(CPrintGroup& group, const char* symbol, const char* reference, std::int32_t length,
                     std::int32_t type) {
  CPrintData& item = AddItem<CPrintData>(group, symbol);
  item.Binding().SetReference(reference);
  item.GetValue().SetLaTy(length, type);
  return item;
}

std::string Ansi(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the CR LF pairs, which the marker in SourceTail and the golden files
  // contain.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Golden(const std::string& name) {
  return ReadFile((testsupport::SourcePath(__FILE__).parent_path() / "golden" / "forms" / name).string());
}

}  // namespace morvtest
