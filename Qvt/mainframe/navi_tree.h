// CNaviTreeCtrl: the navigation pane's tree over the application list. It reads the
// applications when filled and each application's entries at its first expansion, through
// a NaviSource (the application list of the installation in the program). A double click
// or Enter on an application or an entry offers it to onEntryChosen; groups and the
// placeholder do nothing and never toggle on a double click.
//
// Threads: the GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QIcon>
#include <QTreeWidget>

#include "Qvt/mainframe/export.h"
#include "Qvt/mainframe/navi_node.h"

// Where the pane reads the application list from.
class QVT_MAINFRAME_API NaviSource {
 public:
  virtual ~NaviSource();
  // Job 1, sub-job 1: the applications.
  virtual AppRecordList Applications() = 0;
  // Every entry of the application name that the user may see.
  virtual AppRecordList EntriesOf(const CString& appName) = 0;
};

// The installation's application list, through AppRecordLink (the user's levels apply).
class QVT_MAINFRAME_API AppListNaviSource final : public NaviSource {
 public:
  AppRecordList Applications() override;
  AppRecordList EntriesOf(const CString& appName) override;
};

class QVT_MAINFRAME_API CNaviTreeCtrl : public QTreeWidget {
 public:
  static constexpr int kControlId = 501;

  CNaviTreeCtrl(NaviSource& source, QWidget* parent = nullptr);
  ~CNaviTreeCtrl() override;

  // Reads the applications afresh and selects the first.
  void Fill();

  // The node an item shows; null for none.
  NaviNode* NodeOf(const QTreeWidgetItem* item) const;
  // The entry a run of the item offers: applications and entries, not groups.
  const AppRecord* EntryToRun(const QTreeWidgetItem* item) const;
  // Offers the current item's entry, as a double click or Enter does.
  void RunCurrent();

  // Receives the entry a double click or Enter offers.
  std::function<void(const AppRecord& entry)> onEntryChosen;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void OnExpanding(QTreeWidgetItem* item);
  QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, NaviNode& node, const QString& text, int image);

  NaviSource& source_;
  std::vector<std::unique_ptr<NaviNode>> roots_;
  std::vector<QIcon> icons_;
};
