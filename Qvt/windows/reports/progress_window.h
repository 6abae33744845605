// The progress window of a record run (dialog 136, caption the job's name): an animation
// of six 36 x 30 frames, the key texts read and found ("Gelesen:" 1110, "Gefunden:"
// 1111, shown only with the setting "Trefferanzeige Report", the window compact without
// it) and the cancel button "Abbruch" (502). The button, Escape and the close box cancel
// the run (QVTLoopControlWnd::CancelFromWindow). It reads the run's texts every 150 ms.
//
// WindowRunServices: the run services of the window program: GUI work through the window
// layer, numbered messages through errmsg, this window, the macro player it is given.
//
// Threads: the GUI thread, except WindowRunServices::SendToGui and ShowMessage.
#pragma once

#include <memory>

#include "Qvt/reports/run_services.h"
#include "Qvt/windows/reports/export.h"

class QDialog;

// Dialog template 136 in dialog units and what the window shows.
inline constexpr int kProgressFrameCount = 6;
inline constexpr int kProgressFrameWidth = 36;
inline constexpr int kProgressFrameHeight = 30;
inline constexpr int kProgressTimerMs = 150;

// The run's progress window, not shown yet; placeOver (a QWidget*, null: the main window)
// is where it goes at the lower right when shown.
QVT_REPORTS_UI_API std::unique_ptr<ProgressView> MakeProgressWindow(QVTLoopControlWnd& run, void* placeOver);
// The dialog behind a view that MakeProgressWindow made (tests look into it).
QVT_REPORTS_UI_API QDialog* ProgressDialog(ProgressView* view);

class QVT_REPORTS_UI_API WindowRunServices : public RunServices {
 public:
  explicit WindowRunServices(MacroPacer* macro = nullptr) : macro_(macro) {}
  std::intptr_t SendToGui(const std::function<std::intptr_t()>& fn) override;
  void ShowMessage(int number) override;
  std::unique_ptr<ProgressView> CreateProgressView(QVTLoopControlWnd& run, void* placeOver) override;
  MacroPacer* Macro() override { return macro_; }
  void Beep() override;

 private:
  MacroPacer* macro_;
};
