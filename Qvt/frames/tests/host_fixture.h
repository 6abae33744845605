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
#include "Qvtappl/print/field_control.h"
#include "Qvtcom/base/callmeback.h"

class QVTPrintDoc;

namespace framestest {

// A run-time mask of that many screen pages; page p has the label "Seite p" and three
// editable fields "zzfeld<p><1-3>" one below the other, each holding "Wert <p><n>".
std::unique_ptr<QVTPrintDoc> MaskOfPages(int pages);

// A field control that records the commands it is given by name ("TakeFocus", "Store",
// "Copy", ...); GetText answers its text, SetText sets it, the "can" questions answer yes.
class RecordingControl : public FieldControl {
 public:
  void Cut() override { calls.push_back("Cut"); }
  void Copy() override { calls.push_back("Copy"); }
  void Paste() override { calls.push_back("Paste"); }
  bool CanCut() override { return Asked("CanCut"); }
  bool CanCopy() override { return Asked("CanCopy"); }
  bool CanPaste() override { return Asked("CanPaste"); }
  void GetText(CString& shown) override;
  void SetText(const CString& typed) override;
  void Detach() override {}
  void Refresh(bool /*recalculate*/) override { calls.push_back("Refresh"); }
  DBFieldBase* Store(int /*command*/) override;
  void TakeFocus() override { calls.push_back("TakeFocus"); }
  void Select(int /*how*/) override { calls.push_back("Select"); }
  // Asked before every command: kept out of the record, answered from `refusal`.
  CString InputRefusal() override { return refusal; }
  std::vector<std::string> calls;
  CString text;
  CString refusal;  // why the typed text cannot be stored; empty: it can

 private:
  bool Asked(const char* question);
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
