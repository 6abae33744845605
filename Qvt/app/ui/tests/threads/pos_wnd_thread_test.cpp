// A worker inserting and deleting lines while the line-item window repaints: the window
// paints only the lines the worker published, so ThreadSanitizer finds no shared access.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <atomic>
#include <thread>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/ui/pos_wnd.h"
#include "Qvt/app/ui/tests/pos_lines_host.h"
#include "platform/window/testing/gui_app.h"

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
      editor.OnTextLineCommand(verwcmd::kEnter);
      if (i % 10 == 9) {
        editor.OnTextLineCommand(verwcmd::kEscape);
        editor.OnLineCommand(poslines::kUp);
        editor.OnLineCommand(poslines::kRemove);
        editor.OnLineCommand(poslines::kDown);
      }
    }
    editor.OnTextLineCommand(verwcmd::kEscape);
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
