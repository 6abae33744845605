// The style's standard icons read from their files when first drawn: the pictures are the
// style's own, and a window with a tool bar and a menu bar shows without Qt loading its
// image format plug-ins (which reading the first image file by name does).
#include "platform/window/deferred_icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolBar>
#include <string>
#include <vector>

#include "platform/processes/process.h"
#include "platform/window/program_start.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace qvtwin {
namespace {

// A program's start with a tool bar and a menu bar, each with its extension arrow; "plain"
// leaves the icons as Qt hands them out. Exit code 1 when an image format plug-in is
// loaded once the window has shown.
QVT_TEST_CHILD(tool_bar_window) {
  int argc = 1;
  char name[] = "tool_bar_window";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  if (args.empty() || args[0] != "plain") StartWindowProgram({"T", 0x336699});
  QMainWindow window;
  window.menuBar()->addMenu("Datei");
  window.addToolBar("Standard")->addAction("Neu");
  window.show();
  QApplication::processEvents();
  return testsupport::ReadWholeFile("/proc/self/maps").find("/imageformats/") == std::string::npos ? 0 : 1;
}

int RunToolBarWindow(const std::vector<std::string>& args) {
  platform::ProcessOptions options;
  options.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
  auto child = platform::ChildProcess::Start(testsupport::ChildArgv("tool_bar_window", args), options);
  if (!child.has_value() || child->Wait() != platform::WaitResult::kSignalled) return -1;
  return child->ExitCode();
}

TEST(DeferredIcons, AWindowWithBarsShowsWithoutTheImagePlugins) {
  if (RunToolBarWindow({"plain"}) != 1) GTEST_SKIP() << "Qt loads no image format plug-in here to begin with";
  EXPECT_EQ(RunToolBarWindow({}), 0);
}

TEST(DeferredIcons, ThePicturesAreTheStylesOwn) {
  testing::EnsureGuiApplication();
  DeferStandardIcons();
  DeferStandardIcons();  // a second call keeps the one proxy
  auto* proxy = dynamic_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(proxy, nullptr);
  const QStyle& base = *proxy->baseStyle();
  QStyleOption rightToLeft;
  rightToLeft.direction = Qt::RightToLeft;
  const QStyleOption* const options[] = {nullptr, &rightToLeft};
  for (const QStyle::StandardPixmap which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_MessageBoxWarning, QStyle::SP_DirIcon, QStyle::SP_ArrowBack, QStyle::SP_DialogOkButton}) {
    for (const QStyleOption* option : options) {
      SCOPED_TRACE(::testing::Message() << "pixmap " << which << (option != nullptr ? " right to left" : ""));
      const QIcon deferred = QApplication::style()->standardIcon(which, option);
      const QIcon own = base.standardIcon(which, option);
      EXPECT_EQ(deferred.isNull(), own.isNull());
      EXPECT_EQ(deferred.availableSizes(), own.availableSizes());
      for (const int size : {8, 16, 32}) {
        EXPECT_EQ(deferred.actualSize(QSize(size, size)), own.actualSize(QSize(size, size))) << size;
        EXPECT_EQ(deferred.pixmap(size, size).toImage(), own.pixmap(size, size).toImage()) << size;
        EXPECT_EQ(deferred.pixmap(size, size, QIcon::Disabled).toImage(), own.pixmap(size, size, QIcon::Disabled).toImage())
            << size;
      }
    }
  }
}

}  // namespace
}  // namespace qvtwin
