// What the main frame tests share: the profile in a folder of the test's own and an
// application list given by the test.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "Qvt/mainframe/navi_tree.h"
#include "testsupport/child_process.h"

namespace mainframetest {

AppRecord Entry(int job, const char* app, int subJob, const char* name);

class ScriptedSource final : public NaviSource {
 public:
  AppRecordList Applications() override { return applications; }
  AppRecordList EntriesOf(const CString& appName) override {
    ++reads[appName];
    return entries[appName];
  }

  AppRecordList applications;
  std::map<CString, AppRecordList> entries;
  std::map<CString, int> reads;
};

// Two applications, one of them with entries of three groups and entries to drop.
void FillDemoList(ScriptedSource& source);

class ProfileFolder {
 public:
  ProfileFolder();
  ~ProfileFolder();
  ProfileFolder(const ProfileFolder&) = delete;
  ProfileFolder& operator=(const ProfileFolder&) = delete;

 private:
  testsupport::TempDir dir_;
  std::optional<std::string> saved_;
};

}  // namespace mainframetest
