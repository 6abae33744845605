// Fixtures of the application-base tests: the demo installation (with "DP", "PA" and the
// documents "BK"/"BP") plus sets written for the tests: "S1" (places kept free, aliases,
// roles), "S2" (a text-line job field and unknown job codes), "S3" (an unknown job
// symbol), "S4" (31 places) and the chain set "CA" over "CB", "CD" and "CC". The mask
// cache is off while a fixture lives, so every application opens its own masks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "testsupport/child_process.h"
#include "testsupport/table_mode.h"

namespace apptest {

// Writes the demo installation and the test sets into folder and points the paths at it.
void WriteInstallation(const std::string& folder);
// Points the paths at an installation that WriteInstallation wrote.
void UseInstallation(const std::string& folder);

class Installation {
 public:
  Installation();
  ~Installation();
  const std::string& Folder() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_;
  std::int32_t cacheCapacity_;
};

// An application that logs its totals hooks (ids of the document script hooks they run)
// and the job codes the base handed to its bind hook.
class LoggingApp : public QVTBaseApp, public AppTotalsHooks {
 public:
  LoggingApp() { Positions().SetTotalsHooks(this); }
  int OnBelegSummeBegin() override { return Log(30); }
  int OnBelegSummePos() override { return Log(31); }
  int OnBelegSummeFirstPos() override { return Log(32); }
  int OnBelegSummeEnd() override { return Log(33); }
  int OnBelegSummeInit() override { return Log(34); }
  int OnBelegSummePrepare() override { return Log(44); }
  std::vector<int> hooks;

 private:
  int Log(int id) {
    hooks.push_back(id);
    return 0;
  }
};

// The document application "BK" with its positions, opened for the run time.
std::unique_ptr<LoggingApp> OpenDocumentApp(int level = 9);

// Writes a record of "PA" for table "bk": function number, name, counter, and further
// fields as symbol/value pairs.
void WriteDocumentFunction(int number, const char* name, const char* counter,
                           const std::vector<std::pair<const char*, const char*>>& more = {});

// Appends a position line (article, amount) or, with amount null, a text line.
void AppendLine(QVTBaseApp& app, const char* name, const char* amount);
// The article names (text lines: "t:" and the text) of lines 1 to count.
std::vector<std::string> LineNames(QVTBaseApp& app);

// Writes a head with that number and positions (amounts "1" to "n", names "P1"...).
void WriteDocument(QVTBaseApp& app, const char* number, int positions);
// Reads the head of that number and its position lines; answers ReadX's result.
int LoadDocument(QVTBaseApp& app, const char* number);

}  // namespace apptest
