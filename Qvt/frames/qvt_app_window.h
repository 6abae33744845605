// QVTAppWindow: the client window that shows an application's screen mask (WindowApp). It
// draws the page the application shows, item by item in the masks' mapping (0.001 inch,
// y up) through a GDICache, only the items the user's level may see; a mask of several
// pages gets a vertical scroll bar (range 1 to the page count) whose steps turn the
// pages, and every mask window has its page tabs (QVTTabWnd, 25 pixels) above the mask.
// A click on the mask that hits no field starts a rubber band: the editable items it
// touches are selected for the clipboard commands (MaskSelection). Key commands (message
// 4098) turn pages or go to the application's worker as request 16. Closing asks the
// application, stops the worker and then closes the application.
//
// The key tables reach the window through KeyModeHandler (key_seams.h): key mode and the
// function keys per mode are theirs.
//
// Threads: the GUI thread; what the base allows from other threads (client_wnd.h).
#pragma once

#include <QPoint>
#include <QRect>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Qvt/frames/client_wnd.h"
#include "Qvt/frames/export.h"
#include "Qvt/frames/mask_selection.h"
#include "Qvt/frames/page_controls_seam.h"
#include "Qvt/frames/window_rect.h"
#include "Qvt/shell_commands.h"

class CPrintItem;
class KeyModeHandler;
class QMdiArea;
class QScrollBar;
class WindowApp;
class QVTTabWnd;

// Private messages of mask windows.
inline constexpr std::uint32_t kMsgAppMessage = 4147;  // OnAppMessage(wparam, lparam)
inline constexpr std::uint32_t kMsgControls = 4161;    // OnControlsMessage(wparam)
inline constexpr std::uint32_t kMsgPage = 4160;        // OnPageMessage(wparam): the page shown

// Key commands (Qvt/shell_commands.h): a click tells the focus control shellcmd::kTab;
// shellcmd::kEscape goes to the worker without a store of the focus control.
// verwreq::kCommand (16) is in Qvt/app/app_seams.h.
inline constexpr int kTabHeight = 25;

class QVT_FRAMES_API QVTAppWindow : public QVTClientWnd {
 public:
  // The window keeps a use of the application while it lives, so whoever else holds it
  // may let it go first. The window's close closes the application; a window destroyed
  // without its close (the program ended with it open) stops its worker and tells the
  // application (WindowApp::OnWindowDestroyed), which then leaves the object registry
  // when it goes with its window.
  explicit QVTAppWindow(WindowApp* app, bool showFKeyBar = true);
  ~QVTAppWindow() override;

  WindowApp* GetApp() const { return app_; }
  // Creates the window in the MDI area, titled after the application, sized around its
  // mask, with the scroll bar of a mask of several pages; builds the tabs, makes the
  // window's keys (key_seams.h) unless a key mode was set, lets the application show its
  // first page, fills the function keys and shows the window.
  void CreateAppWindow(QMdiArea& area);
  // The window's size for the application's mask in an area of that size.
  WindowRect GetCreateRect(QSize parentClient) const;

  QVTTabWnd* Tabs() const { return tabs_; }
  // Null for a mask of one page.
  QScrollBar* PageScrollBar() const { return scroll_; }
  void SetKeyMode(KeyModeHandler* handler) { keyMode_ = handler; }
  KeyModeHandler* KeyMode() const { return keyMode_; }
  // The record maintenance lets the user pick the record's key (see KeyModeHandler).
  void StartKeyMode(int key);
  // The key mode marks the items of a key's fields (by field symbol) and redraws them.
  void SetFieldHighlight(const std::string& field, bool on);
  bool IsFieldHighlighted(const std::string& field) const { return highlighted_.count(field) != 0; }
  // The input controls of the page shown (page_controls_seam.h), made when the
  // application asks for them (4161); null before, or without a factory.
  PageControls* Controls() const { return controls_.get(); }

