/*
 * Builds the page and the bound items that the field control tests work on. Each Add method makes
 * an item of one kind and hands it to BoundItem, which fills a field, links the item to it and
 * places it by row. SetUp must run before a test creates controls, since it provides the
 * application object and the parent widget.
 */
#include "field_fixture.h"

#include <cstdio>
#include <stdexcept>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "platform/window/testing/gui_app.h"

std::vector<std::uint8_t> CompileProgram(const std::string& source) {
  // The error count is shared compiler state, so it is cleared before the run and again before the
  // throw; a failed compile leaves no errors for the next.
  dvclib::Compiler().total_errors = 0;
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("FIELDS.DV", source, &image);
  dvclib::CloseErrorFile();
  dvclib::Compiler().total_errors = 0;
  if (!ok) throw std::runtime_error("the program does not compile");
  return image;
}

BoundItem::BoundItem(std::unique_ptr<CPrintData> data, int length, int typeCode, const char* value,
                     int row)
    : item(std::move(data)), field(length, typeCode) {
  field.Alloc();
  field.Copy(value);
  item->GetValue().SetLaTy(length, typeCode);
  item->GetValue().Alloc();
  // The item is given the address of this member, so a BoundItem must stay where it was built; the
  // page holds each through a unique_ptr.
  item->Binding().SetLinkedField(&field);
  item->Flags().SetFlag(kItemEditable);
  // Rows are 24 high and 30 apart: row 2 spans 70 to 94.
  item->Frame().SetRect(CRect{10, 10 + row * 30, 210, 34 + row * 30});
}

void FieldPage::SetUp() {
  qvtwin::testing::EnsureGuiApplication();
  SetFieldBeep([this] { ++beeps; });
  page = std::make_unique<QWidget>();
  page->resize(400, 300);
  page->show();
}

void FieldPage::TearDown() {
  // Deleting the page deletes its child widgets while the items still exist, as those go only with
  // the fixture.
  page.reset();
  SetFieldBeep({});
}

BoundItem& FieldPage::AddEdit(int length, int typeCode, const char* value) {
  items.push_back(std::make_unique<BoundItem>(std::make_unique<CPrintEdit>(), length, typeCode, value,
                                              static_cast<int>(items.size())));
  return *items.back();
}

BoundItem& FieldPage::AddCombo(int length, int typeCode, const char* value) {
  items.push_back(std::make_unique<BoundItem>(std::make_unique<CPrintComboBox>(), length, typeCode, value,
                                              static_cast<int>(items.size())));
  return *items.back();
}

BoundItem& FieldPage::AddButton(int style, const char* value) {
  auto button = std::make_unique<CPrintButton>();
  button->Options().SetStyle(style);
  button->Options().SetCaption("Knopf");
  items.push_back(std::make_unique<BoundItem>(std::move(button), 1, 6, value,
                                              static_cast<int>(items.size())));
  return *items.back();
}
