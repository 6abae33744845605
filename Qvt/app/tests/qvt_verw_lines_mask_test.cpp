// The line editing over the demo document application's position mask: lines keyed and
// pasted land in the mask's line buffer in order, text lines with their record type; the
// line window's layout from the demo's screen mask with a title group added.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvt/app/lines/mask_line_buffer.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtcom/store/persistent_memfile.h"

namespace {

using apptest::AppTest;

struct AppReleaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};

class FreeLinesHost : public PosLineHost {
 public:
  int RunHook(int) override { return -1; }
  void Beep() override { ++beeps; }
  void Message(int number, const std::string&) override { messages.push_back(number); }
  std::optional<PosLine> LookUpArticle(const std::string&, int) override { return std::nullopt; }
  bool IsFreeKey(const std::string&) const override { return true; }
  int beeps = 0;
  std::vector<int> messages;
};

TEST_F(AppTest, LinesGoIntoTheDemoDocumentsPositionMask) {
  std::unique_ptr<QVTApp, AppReleaser> app(
      new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "", .name = "Belege"}));
  OpenWithoutWindow(*app);
  std::unique_ptr<MaskLineBuffer> buffer = MaskLineBuffer::Of(*app);
  ASSERT_NE(buffer, nullptr);
  EXPECT_GT(buffer->MaxLines(), 3);
  FreeLinesHost host;
  PosLineEditor editor(*buffer, host, PosLineParameters{});
  editor.EnterLineItems();
  editor.KeyLine("FREI1");
  while (editor.Mode() == verwmode::kLineField) editor.OnLineFieldCommand(shellcmd::kEnter);
  EXPECT_TRUE(editor.PasteLines("erste Zeile\r\nzweite Zeile"));
  ASSERT_EQ(buffer->Count(), 3);
  EXPECT_EQ(buffer->Read(1).recordType, poslines::kArticleLine);
  // The key is cut to the demo's line key field.
  EXPECT_EQ(std::string("FREI1").rfind(buffer->Read(1).Key(), 0), 0u);
  EXPECT_FALSE(buffer->Read(1).Key().empty());
  EXPECT_TRUE(buffer->Read(2).IsText());
  EXPECT_EQ(buffer->Read(2).Text(), "erste Zeile");
  EXPECT_EQ(buffer->Read(3).Key(), "t");
  // Lines outside the buffer are refused, never handed to it.
  EXPECT_FALSE(buffer->Write(9, PosLine{}));
  EXPECT_FALSE(buffer->Delete(0));
  EXPECT_EQ(buffer->Read(7), PosLine{});
  app->Files().RoleMask(kRolePositions)->Lines().Read(2);
  EXPECT_EQ(app->Files().RoleMask(kRolePositions)->RecType(), poslines::kTextLine);
}

// The demo's screen mask with a title group over the line group ("Artikel" over the name,
// "Betrag" over the amount) and the line group's items in reverse order.
void AddTitlesToDemoMask(const std::string& path) {
  QVTPrintDoc mask;
  mask.SetDesignerDocument(true);
  LoadDocumentFile(mask, path.c_str());
  CPrintGroup* lines = nullptr;
  for (const auto& group : mask.GetGroups())
    if (group->ID() == kGroupPositions) lines = group.get();
  ASSERT_NE(lines, nullptr);
  std::reverse(lines->GetItemList().begin(), lines->GetItemList().end());
  auto titles = std::make_unique<CPrintGroup>();
  titles->SetID(kGroupTitle);
  titles->SetSymbol("zztitel");
  titles->Frame().SetRect({lines->GetBounds().left, -1300, lines->GetBounds().right, -1100});
  for (const auto& [text, left] : {std::pair{"Artikel", 200}, std::pair{"Betrag", 6200}}) {
    auto item = std::make_unique<CPrintText>();
    item->SetText(text);
    item->Frame().SetRect({left, -1300, left + 1000, -1100});
    titles->AddItem(std::move(item));
  }
  mask.InsertGroupAt(1, std::move(titles));
  // A line header: the text "Summe" and the document's total beside it.
  auto head = std::make_unique<CPrintGroup>();
  head->SetID(kGroupPositionHead);
  head->SetSymbol("zzposkopf");
  head->Frame().SetRect({lines->GetBounds().left, -1100, lines->GetBounds().right, -800});
  auto label = std::make_unique<CPrintText>();
  label->SetText("Summe");
  label->Frame().SetRect({200, -1100, 1200, -900});
  head->AddItem(std::move(label));
  auto total = std::make_unique<CPrintData>();
  total->Binding().SetReference("bksumme");
  total->GetValue().SetLaTy(12, 2);
  total->Frame().SetRect({2200, -1100, 4000, -900});
  head->AddItem(std::move(total));
  mask.InsertGroupAt(1, std::move(head));
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    mask.serialize(store, persistent::storing);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
}

