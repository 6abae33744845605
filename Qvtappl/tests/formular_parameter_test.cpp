// Form parameters over the demo's "FO" table, on local files and through the table
// server: the product prefix replaced by the user's identifier first, the unchanged name
// second; each object keeps its own values, also while another thread reads other forms;
// a name longer than the key finds nothing; the shared table closes and opens again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Qvtappl/app/formular_parameter.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtdb/data_layer.h"
#include "examples/demo_installation/demo_installation.h"
#include "testsupport/child_process.h"

namespace {

using tabletest::TableMode;

void WriteForm(const char* name, const char* file, const char* top) {
  QVTMask forms(0, nullptr);
  forms.Open("FO", "", false);
  forms.Invalidate();
  *forms.FieldLink("foname") = name;
  *forms.FieldLink("fodatei") = file;
  *forms.FieldLink("foorand") = top;
  forms.Write();
  forms.UnLockCurrent();
}

class UserIdScope {
 public:
  explicit UserIdScope(const char* id) {
    std::memcpy(saved_, UserID, sizeof saved_);
    std::memset(UserID, 0, sizeof UserID);
    std::memcpy(UserID, id, std::min(std::strlen(id), sizeof UserID - 1));
  }
  ~UserIdScope() { std::memcpy(UserID, saved_, sizeof saved_); }

 private:
  char saved_[sizeof UserID];
};

class FormularParameterTest : public ::testing::TestWithParam<TableMode> {
 protected:
  void SetUp() override { mode.emplace(GetParam(), inst.Folder()); }
  void TearDown() override {
    CleanFormularParameter();
    mode.reset();
  }
  apptest::Installation inst;
  std::optional<tabletest::TableModeSession> mode;
};

INSTANTIATE_TEST_SUITE_P(Modes, FormularParameterTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(FormularParameterTest, TheUsersFormComesFirstAndTheProductFormAfterIt) {
  using P = QVTFormularParameter;
  WriteForm("QVTLISTE", "liste.fr", "10");
  WriteForm("ABCLISTE", "abc.fr", "30");

  {
    const UserIdScope user("ABC");
    const P own("qvtliste");  // upper-cased, then patched
    EXPECT_TRUE(own.IsValid());
    EXPECT_STREQ(own.Text(P::kFormFile), "abc.fr");
    EXPECT_EQ(own.Value(P::kTopMargin).GetInt(), 30);
  }
  {
    const UserIdScope user("XY");  // "XYTLISTE" has no record: the unchanged name
    const P product("QVTLISTE");
    EXPECT_TRUE(product.IsValid());
    EXPECT_STREQ(product.Text(P::kFormFile), "liste.fr");
  }
  {
    const UserIdScope user("");
    const P plain("QVTLISTE");
    EXPECT_STREQ(plain.Text(P::kFormFile), "liste.fr");
    const P missing("FEHLT");
    EXPECT_FALSE(missing.IsValid());
    EXPECT_STREQ(missing.Text(P::kFormFile), "");
    EXPECT_EQ(P::UseCount(), 2);
  }
  EXPECT_EQ(P::UseCount(), 0);
}

TEST_P(FormularParameterTest, EachObjectKeepsItsOwnValues) {
  using P = QVTFormularParameter;
  WriteForm("EINS", "eins.fr", "1");
  WriteForm("ZWEI", "zwei.fr", "2");
  const P first("EINS");
  const P second("ZWEI");
  EXPECT_STREQ(first.Text(P::kFormFile), "eins.fr");
  EXPECT_STREQ(second.Text(P::kFormFile), "zwei.fr");

  // Other threads read other forms while this one's values stay.
  std::vector<std::thread> readers;
  std::vector<int> good(4, 0);
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        const P p(t % 2 == 0 ? "EINS" : "ZWEI");
        good[static_cast<std::size_t>(t)] += std::strcmp(p.Text(P::kFormFile), t % 2 == 0 ? "eins.fr" : "zwei.fr") == 0;
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(good, std::vector<int>(4, 20));
  EXPECT_STREQ(first.Text(P::kFormFile), "eins.fr");
}

TEST_P(FormularParameterTest, ANameLongerThanTheKeyFindsNothingAndTheTableOpensAgainAfterCleaning) {
  using P = QVTFormularParameter;
  const std::string name(40, 'A');
  WriteForm(name.c_str(), "lang.fr", "5");
  EXPECT_TRUE(P(name.c_str()).IsValid());
  // Cut to the key, the longer names would find the form above.
  EXPECT_FALSE(P((name + "B").c_str()).IsValid());
  EXPECT_FALSE(P(std::string(200, 'A').c_str()).IsValid());

  CleanFormularParameter();
  const P again(name.c_str());
  EXPECT_TRUE(again.IsValid());
  EXPECT_STREQ(again.Text(P::kFormFile), "lang.fr");
}

TEST(FormularParameterDemo, TheDemoInstallationHasItsInvoiceForm) {
  using P = QVTFormularParameter;
  testsupport::TempDir dir;
  demo::WriteDemoInstallation(dir.path());
  {
    const P invoice("rechnung");
    EXPECT_TRUE(invoice.IsValid());
    EXPECT_STREQ(invoice.Text(P::kFormFile), "RECHNUNG.FR");
    EXPECT_EQ(invoice.Value(P::kPaperLength).GetInt(), 2970);
    EXPECT_STREQ(invoice.Text(P::kOrientationText), "Hochformat");
  }
  CleanFormularParameter();
  ClearDBMap();
}

}  // namespace
