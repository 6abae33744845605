// Drives a grid window's row sheet as a user would: the row's "&Eigenschaften" from the
// context menu, values typed into the sheet's controls (found by object name), then OK.
// A sheet that refuses OK is cancelled; its messages are recorded.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QString>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <vector>

#include "Morv/ui/grid/morv_tbl_view.h"
#include "Morv/ui/pages/print_prop_sheet.h"

namespace gridtest {

struct SheetRun {
  bool opened = false;
  bool confirmed = false;
  QString caption;
  std::vector<QString> pages;  // object names in tab order
  std::vector<QString> messages;
};

template <class T>
T* Control(QWidget& holder, const char* name) {
  T* control = holder.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// A control of one page, for names that several pages use.
template <class T>
T* Control(QWidget& sheet, const QString& page, const char* name) {
  QWidget* holder = sheet.findChild<QWidget*>(page);
  EXPECT_NE(holder, nullptr) << page.toStdString();
  return holder == nullptr ? nullptr : Control<T>(*holder, name);
}

// Runs the sheet that open makes the view show.
inline SheetRun DriveSheet(morvui::CMorvTblView& view, const std::function<void(QDialog&)>& edit,
                           const std::function<void()>& open) {
  SheetRun run;
  view.runSheet = [&](QDialog& dialog) {
    auto& sheet = static_cast<morvpages::CPrintPropSheet&>(dialog);
    run.opened = true;
    sheet.showMessage = [&](const QString& text) { run.messages.push_back(text); };
    run.caption = sheet.windowTitle();
    for (const morvpages::ItemPage* page : sheet.Pages()) run.pages.push_back(page->objectName());
    edit(sheet);
    sheet.accept();
    run.confirmed = sheet.result() == QDialog::Accepted;
    if (!run.confirmed) sheet.reject();
    return run.confirmed;
  };
  open();
  return run;
}

// The selected row's sheet through the context menu's "&Eigenschaften".
inline SheetRun OpenRowSheet(morvui::CMorvTblView& view, const std::function<void(QDialog&)>& edit) {
  return DriveSheet(view, edit, [&view] {
    std::unique_ptr<QMenu> menu = view.MakeContextMenu();
    EXPECT_NE(menu, nullptr);
    if (menu == nullptr) return;
    for (QAction* action : menu->actions())
      if (action->objectName() == "32795") action->trigger();
  });
}

}  // namespace gridtest
