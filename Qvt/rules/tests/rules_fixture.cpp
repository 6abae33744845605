/*
 * Builds rule documents in code, generates the scripts that log their runs, and saves both as rule
 * files that the tests load like real ones. A test describes its groups once as GroupSpec and
 * gives them to both MakeRule and RuleScript, so the slots switched on match the functions
 * generated. SaveRule joins the two halves, and TakeLog reads back what the loaded rule logged.
 * RulesTest opens the application the rules run against.
 */
#include "Qvt/rules/tests/rules_fixture.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "Dvrun/host/mac_macro.h"
#include "Qvt/rules/rule_file.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "platform/files/native_path.h"
#include "Qvtappl/tests/script_image.h"
#include "Qvtcom/store/persistent_memfile.h"

namespace rulestest {

namespace {

// The function suffix of each slot, in either table.
const char* SlotSuffix(std::int32_t kind, int slot) {
  // Indexed by slot, 0 to 8, without a range check. An empty string means that kind of rule has no
  // function for the slot: slot 1 is "@ONREAD" for booking and empty for output.
  static const char* const booking[] = {"@ONGENERAL", "@ONREAD", "", "@ONCALC", "@ONCOPYBACK",
                                        "", "@ONWRITE", "@ONDELETE", "@ONRECURSE"};
  static const char* const output[] = {"@ONGENERAL", "", "@ONCOPY", "@ONCALC", "", "@ONOUTPUT", "@ONWRITE", "", ""};
  return (kind == QVTBUDoc::kOutputRule ? output : booking)[slot];
}

}  // namespace

// The rule's kind is not known here, so functions for both kinds are generated. Slot 2 of group
// "kopf" gives only "kopf@ONCOPY", from the output table; slot 1 gives only "kopf@ONREAD", from
// the booking table.
std::string RuleScript(const std::vector<GroupSpec>& groups, const std::string& extra) {
  std::string source = "STRING LOG;\r\n" + extra;
  for (const GroupSpec& group : groups) {
    for (int slot : group.slots) {
      if (std::find(group.quiet.begin(), group.quiet.end(), slot) != group.quiet.end()) continue;
      for (std::int32_t kind : {QVTBUDoc::kBookingRule, QVTBUDoc::kOutputRule}) {
        const std::string suffix = SlotSuffix(kind, slot);
        if (suffix.empty()) continue;
        const std::string name = group.symbol + suffix;
        // Slots 0, 3 and 6 have the same suffix in both tables, so the second kind would define
        // the function twice. The check also lets extra supply its own version, if its header is
        // written exactly this way.
        if (source.find("INT " + name + "()") != std::string::npos) continue;
        source += "INT " + name + "() { LOG = LOG + \"" + group.symbol + std::to_string(slot) + ",\"; RETURN 1; }\r\n";
      }
    }
  }
  // Reading empties the log, so each TakeLog sees just what was logged since the one before.
  source += "STRING RuleLog() { STRING S; S = LOG; LOG = \"\"; RETURN S; }\r\n";
  return source;
}

CBUGroup* AddGroup(QVTBUDoc& doc, std::int32_t kind, const GroupSpec& spec) {
  std::unique_ptr<CBUGroup> group;
  if (kind == QVTBUDoc::kOutputRule) {
    group = std::make_unique<CPSGroup>();
  } else {
    group = std::make_unique<CBUGroup>();
  }
  group->SetSymbol(spec.symbol);
  // Every slot is cleared first, so the spec alone decides which are on, whatever a new group
  // starts with.
  for (int slot = 0; slot < CBUGroup::kSlots; ++slot) group->SetTriggerOn(slot, false);
  for (int slot : spec.slots) group->SetTriggerOn(slot, true);
  group->SetGroupFlags(spec.triggers);
  group->SetTargetTables(spec.targets);
  group->SetKeys(spec.keys);
  group->SetEditedKeys(spec.keys);
  // The plain pointer is taken before the move, because the document owns the group afterwards.
  CBUGroup* kept = group.get();
  doc.AddItem(std::move(group));
  return kept;
}

std::unique_ptr<QVTBUDoc> MakeRule(std::int32_t kind, const std::vector<GroupSpec>& groups, const char* shortName) {
  auto doc = std::make_unique<QVTBUDoc>();
  doc->SetDesignerDocument(true);
  doc->SetObjID(kind);
  doc->SetShortName(shortName);
  doc->SetTableName("bk");
  for (const GroupSpec& spec : groups) AddGroup(*doc, kind, spec);
  return doc;
}

CBUData* AddData(QVTBUDoc& doc, const char* symbol, const char* reference, std::int32_t length) {
  auto data = std::make_unique<CBUData>();
  data->SetSymbol(symbol);
  data->SetVerweis(reference);
  data->GetValue().SetLaTy(length, 8);
  CBUData* kept = data.get();
  doc.AddItem(std::move(data));
  return kept;
}

CPSData* AddOutput(QVTBUDoc& doc, const char* symbol, const char* reference, std::int32_t number,
                   std::int32_t length, std::int32_t type) {
  auto data = std::make_unique<CPSData>();
  data->SetSymbol(symbol);
  data->SetVerweis(reference);
  data->SetOutputNumber(number);
  data->GetValue().SetLaTy(length, type);
  CPSData* kept = data.get();
  doc.AddItem(std::move(data));
  return kept;
}

void SaveRule(QVTDataDoc& doc, const std::string& script, const std::string& name) {
  doc.Compilation().SetImage(appltest::CompileScript(script));
  doc.Compilation().SetCompiled(true);
  QVTMemFile image;
  {
    // The inner block destroys the store before the image's bytes are written out below.
    persistent_QVTMemFile store(image);
    doc.serialize(store, persistent::storing);
  }
  std::string path;
  if (!platform::NativePath(qvtrules::RulePath(name), &path).ok()) throw std::runtime_error("no path for " + name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  // One test covers a failed open too, since writing to an unopened stream leaves it in a failed
  // state.
  if (!out.good()) throw std::runtime_error("cannot write " + name);
}

std::string TakeLog(QVTDataDoc& doc) {
  dvrun::MacMacro* program = doc.GetMac();
  // Works for rules whose script came from RuleScript, which defines this function.
  const SString text = program->ExecAtS(program->FindFunction("RuleLog"));
  // A std::string must not be built from a null pointer, hence the empty literal.
  return std::string(text.GetData() != nullptr ? text.GetData() : "", static_cast<std::size_t>(text.Len()));
}

std::string FormFolder() {
  std::string path;
  if (!platform::NativePath(qvtrules::RulePath(""), &path).ok()) throw std::runtime_error("no form folder");
  return path;
}

void RulesTest::SetUp() {
  // The table mode must be in place before the application opens its tables through it.
  mode.emplace(GetParam(), inst.Folder());
  app = apptest::OpenDocumentApp();
  ASSERT_NE(app, nullptr);
  host = std::make_unique<TestHost>(*app);
}

void RulesTest::TearDown() {
  // Reverse order of SetUp: the host holds a reference to the application, which in turn works
  // within the table mode.
  host.reset();
  app.reset();
  mode.reset();
}

void RulesTest::WriteHead(const char* number, const char* name) {
  QVTMask* main = app->Files().MaskAt(1);
  main->Invalidate();
  *main->FieldLink("bknr") = number;
  *main->FieldLink("bkname") = name;
  main->Write();
  // Unlocked so that a lock seen later in a test comes from the rule and not from this setup.
  main->UnLockCurrent();
  main->Invalidate();
}

}  // namespace rulestest