TEST_F(AppTest, TheLineWindowsColumnsComeFromTheLineGroupUnderTheirTitles) {
  AddTitlesToDemoMask(FormFolder() + "BK.ms");
  std::unique_ptr<QVTApp, AppReleaser> app(
      new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "", .name = "Belege"}));
  OpenWithoutWindow(*app);
  app->OnOpenWindow(nullptr, false);  // the items bound to their fields
  PosLineFields fields;
  const PosLineLayout layout = BuildPosLineLayout(*app, &fields);
  // The line key ("bpart", the article's number) is not in the line group: a column of
  // its own in front, the group's items after it by their left edges.
  ASSERT_EQ(layout.columns.size(), 6u);
  ASSERT_EQ(fields.fields.size(), 6u);
  EXPECT_EQ(fields.fields[0], app->JobFields().JobField(poslines::kLineKeyField));
  const char* const symbols[] = {"bpname", "bpmenge", "bppreis", "bpsteuer", "bpbetrag"};
  for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(std::string(fields.fields[i]->Symbol().View()), symbols[i - 1]);
  EXPECT_EQ(fields.text, app->JobFields().JobField(poslines::kPositionTextField));
  const std::int32_t key = layout.columns[0].width;
  EXPECT_EQ(layout.columns[0].left, 0);
  EXPECT_EQ(layout.columns[1].left, 200 + key);
  EXPECT_EQ(layout.columns[5].left, 6200 + key);
  EXPECT_EQ(layout.columns[1].width, 20 * 150);
  EXPECT_EQ(layout.columns[1].title, "Artikel");
  EXPECT_EQ(layout.columns[5].title, "Betrag");
  EXPECT_TRUE(layout.columns[0].title.empty());
  EXPECT_TRUE(layout.hasTextGroup);
  EXPECT_EQ(layout.text.left, 200);
  EXPECT_EQ(layout.rowHeight, 400);
  EXPECT_GT(layout.headHeight, layout.boxHeight);  // the title band under the header's
  EXPECT_GT(layout.boxHeight, 0);
  // The header's texts: the fixed one and the total's value, where the mask puts them.
  app->Files().MaskAt(1)->FieldLink("bksumme")->Copy("12.50");
  const std::vector<PosLineHeadItem> head = BuildPosLineHeadItems(*app);
  ASSERT_EQ(head.size(), 2u);
  EXPECT_EQ(head[0].text, "Summe");
  EXPECT_EQ(head[0].left, 200);
  EXPECT_EQ(head[1].top, head[0].top);  // one line of the header
  EXPECT_NE(head[1].text.find("12"), std::string::npos) << head[1].text;
  EXPECT_EQ(head[1].left, 2200);
  // The buffer over the mask writes a line's columns into those fields.
  std::unique_ptr<MaskLineBuffer> buffer = MaskLineBuffer::Of(*app);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->LineFields(), 6u);
  ASSERT_TRUE(buffer->Write(1, PosLine{poslines::kArticleLine, {"f", "Schraube", "12"}, {}, 0}));
  const PosLine read = buffer->Read(1);
  EXPECT_EQ(read.Key(), "f");
  EXPECT_EQ(read.fields.at(1).rfind("Schraube", 0), 0u);
}

}  // namespace
