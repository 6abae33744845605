// The converter's options: read in capitals; the booking name upper-cased, the folders
// kept as given; the temporary folder put in front only of a name without its own.
#include <gtest/gtest.h>

#include "accounting_converter/command_line.h"

namespace zorb {
namespace {

TEST(ZorbCommandLine, OptionsKeepTheFoldersAndUpperCaseTheBookingName) {
  const ZorbOptions options =
      ParseZorbOptions({"zorb", "/config:/srv/Fibu/fibconf", "/Temp:/srv/fibu/buch", "/nd", "/X", "REST", "/ND"});
  EXPECT_EQ(options.config_path, "/srv/Fibu/fibconf");
  EXPECT_EQ(options.config_folder, "/srv/Fibu/");
  EXPECT_EQ(options.temp_name, "/srv/fibu/BUCH");
  EXPECT_TRUE(options.no_delete);

  const ZorbOptions windows = ParseZorbOptions({"zorb", "/CONFIG:C:\\Fibu\\FibConf", "/TEMP:sub\\buch"});
  EXPECT_EQ(windows.config_folder, "C:\\Fibu\\");
  EXPECT_EQ(windows.temp_name, "sub\\BUCH");
  EXPECT_FALSE(windows.no_delete);
  EXPECT_EQ(ParseZorbOptions({"zorb", "ohne", "/ND"}).no_delete, false) << "the options end at a word without /";
}

TEST(ZorbCommandLine, BookingFileTakesTheTemporaryFolderUnlessNamedInFull) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"BUCH", "\\tmp\\qvt\\BUCH.$TM"},
      {"SUB\\BUCH", "\\tmp\\qvt\\SUB\\BUCH.$TM"},
      {"\\TMP\\QVT\\BUCH", "\\TMP\\QVT\\BUCH.$TM"},  // contains the temporary folder
      {"/srv/fibu/BUCH", "/srv/fibu/BUCH.$TM"},
      {"C:\\FIBU\\BUCH", "C:\\FIBU\\BUCH.$TM"},
  };
  for (const Case& c : cases) EXPECT_EQ(BookingFileName(c.name, "\\tmp\\qvt\\"), c.expected) << c.name;
}

}  // namespace
}  // namespace zorb
