// A worker inserting and deleting lines while the line-item window repaints: the window
// paints only the lines the worker published (with the mask's groups: its own copies of
// them, with the looks the worker formatted), so ThreadSanitizer finds no shared access.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <atomic>
#include <thread>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/line_groups.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "Qvt/windows/app/tests/pos_lines_host.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"
#include "platform/window/testing/gui_app.h"

namespace {

// The worker's groups: a line group and a text-line group of one edit field each, which
// it formats for every row it publishes; the window draws copies of them.
struct WorkerGroups {
  WorkerGroups() {
    for (CPrintGroup* group : {&line, &text}) {
      group->SetID(group == &line ? kGroupPositions : kGroupTextLine);
      group->Frame().SetRect({0, -300, 4000, 0});
      auto* edit = new CPrintEdit;
      edit->GetValue().SetLaTy(30, 8);
      edit->GetValue().Alloc();
      edit->Frame().SetRect({100, -250, 3000, -50});
      group->AddItem(std::unique_ptr<CPrintItem>(edit));
    }
  }
  PosGroupLook Look(const PosLine& row) {
    CPrintGroup& group = row.IsText() ? text : line;
    auto* edit = group.GetItemList().front()->IsCPrintData();
    edit->GetValue().Copy(row.IsText() ? row.Text().c_str() : row.Key().c_str());
    return LookOf(group, nullptr, -1);
  }
  CPrintGroup line;
  CPrintGroup text;
};

}  // namespace

TEST(PosWindowThreads, WorkerFormatsTheRowsWhileTheWindowDrawsItsCopies) {
  qvtwin::testing::EnsureGuiApplication();
  QMdiArea area;
  area.resize(320, 200);
  auto* mask = area.addSubWindow(new QWidget);
  mask->show();
  area.show();
  VectorLineBuffer buffer(200);
  PosTestHost host;
  WorkerGroups worked;
  host.looks = [&worked](const PosLine& row) { return worked.Look(row); };
  PosLineEditor editor(buffer, host, PosLineParameters{});
  editor.EnterLineItems();
  PosLineLayout layout;
  layout.columns = {{"", 0, 1000}, {"", 1000, 2000}};
  layout.text = {{}, 100, 2900};
  layout.rowHeight = 300;
  auto groups = std::make_shared<PosLineGroups>();
  groups->line = CopyPosGroup(worked.line);
  groups->text = CopyPosGroup(worked.text);
  groups->columnItems = {0, -1};
  groups->textItem = 0;
  layout.groups = groups;
  QVTPosWnd* window = QVTPosWnd::CreatePosWindow(area, *mask, editor.SharedView(), layout);
  ASSERT_TRUE(window->DrawsGroups());

  std::atomic<bool> done{false};
  std::atomic<int> paints{0};
  std::thread worker([&] {
    while (paints.load() == 0) std::this_thread::yield();
    for (int i = 0; i < 60; ++i) {
      editor.KeyLine("t");
      editor.SetFieldText("Zeile " + std::to_string(i));
      editor.OnTextLineCommand(shellcmd::kEnter);
    }
    editor.OnTextLineCommand(shellcmd::kEscape);
    done = true;
  });
  while (!done) {
    QApplication::processEvents();
    window->Rows()->repaint();
    ++paints;
  }
  worker.join();
  QApplication::processEvents();
  window->Refresh();
  EXPECT_EQ(window->Shown().count, 60);
  delete window;
}

TEST(PosWindowThreads, WorkerInsertsLinesWhileTheWindowRepaints) {
  qvtwin::testing::EnsureGuiApplication();
  QMdiArea area;
  // Small enough that Qt paints and converts its images on this thread alone: its own
  // worker pool is not instrumented and would show as races.
  area.resize(320, 200);
  auto* mask = area.addSubWindow(new QWidget);
  mask->show();
  area.show();
  VectorLineBuffer buffer(200);
  PosTestHost host;
  PosLineEditor editor(buffer, host, PosLineParameters{});
  editor.EnterLineItems();
  QVTPosWnd* window = QVTPosWnd::CreatePosWindow(area, *mask, editor.SharedView());

  std::atomic<bool> done{false};
  std::atomic<int> paints{0};
  std::thread worker([&] {
    // Start only once the window paints, so the two really overlap.
    while (paints.load() == 0) std::this_thread::yield();
    for (int i = 0; i < 150; ++i) {
      editor.KeyLine("t");
      editor.SetFieldText("Zeile " + std::to_string(i));
      editor.OnTextLineCommand(shellcmd::kEnter);
      if (i % 10 == 9) {
        editor.OnTextLineCommand(shellcmd::kEscape);
        editor.OnLineCommand(poslines::kUp);
        editor.OnLineCommand(poslines::kRemove);
        editor.OnLineCommand(poslines::kDown);
      }
    }
    editor.OnTextLineCommand(shellcmd::kEscape);
    done = true;
  });
  while (!done) {
    QApplication::processEvents();
    window->Rows()->repaint();
    ++paints;
  }
  worker.join();
  QApplication::processEvents();
  window->Refresh();
  EXPECT_GT(paints.load(), 0);
  EXPECT_EQ(buffer.Count(), 135);
  EXPECT_EQ(window->Shown().count, 135);
  EXPECT_EQ(window->Shown().firstLine + window->Shown().currentRow - 1, 136);
  delete window;
}
