// Choosing in an info list as a person does, for the tests that drive the whole program:
// the list comes up modally over a maintenance (F4), the person types the key looked for
// into the list's first key edit, the list searches from there, and Enter on the grid
// takes the first row it shows (the row at or after the typed key).
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <memory>
#include <string>

#include "Qvt/program/tests/program_windows.h"
#include "Qvt/windows/reports/info_list_feed.h"
#include "Qvt/windows/reports/info_list_window.h"
#include "platform/window/text.h"

namespace programtest {

// What one choice saw: the list's columns of the row taken.
struct InfoListChoice {
  bool done = false;
  std::string firstColumn;
  std::string secondColumn;
  std::string thirdColumn;
  int keyEdits = 0;
};

// Waits, from a timer that keeps running inside the list's modal loop, for an info list;
// types key into its first key edit and, once the search shows a first row whose column
// (the column of the key searched, from 0) begins with key (letter case aside when
// ignoreCase), takes it with Enter. Keep the returned timer alive until the list was
// answered.
inline std::unique_ptr<QTimer> ChooseInInfoList(std::string key, InfoListChoice& choice, int column = 0,
                                                bool ignoreCase = false) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(20);
  QTimer* self = timer.get();
  auto typed = std::make_shared<bool>(false);
  QObject::connect(self, &QTimer::timeout, [self, key = std::move(key), &choice, typed, column, ignoreCase] {
    CFinfoDlg* list = FindShown<CFinfoDlg>();
    if (list == nullptr || list->KeyEditCount() == 0) return;
    if (!*typed) {
      QLineEdit* edit = list->KeyEdit(0);
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, qvtwin::ToQString(key));
      *typed = true;
      return;
    }
    if (list->SearchPending() || list->GetGridRowCount() == 0) return;
    std::string searched = list->GetGridData(column, 0);
    searched.erase(0, searched.find_first_not_of(' '));
    std::string head = searched.substr(0, key.size());
    std::string wanted = key;
    if (ignoreCase) {
      for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (head != wanted) return;  // the search has not shown its rows yet
    self->stop();
    choice.keyEdits = list->KeyEditCount();
    choice.firstColumn = list->GetGridData(0, 0);
    choice.firstColumn.erase(0, choice.firstColumn.find_first_not_of(' '));
    choice.secondColumn = list->GetGridData(1, 0);
    choice.thirdColumn = list->GetGridData(2, 0);
    list->Grid().SelectRow(0);
    list->Grid().setFocus();
    QTest::keyClick(&list->Grid(), Qt::Key_Return);
    choice.done = true;
  });
  timer->start();
  return timer;
}

}  // namespace programtest
