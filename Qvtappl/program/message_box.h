// QVTMessageBox, the modal message box of documents, framework and shell, as a seam: a
// window program installs a handler that shows a real box; tests install one that
// answers from a list of replies.
// Without a handler the text goes to the standard error stream and the box answers as
// a user who closes it: OK, or No for a yes/no question.
// Texts are 1252. Installing and showing are thread-safe; a handler is called on the
// showing thread and must be thread-safe itself when several threads show boxes.
#pragma once

#include <cstdint>
#include <string>

#include "Qvtappl/export.h"
#include "Qvtcom/base/callmeback.h"

// Box styles (buttons in the low four bits, icon above) and answers.
inline constexpr int kMbOk = 0;
inline constexpr int kMbOkCancel = 1;
inline constexpr int kMbYesNo = 4;
inline constexpr int kMbIconStop = 16;
inline constexpr int kMbIconQuestion = 32;
inline constexpr int kMbIconExclamation = 48;
inline constexpr int kMbIconInformation = 64;
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

class QVTAPPL_API MessageBoxHandler {
 public:
  virtual ~MessageBoxHandler();
  // Shows the box and answers the id of the button chosen.
  virtual int Show(const std::string& text, int style, CallMeBack* owner) = 0;
};

// Shows a modal box through the installed handler; answers the button id (6 yes, 7 no).
QVTAPPL_API int QVTMessageBox(const char* text, int style, CallMeBack* owner = nullptr);

// Installs handler (null: the standard-error default) and answers the one it replaces.
// The handler stays the caller's and must outlive its installation.
QVTAPPL_API MessageBoxHandler* SetMessageBoxHandler(MessageBoxHandler* handler);
