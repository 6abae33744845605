// What the frame tests share: a test host frame on the offscreen platform with the
// application object behind it, masks of several pages built in code, scripted
// applications (ScriptedWindowApp) that the fixture releases, and field controls that
// record their calls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Qvt/frames/app_window.h"
#include "testsupport/windows/test_host_frame.h"
#include "Qvt/qvt_app.h"
#include "testsupport/windows/window_app_double.h"
#include "Qvtcom/base/callmeback.h"

class QVTPrintDoc;

namespace framestest {

// A run-time mask of that many screen pages; page p has the label "Seite p" and three
// editable fields "zzfeld<p><1-3>" one below the other, each holding "Wert <p><n>".
std::unique_ptr<QVTPrintDoc> MaskOfPages(int pages);

// A field control that records the codes it is called with; 2024 answers its text, 2025
// sets it.
class RecordingControl : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void* second) override;
  std::vector<int> codes;
  CString text;
  CString refusal;  // why the typed text cannot be stored; empty: it can
};

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A scripted application with the mask (released by the fixture).
  ScriptedWindowApp* NewApp(const char* title, std::unique_ptr<QVTPrintDoc> mask);
  // Opens it in the host and waits until the window has painted.
  AppWindow* Open(WindowApp* app);
  // Gives every field of the shown page a recording control, in page order.
  std::vector<RecordingControl*> AttachControls(AppWindow& window);
  // Drags a rubber band across the client area from one point to another.
  void Drag(AppWindow& window, QPoint from, QPoint to);

  CQVTApp shell;
  std::unique_ptr<TestHostFrame> host;
  std::vector<WindowApp*> apps;
  std::vector<std::unique_ptr<RecordingControl>> controls;
};

}  // namespace framestest
