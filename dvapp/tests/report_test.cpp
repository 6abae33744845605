// DVAppReportCreate through the main window's report opener with the script's entry, and
// the report operations on the server it answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Qvtappl/app/app_record.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtcom/base/callmeback.h"
#include "dvapp/tests/export_caller.h"

namespace dvapp_test {
namespace {


class LoggingReport : public DVReportServer {
 public:
  std::vector<std::string> log;
  int DVReportAddSelection(SString text) override { return Log("Selection " + std::string(text.View())); }
  int DVReportSetSort(SString text) override { return Log("Sort " + std::string(text.View())); }
  int DVStartReport(int wait) override { return Log("Start " + std::to_string(wait)); }

 private:
  int Log(const std::string& entry) {
    log.push_back(entry);
    return 3;
  }
};

class MainWindow : public CallMeBack, public ScriptReportOpener {
 public:
  intptr_t Call(int, void*, void*) override { return 0; }
  DVReportServer* OpenScriptReport(const AppRecord& entry) override {
    entries.push_back(entry.appName);
    return &report;
  }
  LoggingReport report;
  std::vector<std::string> entries;
};

TEST(DvAppReports, TheMainWindowMakesTheServerOfAnEntry) {
  const std::int32_t entry = Result32(CallExport("DVAppRecordCreate", {0, 1, 1, Text("KD"), Text(""), 0}));
  ASSERT_GT(entry, 0);
  // No main window: none.
  EXPECT_EQ(Result32(CallExport("DVAppReportCreate", {0, Id(entry), Text(""), 0, 0, 0})), 0);
  MainWindow window;
  SetQVTMainWnd(&window);
  // No entry: none, and the window is not asked.
  EXPECT_EQ(Result32(CallExport("DVAppReportCreate", {0, 0, Text(""), 0, 0, 0})), 0);
  EXPECT_TRUE(window.entries.empty());
  const std::int32_t server = Result32(CallExport("DVAppReportCreate", {7, Id(entry), Text("egal"), 0, 0, 0}));
  ASSERT_NE(server, 0);
  EXPECT_EQ(window.entries, std::vector<std::string>{"KD"});
  EXPECT_EQ(Result32(CallExport("DVReportAddSelection", {Id(server), Text("kdnr > 5"), 0, 0, 0, 0})), 3);
  EXPECT_EQ(Result32(CallExport("DVReportSetSort", {Id(server), Text("kdname"), 0, 0, 0, 0})), 3);
  EXPECT_EQ(Result32(CallExport("DVStartReport", {Id(server), 1, 0, 0, 0, 0})), 3);
  EXPECT_EQ(window.report.log, (std::vector<std::string>{"Selection kdnr > 5", "Sort kdname", "Start 1"}));
  // The entry is no report server.
  EXPECT_EQ(Result32(CallExport("DVStartReport", {Id(entry), 1, 0, 0, 0, 0})), -1);
  SetQVTMainWnd(nullptr);
  CallExport("DVAppRecordRelease", {0, Id(entry), 0, 0, 0, 0});
}

}  // namespace
}  // namespace dvapp_test
