// The demo's booking rule, built and stored through the document model and compiled with
// the script compiler, as the designer does.
#include "examples/demo_installation/booking_rule.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Dvclib/base/compile_lock.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtappl/rules/invert_formula.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"

namespace demo {
namespace {

constexpr char kBookingScript[] =
    "EXTERN DBFIELD nr;\r\n"
    "EXTERN DBFIELD kunde;\r\n"
    "EXTERN DBFIELD bknr;\r\n"
    "EXTERN DBFIELD bkname;\r\n"
    "INT nr@ONDATA() { nr = bknr; RETURN 0; }\r\n"
    "INT kunde@ONDATA() { kunde = bkname; RETURN 0; }\r\n"
    // Every stored item line takes its quantity out of its article's stock; a line whose
    // article is not there any more writes nothing.
    "EXTERN DBFIELD artikel;\r\n"
    "EXTERN DBFIELD bestand;\r\n"
    "EXTERN DBFIELD bpart;\r\n"
    "EXTERN DBFIELD bpmenge;\r\n"
    "EXTERN DBFIELD arnr;\r\n"
    "EXTERN DBFIELD arbestand;\r\n"
    "INT lager@ONGENERAL() { RETURN STOI(bpmenge) != 0; }\r\n"
    "INT artikel@ONDATA() { artikel = bpart; RETURN 0; }\r\n"
    "INT bestand@ONDATA() { bestand = ITOS(STOI(arbestand) - STOI(bpmenge)); RETURN 0; }\r\n"
    // A reversal (a changed invoice's stored form, a cancelled invoice) puts it back.
    "INT bestand@ONSTORNO() { bestand = ITOS(STOI(arbestand) + STOI(bpmenge)); RETURN 0; }\r\n"
    "INT lager@ONCOPYBACK() { RETURN RTRIM(LTRIM(arnr)) == RTRIM(LTRIM(bpart)); }\r\n";

// The slots of the stock group: condition, read, calculate, copy back, write.
constexpr int kStockSlots[] = {CBUGroup::kSlotGeneral, CBUGroup::kSlotRead, CBUGroup::kSlotCalculate,
                               CBUGroup::kSlotCopyBack, CBUGroup::kSlotWrite};
constexpr std::int32_t kTriggerItemLine = 2;  // a stored item line

// flags: "Storno" and "Auto-Storno" for a row that books stock; the designer then keeps
// the inverted formula as the row's reversal formula.
void AddData(QVTBUDoc& doc, const char* symbol, const char* reference, const char* calc, std::int32_t length,
             std::int32_t type, const char* typeName, std::int32_t flags = 0) {
  auto data = std::make_unique<CBUData>();
  data->SetSymbol(symbol);
  data->SetVerweis(reference);
  data->SetCalc(calc);
  data->GetValue().SetLaTy(length, type);
  data->SetTypeName(typeName);
  if ((flags & CBUData::kAutoReversal) != 0) data->SetReversalFormula(InvertFormula(calc));
  data->SetItemFlags(flags);
  doc.AddItem(std::move(data));
}

std::vector<std::uint8_t> CompileBookingScript(const std::string& extra) {
  const dvclib::CompileLock one_compile;
  dvclib::Compiler().total_errors = 0;
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const std::string source = kBookingScript + extra;
  const bool ok = dvclib::CompileSourceText("BK.BU", source.c_str(), &image);
  dvclib::CloseErrorFile();
  dvclib::Compiler().total_errors = 0;
  if (!ok) throw std::runtime_error("the booking rule's script does not compile");
  return image;
}

}  // namespace

void WriteBookingRule(const std::string& formFolder) { WriteBookingRule(formFolder, ScriptGroup{}); }

void WriteBookingRule(const std::string& formFolder, const ScriptGroup& extra) {
  QVTBUDoc doc;
  doc.SetDesignerDocument(true);
  doc.SetShortName("bk");
  doc.SetTitle("Belegbuchung");
  doc.SetTableName("bk");
  auto group = std::make_unique<CBUGroup>();
  group->SetSymbol("kopf");
  group->SetTargetTables("bk");
  group->SetKeys("nr");
  group->SetEditedKeys("nr");
  doc.AddItem(std::move(group));
  auto number = std::make_unique<CBUData>();
  number->SetSymbol("nr");
  number->SetVerweis("bknr");
  number->SetCalc("nr = bknr;");
  number->GetValue().SetLaTy(8, 8);
  number->SetTypeName("TEXT");
  doc.AddItem(std::move(number));
  auto customer = std::make_unique<CBUData>();
  customer->SetSymbol("kunde");
  customer->SetVerweis("bkname");
  customer->SetCalc("kunde = bkname;");
  customer->GetValue().SetLaTy(30, 8);
  customer->SetTypeName("TEXT");
  doc.AddItem(std::move(customer));
  auto stock = std::make_unique<CBUGroup>();
  stock->SetSymbol("lager");
  for (int slot : kStockSlots) stock->SetTriggerOn(slot, true);
  stock->SetGroupFlags(kTriggerItemLine);
  stock->SetTargetTables("ar");
  stock->SetKeys("artikel");
  stock->SetEditedKeys("artikel");
  doc.AddItem(std::move(stock));
  AddData(doc, "artikel", "arnr", "artikel = bpart;", 10, 8, "TEXT");
  AddData(doc, "bestand", "arbestand", "bestand = arbestand - bpmenge;", 8, 0, "INT",
          CBUData::kReversal | CBUData::kAutoReversal);
  if (!extra.symbol.empty()) {
    auto own = std::make_unique<CBUGroup>();
    own->SetSymbol(extra.symbol.c_str());
    own->SetTriggerOn(CBUGroup::kSlotGeneral, true);
    own->SetGroupFlags(extra.triggers);
    doc.AddItem(std::move(own));
  }
  doc.Compilation().SetImage(CompileBookingScript(extra.script));
  doc.Compilation().SetCompiled(true);

  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    doc.serialize(store, persistent::storing);
  }
  // The designer's document, and the rule the document application loads for its
  // function 1 ("<mask short name><function, two digits>.bu").
  for (const char* name : {"/BK.BU", "/bk01.bu"}) {
    const std::string path = formFolder + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
    if (!out.good()) throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace demo