  // ---- pages ----
  // Shows a page (non-zero), positions the scroll bar; answers the page shown.
  int OnPageMessage(int page);
  void NextPage();
  void PreviousPage();
  // Leaves key mode and shows the visible page at or after page, else the one before it;
  // focuses field, or else the page's first editable field. Nothing when none is found.
  void GotoPageOf(int page, FieldControl* field);
  // Rebuilds the function keys of the page (through the key mode handler).
  void BuildFunctionKeys(int page);

  // ---- tabs ----
  virtual void BuildTabs() {}
  virtual int OnTabSelected(int /*number*/) { return 0; }
  // Alt+digit: selects the tab with that hot key and answers true; false leaves the key.
  bool OnMenuChar(int digit);

  // ---- menus ----
  // Fills (active) or empties the main menu's job pop-ups (job_menus.h).
  virtual void UpdateMenus(bool active);

  // ---- selection, clipboard and print ----
  // The fields selected on the shown page and the clipboard commands over them.
  MaskSelection& Selection() { return selection_; }
  void Print();
  bool CanPrint() const;

  // ---- geometry ----
  // An item's rectangle (logical, y up) in client-area pixels, normalised.
  QRect DeviceRect(const CRect& logical) const;
  // A client-area point in logical units.
  CPoint LogicalPoint(QPoint device) const;
  // The background of a field highlighted for the key mode.
  static QColor KeyHighlightColor();

  // ---- help ----
  // The help context: 16388 while the application edits positions (mode 9), 16385 in
  // mode 1, else that of the focus control's item, 0 without one. A window with a help
  // topic of its own (the report dialog) answers it instead.
  virtual std::int32_t GetHelpId() const;
  // The help topic the program's help opens (F1, Shift+F1, "Hilfe", "&Hilfethemen"):
  // "HID_POSABRUF" in mode 9, "HID_BASEABRUF" in mode 1, else the focus control's, empty
  // without one.
  virtual std::string GetHelpName() const;
  // The application's mode (1 key entry, 9 the document's lines; WindowApp::Mode); 0
  // once the window's close has let the application go.
  std::int32_t AppMode() const;

  std::intptr_t OnKeyCommand(int virtualKey, int command) override;
  // A command (but Escape) while the focused field holds a typed number it cannot take:
  // the reason is shown, the field keeps the focus, and the command goes no further.
  bool RefusesTypedNumber(int virtualKey, int command);
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam) override;

 protected:
  bool MayClose() override;
  bool StopWorker() override;
  void PaintContent(QPainter& painter, const QRect& update) override;
  void OnAreaMousePress(QMouseEvent& event) override;
  void OnAreaMouseMove(QMouseEvent& event) override;
  void OnAreaMouseRelease(QMouseEvent& event) override;
  // A closing window only forgets its focus control; else the window menu is rebuilt and
  // the focus goes on to the focus control (key command 0).
  void OnAreaFocus() override;
  void keyPressEvent(QKeyEvent* event) override;
  // The window became the active MDI child (or stopped being it).
  virtual void OnActivated(bool active);

 private:
  void OnScrollAction(int action);
  void TurnPage(int command);
  // The control of the page's first item the user may edit; null when none has one.
  FieldControl* FirstEditableControl(int page) const;
  // The field's control becomes the focus control and takes the focus (none: nothing).
  void FocusField(FieldControl* field);
  std::int32_t UserLevel() const;

  WindowApp* app_;      // null once the close has closed the application
  WindowApp* appUse_;   // the window's own use, given back when it is destroyed
  QVTTabWnd* tabs_;
  QScrollBar* scroll_ = nullptr;
  KeyModeHandler* keyMode_ = nullptr;
  std::set<std::string> highlighted_;  // field symbols the key mode marks
  std::unique_ptr<PageControls> controls_;
  MaskSelection selection_;
};

// Wakes the GUI thread so that its idle processing runs (after a page change or the start
// of the key mode, so menus and buttons follow the new state). Any thread.
QVT_FRAMES_API void KickIdleProcessing();

// The mask window that holds the keyboard focus: the focus widget and its parents are
// asked in turn; when no control of a child window has the focus, the frame's active
// child window holds it. Null when that is no mask window.
QVT_FRAMES_API QVTAppWindow* FindFocusAppWindow();
