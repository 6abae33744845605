/*
 * Builds the text of the about box in layers and shows it. InfoText gives the user, the client
 * firm and the open applications; SystemInfoText puts this first and adds instance, update level,
 * server, file and task figures, leaving out some lines when their source has nothing to tell.
 * CAboutDlg calls SystemInfoText once while it is constructed, so the box shows the state at
 * opening and does not follow later changes.
 */
#include "Qvt/program/about_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

#include "Dvrun/host/run_time_thread.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/auto_destruct.h"
#include "Qvt/qvt_app.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/base/library_startup.h"
#include "Qvtcom/base/string_space.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tables/table_server_session.h"
#include "platform/files/read_plain_file.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kProductName[] = "Q.V.T.-System 51/2";
constexpr char kVersion[] = "Laufzeitsystem Version 5.1";
constexpr char kMaker[] = "Q.V.T.-Software";

// The arguments go straight into a C format call: each must have exactly the type its format sign
// names, hence the casts and c_str() at the callers. Text beyond 255 characters is cut, but the
// line end is added afterwards, so even a cut line stays a line of its own.
template <typename... Args>
CString Line(const char* format, Args... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return CString(text) + kLineEnd;
}

// The level of "UPDATE.CNT" in the main folder; nullopt when it cannot be read. The file
// is one short line: a larger one, a device or a fifo is not read.
std::optional<UpdateLevel> ReadUpdateLevel() {
  constexpr std::int64_t kMaxUpdateCountBytes = 4096;
  std::string text;
  const std::string path = std::string(QVTMainPath().View()) + "UPDATE.CNT";
  if (!platform::ReadPlainFile(path, kMaxUpdateCountBytes, &text).ok()) return std::nullopt;
  return UpdateLevelOf(text);
}

}  // namespace

CString InfoText(const CQVTApp& app) {
  CString text = CString("Benutzer : ") + ExportedTextOf(g_UserName) + kLineEnd;
  text += "Mandant : " + app.MandantId() + " " + app.MandantName() + kLineEnd;
  CString lines;
  // The registry holds objects of several kinds; the cast picks those that stand for an
  // application and passes over the rest. The job is tested for null before its name replaces an
  // empty title, so an application with neither gives an empty line.
  ObjectRegistry::Instance().ForEach([&lines](AutoDestruct& object) {
    if (auto* uses = dynamic_cast<AppUses*>(&object)) {
      const QVTApp& running = uses->Application();
      const CString& title = running.ScreenMask().DisplayName();
      lines += (title.empty() && running.ScreenMask().Job() != nullptr ? running.ScreenMask().Job()->appName : title) + kLineEnd;
    }
  });
  // The heading depends on the registry's count, not on whether lines were collected.
  if (ObjectRegistry::Instance().Count() > 0) text += CString("Anwendungen") + kLineEnd + lines;
  return text;
}

CString SystemInfoText(const CQVTApp& app) {
  CString text = InfoText(app);
  text += Line("Instanzen : %d", static_cast<int>(GetInstanceCount()));
  if (const std::optional<UpdateLevel> level = ReadUpdateLevel())
    text += Line("Update Level : %s - %s", level->first.c_str(), level->second.c_str());
  if (const int space = StringSpaceInfo(); space != 0) text += Line("Dynamische Strings %u Bytes", space);
  SString server;
  GetTBLServer(server);
  if (!server.View().empty()) {
    SString port;
    GetTBLPort(port);
    text += Line("Server : %s : %s", server.GetData(), port.GetData());
    text += Line("Server - Version : %.2lf", GetServerVersion());
  }
  std::int32_t open = 0, files = 0, buffers = 0, cache = 0;
  CountFiles(&open, &files, &buffers, &cache);
  // CountFiles fills the open count first and the logical one second; the line prints them the
  // other way round.
  text += Line("Files log. %d, phys. %d", static_cast<int>(files), static_cast<int>(open));
  text += CString(dvrun::TaskInfo().View());
  return text;
}

CAboutDlg::CAboutDlg(const CQVTApp& app, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  setWindowTitle(QString::fromUtf8("Info über qvt"));
  // The widgets below are made without a parent. Adding them to this layout, directly or through
  // the head row, makes the dialog their parent, and it deletes them with itself.
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
  head->addWidget(icon);
  auto* names = new QLabel(QString::fromLatin1(kProductName) + QLatin1Char('\n') + QString::fromLatin1(kVersion) +
                           QLatin1Char('\n') + QString::fromLatin1(kMaker));
  head->addWidget(names, 1);
  layout->addLayout(head);
  auto* info = new QPlainTextEdit;
  qvtwin::SetControlId(info, kIdInfo);
  info->setObjectName(QStringLiteral("edit1112"));
  info->setReadOnly(true);
  CString text = SystemInfoText(app);
  // The text keeps CR LF for its other users; the edit gets plain LF as its line break.
  info->setPlainText(qvtwin::ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  info->setMinimumSize(360, 160);
  layout->addWidget(info);
  // The maker has no web address of its own to give: the box shows no address line and
  // no link that would lead to a page of somebody else.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}
