// Shared pieces of the UI kit's tests: a main frame that registers itself as the main
// window and keeps the messages it was asked to show, and the installation folder of a
// test (where "QVTERRS" lies).
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/window/testing/gui_app.h"

namespace uitest {

class TestFrame : public CallBackFrame {
 public:
  explicit TestFrame(bool keep_messages = true) : keep_messages_(keep_messages) {
    qvtwin::testing::EnsureGuiApplication();
    widget_ = std::make_unique<QWidget>();
    widget_->resize(400, 300);
    SetQVTMainWnd(this);
  }
  ~TestFrame() override { SetQVTMainWnd(nullptr); }
  QWidget* Widget() override { return widget_.get(); }

  std::vector<std::pair<int, std::string>> messages;  // GUI thread only

 protected:
  void ShowMessage(int kind, const char* text) override {
    if (keep_messages_) {
      messages.emplace_back(kind, text);
    } else {
      CallBackFrame::ShowMessage(kind, text);
    }
  }

 private:
  bool keep_messages_;
  std::unique_ptr<QWidget> widget_;
};

// Sets the installation's main folder for the life of the object.
class MainFolder {
 public:
  explicit MainFolder(const std::string& folder) {
    GetQVTMainPath(&previous_);
    SString path(folder.c_str());
    SetQVTMainPath(path.Release());
  }
  ~MainFolder() {
    SString previous = previous_;
    SetQVTMainPath(previous.Release());
  }

 private:
  SString previous_;
};

}  // namespace uitest
