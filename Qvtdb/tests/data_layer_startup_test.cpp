// Start-up and shut-down of the data layer in an installation folder: the paths, the
// global table "AA" (opened locally or through a table server named by "TBLCLI.CFG"),
// and the errors when "QVTCONF" or the table is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "Qvtdb/tables/table_server_session.h"
#include "Qvtdb/tests/table_fixture.h"
#include "platform/files/folder.h"
#include "testsupport/table_server_process.h"

namespace {

// An installation folder that is the current folder while the test runs.
class StartupFolder : public ::testing::Test {
 protected:
  // The old current folder is saved before the change because TearDown returns to it. QVTCONF is
  // left out on purpose of the set-up: a test that needs it calls Touch.
  void SetUp() override {
    ASSERT_TRUE(platform::GetCurrentFolder(&before_).ok());
    ASSERT_TRUE(platform::SetCurrentFolder(dir_.path()).ok());
    std::filesystem::create_directory(dir_.File("Mandant0"));
    std::filesystem::create_directory(dir_.File("Formular"));
  }
  // The data layer is shut down while the test's folder is still current, and the old folder is
  // restored before dir_ is destroyed. This also runs after a failed start and after a test that
  // has already called ld_shutdown.
  void TearDown() override {
    ld_shutdown();
    ClearQVTDBClientFlag();
    [[maybe_unused]] const auto restored = platform::SetCurrentFolder(before_);
  }
  // The global table gets the customer definition, which is why a test can fill its record with
  // SetCustomer.
  void WriteDefinition() {
    QVTFile design;
    tabletest::BuildCustomerDefinition(design);
    tabletest::WriteFile(dir_.File("Formular/AA.DB"),
                         tabletest::DefinitionFile(tabletest::DefinitionImage(design)));
  }
  void Touch(const std::string& name) { tabletest::WriteFile(dir_.File(name), {}); }

  testsupport::TempDir dir_;
  std::string before_;
};

TEST_F(StartupFolder, LocalInstallationOpensTheGlobalTable) {
  WriteDefinition();
  Touch("QVTCONF");
  EXPECT_EQ(InitQVTPathes(), 0);
  const std::string main = QVTMainPath().GetData();
  EXPECT_EQ(main.back(), '\\');
  EXPECT_EQ(std::string(QVTDataPath().GetData()), main + "Mandant0\\");
  EXPECT_EQ(std::string(QVTFormPath().GetData()), main + "Formular\\");
  EXPECT_STREQ(QVTRelMainPath().GetData(), "");  // no TBLCLI.CFG: no server
  ASSERT_NE(qvtdb::GlobalConfigurationTable(), nullptr);
  // The set-up wrote no record file, just the definition, so this file comes from opening the
  // table.
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Mandant0/QVT1AA00.REL")));
  EXPECT_EQ(CloseQVTAppFile(), 0);
  EXPECT_EQ(qvtdb::GlobalConfigurationTable(), nullptr);
  EXPECT_EQ(CloseQVTAppFile(), 0);  // not open: nothing to do
}

TEST_F(StartupFolder, MissingConfigurationOrTableStopsTheStart) {
  try {
    InitQVTPathes();
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "QVTCONF nicht gefunden");
  }
  // The data path is set although the start failed, so the paths are worked out before the missing
  // QVTCONF raises the error.
  EXPECT_NE(std::string(QVTDataPath().GetData()).find("Mandant0"), std::string::npos);

  Touch("QVTCONF");  // but no definition of AA
  try {
    InitQVTPathes();
    FAIL() << "no error";
  } catch (const QVTError& error) {
    const std::string text = error.ErrorText().GetData();
    // The umlauts are single bytes, F6 and E4. A hex escape takes in all hex digits that follow
    // it; here the next letters are g and u, which end it.
    const std::string tail =
        "\nQVT - Programmstart nicht m\xF6glich\nReorganisation oder Update l\xE4uft!!\n";
    // This guards the subtraction below, which would wrap around for a text shorter than the tail.
    // It also demands some text in front of the tail.
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  }
  EXPECT_EQ(qvtdb::GlobalConfigurationTable(), nullptr);
}

TEST_F(StartupFolder, ClientConfigurationOpensTheGlobalTableThroughTheServer) {
  WriteDefinition();
  Touch("QVTCONF");
  // The server has to start before the client configuration is written, because that file carries
  // its port. It works in the same folder as the test, so the record file can be checked locally
  // further down.
  testsupport::TableServerProcess server(dir_.path());
  testsupport::WriteClientConfig(dir_.File("TBLCLI.CFG"), server.Port(),
                                 testsupport::TableServerProcess::kSecret, "\\");
  EXPECT_EQ(InitQVTPathes(), 0);
  EXPECT_STREQ(QVTRelDataPath().GetData(), "\\Mandant0\\");
  EXPECT_NE(qvtdb::TableServerConnection(), nullptr);
  QVTFile* table = qvtdb::GlobalConfigurationTable();
  ASSERT_NE(table, nullptr);
  EXPECT_NE(table->Files().RemoteHandle(), 0);
  tabletest::SetCustomer(*table, 1, "Anna", "Ort");
  table->Write();
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Mandant0/QVT1AA00.REL")));
  // Called here and not left to TearDown, because the server object ends with the test body,
  // before TearDown runs; the connection is thus closed while the server still exists.
  ld_shutdown();
  EXPECT_EQ(qvtdb::TableServerConnection(), nullptr);
  EXPECT_EQ(qvtdb::GlobalConfigurationTable(), nullptr);
}

}  // namespace
