// What the sheet stores is what generation uses: a form's item edited through its sheet,
// opened as the design view asks for it, and the document generated.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "Morv/tests/morv_doc_fixture.h"
#include "Morv/ui/morv_view.h"
#include "Morv/ui/pages/item_sheet.h"
#include "Morv/ui/pages/view_hook.h"
#include "Qvtappl/forms/print_group.h"
#include "platform/window/testing/gui_app.h"

namespace generationtest {

class SheetGenerationTest : public morvtest::DocFixture {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
};

// Answers the next modal sheet as a user would: runs `edit` on it, then presses the button.
void AnswerNextSheet(const std::function<void(QWidget&)>& edit, const char* button) {
  // The zero timer fires once an event loop runs, here that of the modal sheet, so this function
  // must be called before the call that opens the sheet. The lambda copies its captures because it
  // runs after this function has returned; button is copied as a pointer and must still be valid
  // then, as string literals are.
  QTimer::singleShot(0, [edit, button] {
    QWidget* sheet = QApplication::activeModalWidget();
    // A failure here returns from the lambda, not from the test.
    ASSERT_NE(sheet, nullptr);
    edit(*sheet);
    sheet->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  });
}

TEST_F(SheetGenerationTest, InvisibleWhenTypedInTheSheetIsGenerated) {
  auto doc = NewDoc(MorvDocKind::kForm, "kd");
  CPrintGroup& group = morvtest::AddGroup(*doc, kGroupFormHead, "zzkopf");
  CPrintText& text = morvtest::AddItem<CPrintText>(group, "zzlabel");
  morvui::CMorvView view(*doc);
  morvpages::ConnectItemSheets(view);
  auto typeCondition = [](QWidget& sheet) {
    // The condition's edit is disabled until this box is checked, so the box comes first, as it
    // does for a user.
    sheet.findChild<QCheckBox*>(QStringLiteral("conditionallyInvisible"))->setChecked(true);
    sheet.findChild<QPlainTextEdit*>(QStringLiteral("invisibleWhen"))->setPlainText(QStringLiteral("PageNumber == 7"));
  };

  // The same edit is cancelled first: neither the modified flag nor the generated source may show
  // it. This round also proves that building the form leaves the document unmodified, which gives
  // the check after OK its meaning.
  AnswerNextSheet(typeCondition, "cancel");
  view.openProperties(&text);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(GenerateSource(*doc).find("PageNumber == 7"), std::string::npos);

  AnswerNextSheet(typeCondition, "ok");
  view.openProperties(&text);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(text.Flags().Is(kItemConditionallyInvisible));
  EXPECT_NE(GenerateSource(*doc).find("PageNumber == 7"), std::string::npos);
}

TEST_F(SheetGenerationTest, TextChangedInTheSheetIsMeasuredAgain) {
  auto doc = NewDoc(MorvDocKind::kForm, "kd");
  CPrintGroup& group = morvtest::AddGroup(*doc, kGroupFormHead, "zzkopf");
  CPrintText& text = morvtest::AddItem<CPrintText>(group, "zzlabel");
  text.SetText("a");
  morvui::CMorvView view(*doc);
  view.Canvas().CalcSize(text);
  // Kept as a number before the sheet changes the frame. The test does not call CalcSize again, so
  // any growth comes from openProperties.
  const std::int32_t narrow = text.Frame().GetWidth();
  morvpages::ConnectItemSheets(view);
  AnswerNextSheet(
      [](QWidget& sheet) {
        sheet.findChild<QPlainTextEdit*>(QStringLiteral("text"))->setPlainText(QStringLiteral("ein langer Text"));
      },
      "ok");
  view.openProperties(&text);
  EXPECT_GT(text.Frame().GetWidth(), narrow);
}

TEST_F(SheetGenerationTest, FormulaTypedInTheDataSheetIsCompiledIntoTheDocument) {
  auto doc = NewDoc(MorvDocKind::kForm, "kd");
  CPrintGroup& group = morvtest::AddGroup(*doc, kGroupFormHead, "zzkopf");
  CPrintData& data = morvtest::AddField(group, "zzbetrag", "", 10, morvtest::kNumber);
  morvui::CMorvView view(*doc);
  morvpages::ConnectItemSheets(view);
  AnswerNextSheet(
      [](QWidget& sheet) {
        auto* formula = sheet.findChild<QPlainTextEdit*>(QStringLiteral("formula"));
        // A new field's formula opens with its symbol and an equals sign.
        EXPECT_EQ(formula->toPlainText(), QStringLiteral("zzbetrag="));
        formula->setPlainText(QStringLiteral("zzbetrag = 6 * 7;"));
      },
      "ok");
  view.openProperties(&data);
  EXPECT_EQ(data.Binding().GetDataScript(), "zzbetrag = 6 * 7;");
  const std::string source = GenerateSource(*doc);
  EXPECT_NE(source.find("zzbetrag = 6 * 7;"), std::string::npos);
  // Finding the formula in the source does not prove that it compiles, so the compilation is
  // checked as well, after GenerateSource has run.
  EXPECT_TRUE(doc->Compilation().IsCompiled()) << Errs();
}

}  // namespace generationtest
