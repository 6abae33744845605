// The rule document tests' fixture: a designer core with a recording surface over the
// demo installation (its application "bk" with the head table "bk" and the position table
// "bp"), the designer's application source installed, and rows made in code.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Dvclib/base/compiler_switches.h"
#include "Morv/core/appdoc/design_app_source.h"
#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"

namespace rulestest {

// The head every generated source starts with (no project defines).
inline constexpr char kSourceHead[] =
    "//----------------------------------------------------\r\n"
    "// Morv generated DURVO Source File\r\n"
    "// Q.V.T.-Software GmbH 1998\r\n"
    "\r\n"
    "\r\n";

template <typename Item>
Item* AddRow(QVTBUDoc& doc, const char* symbol) {
  auto item = std::make_unique<Item>();
  item->SetSymbol(symbol);
  Item* kept = item.get();
  doc.AddItem(std::move(item));
  return kept;
}

template <typename Item>
Item* AddRow(QVTUPDoc& doc, const char* symbol, const char* formula = "") {
  auto item = std::make_unique<Item>();
  item->SetSymbol(symbol);
  item->SetCalc(formula);
  Item* kept = item.get();
  doc.AddItem(std::move(item));
  return kept;
}

inline CBUData* AddData(QVTBUDoc& doc, const char* symbol, const char* formula, const char* reference = "",
                        std::int32_t flags = 0) {
  CBUData* data = AddRow<CBUData>(doc, symbol);
  data->SetCalc(formula);
  data->SetVerweis(reference);
  data->SetItemFlags(flags);
  data->GetValue().SetLaTy(12, 2);
  return data;
}

class RulesTest : public appdoctest::AppDocTest {
 protected:
  RulesTest() {
    demo::WriteDemoInstallation(dir_.path());
    previous_ = SetDocApplicationSource(&source_);
  }
  ~RulesTest() override {
    SetDocApplicationSource(previous_);
    ClearQVTMaskCache();
    ClearDBMap();
    TableFiles::ReloadVolumes();
  }
  // The generated source is written beside the error list when the document compiles.
  template <typename Doc>
  void ListSource(Doc& doc) {
    doc.Compilation().SetSourceList(1, "GEN.DV");
    doc.Compilation().SetLineNumbers(0);
  }
  std::string Source() const { return appdoctest::ReadAll(dir_.File("GEN.DV")); }
  void ForgetSource() { std::filesystem::remove(dir_.File("GEN.DV")); }

  DesignApplicationSource source_;
  DocApplicationSource* previous_ = nullptr;
};

}  // namespace rulestest
