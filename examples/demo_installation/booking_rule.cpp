// The demo's booking rule, built and stored through the document model and compiled with
// the script compiler, as the designer does.
#include "examples/demo_installation/booking_rule.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Qvtappl/rules/bu_doc.h"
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
    "INT kunde@ONDATA() { kunde = bkname; RETURN 0; }\r\n";

std::vector<std::uint8_t> CompileBookingScript() {
  dvclib::TotalErrors = 0;
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("BK.BU", kBookingScript, &image);
  dvclib::CloseErrorFile();
  dvclib::TotalErrors = 0;
  if (!ok) throw std::runtime_error("the booking rule's script does not compile");
  return image;
}

}  // namespace

void WriteBookingRule(const std::string& formFolder) {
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
  doc.SetImage(CompileBookingScript());
  doc.SetCompiled(true);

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
