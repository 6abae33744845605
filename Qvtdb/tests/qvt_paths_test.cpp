// The installation paths: the setters' rules for client-firm numbers, relative and
// absolute names, the relative twins, the getters, and the path-list generation.
#include "Qvtdb/qvt_paths.h"

#include <gtest/gtest.h>

#include "Qvtdb/tests/file_test_util.h"

namespace {

using qvtdb_test::Arg;

// The paths are process-wide, so each test starts from the same main path and relative main path,
// against which relative names are resolved. TearDown empties all seven paths used here, including
// those a test sets itself, so that nothing carries over to the next test.
class QvtPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtdb::SetInstallPath(qvtdb::InstallPath::kMain, "C:\\QVT\\");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelMain, "QVTSRV\\");
  }
  void TearDown() override {
    using qvtdb::InstallPath;
    for (InstallPath which : {InstallPath::kMain, InstallPath::kData, InstallPath::kForm,
                              InstallPath::kTemp, InstallPath::kRelMain, InstallPath::kRelData,
                              InstallPath::kRelForm})
      qvtdb::SetInstallPath(which, SString());
  }
};

// A number becomes a "Mandant" folder, and other relative names are appended to both main paths:
// "3" gives "C:\QVT\Mandant3\" and "QVTSRV\Mandant3\". Absolute names replace both paths alike. A
// closing backslash is added where missing, but a bare "D:" stays as it is.
TEST_F(QvtPaths, DataPathRules) {
  struct Case {
    const char* given;
    const char* data;
    const char* relData;
  } cases[] = {
      {"0", "C:\\QVT\\Mandant0\\", "QVTSRV\\Mandant0\\"},
      {"3", "C:\\QVT\\Mandant3\\", "QVTSRV\\Mandant3\\"},
      {"Daten", "C:\\QVT\\Daten\\", "QVTSRV\\Daten\\"},
      {"D:\\Firma\\Daten", "D:\\Firma\\Daten\\", "D:\\Firma\\Daten\\"},
      {"\\\\srv\\qvt\\", "\\\\srv\\qvt\\", "\\\\srv\\qvt\\"},
      {"D:", "D:", "D:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // Taken anew for each case, because every change of the data path must alter the generation.
    const std::uint32_t generation = qvtdb::PathListGeneration();
    EXPECT_EQ(SetQVTDataPath(Arg(c.given)), 0);
    EXPECT_EQ(QVTDataPath(), c.data);
    EXPECT_EQ(QVTRelDataPath(), c.relData);
    EXPECT_NE(qvtdb::PathListGeneration(), generation);
  }
}

TEST_F(QvtPaths, FormAndMainPathRules) {
  const std::uint32_t generation = qvtdb::PathListGeneration();
  EXPECT_EQ(SetQVTFormPath(Arg("5")), 0);  // no client-firm rule here
  EXPECT_EQ(QVTFormPath(), "C:\\QVT\\5\\");
  EXPECT_EQ(QVTRelFormPath(), "QVTSRV\\5\\");
  EXPECT_EQ(SetQVTFormPath(Arg("E:\\Formular")), 0);
  EXPECT_EQ(QVTFormPath(), "E:\\Formular\\");
  // Compared before the main path is set, so this covers the two form path calls alone: they must
  // leave the generation as it was.
  EXPECT_EQ(qvtdb::PathListGeneration(), generation);

  // A relative main path is appended to the current main path, "C:\QVT\", while the relative main
  // path keeps its value.
  EXPECT_EQ(SetQVTMainPath(Arg("Neu")), 0);
  EXPECT_EQ(QVTMainPath(), "C:\\QVT\\Neu\\");
  EXPECT_EQ(QVTRelMainPath(), "QVTSRV\\");
  EXPECT_EQ(SetQVTMainPath(Arg("F:\\QVT")), 0);
  EXPECT_EQ(QVTMainPath(), "F:\\QVT\\");
}

TEST_F(QvtPaths, GettersCopyThePaths) {
  qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, "/tmp/qvt/");
  ASSERT_EQ(SetQVTDataPath(Arg("1")), 0);
  ASSERT_EQ(SetQVTFormPath(Arg("Formular")), 0);
  // One string serves all four getters, so each must replace the earlier content and not append to
  // it.
  SString path;
  EXPECT_EQ(GetQVTDataPath(&path), 0);
  EXPECT_EQ(path, "C:\\QVT\\Mandant1\\");
  EXPECT_EQ(GetQVTFormPath(&path), 0);
  EXPECT_EQ(path, "C:\\QVT\\Formular\\");
  EXPECT_EQ(GetQVTMainPath(&path), 0);
  EXPECT_EQ(path, "C:\\QVT\\");
  EXPECT_EQ(GetQVTTempPath(&path), 0);
  EXPECT_EQ(path, "/tmp/qvt/");
}

}  // namespace
