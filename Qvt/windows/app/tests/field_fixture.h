// A page for mask field controls under offscreen Qt: a shown parent widget, a site that
// keeps the focus control and refresh list, an owner that records the reports that
// reach it, data items bound to fields of their own, and a beep counter.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/windows/app/field_codes.h"
#include "Qvt/windows/app/field_services.h"
#include "Qvt/windows/app/field_site.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtappl/print/item_lock.h"

// A program image compiled from DURVO source text; throws when it does not compile.
std::vector<std::uint8_t> CompileProgram(const std::string& source);

// Records the reports by name ("Clicked", "PushButton", "InfoButton", "MayEdit").
class RecordingOwner : public FieldOwner {
 public:
  void OnFieldClicked(DField& /*field*/) override { calls.push_back("Clicked"); }
  void OnPushButton(CPrintItem& /*item*/) override { calls.push_back("PushButton"); }
  void OnInfoButton(CPrintItem& /*item*/) override { calls.push_back("InfoButton"); }
  bool MayEdit(CPrintItem& /*item*/) override {
    calls.push_back("MayEdit");
    return mayEdit;
  }
  std::vector<std::string> calls;
  bool mayEdit = true;
};

// A data item with a bound field of its own.
struct BoundItem {
  BoundItem(std::unique_ptr<CPrintData> data, int length, int typeCode, const char* value, int row);
  // A field frees only on request the buffer it allocated.
  ~BoundItem() { field.Delete(); }
  std::unique_ptr<CPrintData> item;
  DBFieldBase field;
  CString FieldText() const { return field.GetData() != nullptr ? CString(field.GetData()) : CString(); }
};

class FieldPage : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // An edit item of the given type in row row of the page.
  BoundItem& AddEdit(int length, int typeCode, const char* value);
  // A button item of the style (2 check box, 4 radio, else push) over a text field.
  BoundItem& AddButton(int style, const char* value);
  // An editable combo box item of the given type (no list functions).
  BoundItem& AddCombo(int length, int typeCode, const char* value);
  FieldContext Context() { return FieldContext{&owner, nullptr, &site, -1}; }

  std::unique_ptr<QWidget> page;
  BasicFieldSite site;
  RecordingOwner owner;
  std::vector<std::unique_ptr<BoundItem>> items;
  int beeps = 0;
};
