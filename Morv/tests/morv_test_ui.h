// A designer surface for the core's tests: answers questions as told and records what
// the core shows.
#pragma once

#include <string>
#include <vector>

#include "Morv/core/morv_ui.h"

namespace morvtest {

class RecordingUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString& text) override {
    questions.push_back(text);
    return answer;
  }
  void ShowError(const CString& text) override { errors.push_back(text); }
  void ShowErrorList(const std::string& errorFile) override { errorLists.push_back(errorFile); }
  void SetWindowTitle(const CString& title) override { windowTitle = title; }

  bool answer = false;
  std::vector<CString> questions;
  std::vector<CString> errors;
  std::vector<std::string> errorLists;
  CString windowTitle;
};

}  // namespace morvtest
