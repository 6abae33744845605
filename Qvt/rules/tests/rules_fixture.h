// Fixtures of the rule run tests: the document application "BK" of the demo installation
// (head "bk", lines "bp"), opened on local files or through a table server, a host that
// records the error dialogs, and rule documents built in code and saved into the form
// folder as the designer saves them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/rules/rule_host.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtappl/rules/up_doc.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "testsupport/table_mode.h"

namespace rulestest {

class TestHost : public RuleRunHost {
 public:
  explicit TestHost(QVTBaseApp& app) : app_(app) {}
  QVTBaseApp& BaseApp() override { return app_; }
  CString ScreenMaskShortName() override { return "bk"; }
  bool CopyForBookingOn() override {
    if (onCopy) onCopy();
    return copyOn;
  }
  bool IsReversal() override { return reversal; }
  bool NoLines() override { return noLines; }
  void ShowError(const CString& text) override { errors.push_back(text); }

  bool copyOn = false;
  bool reversal = false;
  bool noLines = false;
  std::vector<std::string> errors;
  // Called when a booking read copies its record (the target record locked).
  std::function<void()> onCopy;

 private:
  QVTBaseApp& app_;
};

// A group of a booking or output rule: its trigger bits, the slots that are on (each with
// a script function that logs "<symbol><slot>," and answers 1, unless listed in quiet),
// its target tables and key items.
struct GroupSpec {
  std::string symbol;
  int triggers = 0;
  std::vector<int> slots;
  std::string targets;
  std::string keys;
  std::vector<int> quiet;  // slots on without a function
};

// The script of the groups' functions, the extra source and "STRING RuleLog()".
std::string RuleScript(const std::vector<GroupSpec>& groups, const std::string& extra);

// A booking (kind 2) or output (kind 1) rule of application shortName with those groups;
// data items are added by the caller after their group.
std::unique_ptr<QVTBUDoc> MakeRule(std::int32_t kind, const std::vector<GroupSpec>& groups,
                                   const char* shortName = "bk");
// Adds a group (and returns it) or a data item to the rule.
CBUGroup* AddGroup(QVTBUDoc& doc, std::int32_t kind, const GroupSpec& spec);
CBUData* AddData(QVTBUDoc& doc, const char* symbol, const char* reference, std::int32_t length);
CPSData* AddOutput(QVTBUDoc& doc, const char* symbol, const char* reference, std::int32_t number,
                   std::int32_t length, std::int32_t type);
// Compiles the rule's script and saves it as name in the form folder.
void SaveRule(QVTDataDoc& doc, const std::string& script, const std::string& name);
// The log the rule's functions wrote since the last call.
std::string TakeLog(QVTDataDoc& doc);

// The form folder of the installation, as a native path ending in '/'.
std::string FormFolder();

// The demo application in one table mode.
class RulesTest : public ::testing::TestWithParam<tabletest::TableMode> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a head record and leaves it unlocked and the mask invalid.
  void WriteHead(const char* number, const char* name);

  apptest::Installation inst;
  std::optional<tabletest::TableModeSession> mode;
  std::unique_ptr<apptest::LoggingApp> app;
  std::unique_ptr<TestHost> host;
};

}  // namespace rulestest
