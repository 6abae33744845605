// Fixtures of the form, info-list and mask document tests: an installation in a temporary
// folder (the demo installation with a customer table "KD" besides it), the designer's
// application and its way to applications, documents built item by item, and the
// generated source as the compiler read it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Morv/core/forms/morv_app_source.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Qvtappl/print/print_data.h"
#include "testsupport/child_process.h"

namespace morvtest {

// Type codes of fields: a whole number, an amount with two decimals, a text.
inline constexpr std::int32_t kNumber = 0;
inline constexpr std::int32_t kAmount = 2;
inline constexpr std::int32_t kText = 8;

class DocFixture : public ::testing::Test {
 protected:
  DocFixture();
  ~DocFixture() override;

  // A document of the kind with the short name, without groups.
  std::unique_ptr<CMorvDoc> NewDoc(MorvDocKind kind, const char* shortName = "");
  // The generated source of the document as compiled (its listing copy, without the
  // terminating zero); empty when nothing was compiled.
  std::string GenerateSource(CMorvDoc& doc);
  // The generated source after the print flag constants.
  std::string SourceTail(CMorvDoc& doc);
  // The error file "ERRS" of the main folder.
  std::string Errs() const;
  const std::string& Folder() const { return dir_.path(); }
  std::string FormFolder() const { return dir_.path() + "/Formular"; }

  std::int32_t cacheCapacity_;
  testsupport::TempDir dir_;
  RecordingUi ui_;
  CMorvApp app_{ui_};
  MorvApplicationSource source_;
};

// A group of the kind with the symbol; its band from top down by height.
CPrintGroup& AddGroup(QVTPrintDoc& doc, PrintGroupID kind, const char* symbol, std::int32_t top = 0,
                      std::int32_t height = 1000);
// An item of class T with the symbol inside the group's band.
template <typename T>
T& AddItem(CPrintGroup& group, const char* symbol) {
  auto item = std::make_unique<T>();
  item->SetSymbol(symbol);
  const std::int32_t top = group.GetBottom() - 100;
  item->Frame().SetRect({100, top - 200, 1900, top});
  T& added = *item;
  group.AddItem(std::move(item));
  return added;
}
// A data item showing a field of the application.
CPrintData& AddField(CPrintGroup& group, const char* symbol, const char* reference, std::int32_t length,
                     std::int32_t type);

// A text of the source (UTF-8) in code page 1252.
std::string Ansi(const char* utf8);
// The bytes of the file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// The golden file's bytes (tests/golden/forms/<name>).
std::string Golden(const std::string& name);

}  // namespace morvtest
