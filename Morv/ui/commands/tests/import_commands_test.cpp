// The single-file imports on a real canvas under offscreen Qt: a list file builds its
// form and names the document; damaged or missing files show the load error and leave
// the document as it was; a mask definition goes only into masks.
#include "Morv/ui/commands/import_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "Morv/core/convert/tests/gfl_bytes.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Morv/ui/morv_view.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"

namespace {

// Runs both import functions on files written into a temporary directory and judges them by the
// document's state and the messages the view reported. NewDoc and ViewOf build the pair each test
// works on; the view's showMessage hook appends to messages_, so a silent refusal can be told from
// a reported failure. Write puts the bytes on disk and hands back their path. Views are made after
// SetUp has provided the GUI application, and ui_ stands before app_ because app_ is initialised
// with it.
class ImportCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
  std::unique_ptr<CMorvDoc> NewDoc(MorvDocKind kind) {
    auto doc = std::make_unique<CMorvDoc>(app_, kind);
    doc->OnNewDocument();
    return doc;
  }
  QString Write(const std::string& name, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before an import opens it. Binary mode keeps line ends as given.
    std::ofstream(dir_.File(name), std::ios::binary) << bytes;
    return QString::fromStdString(dir_.File(name));
  }
  std::unique_ptr<morvui::CMorvView> ViewOf(CMorvDoc& doc) {
    auto view = std::make_unique<morvui::CMorvView>(doc);
    view->showMessage = [this](const CString& text) { messages_.push_back(text); };
    return view;
  }

  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
  std::vector<CString> messages_;
  testsupport::TempDir dir_;
};

TEST_F(ImportCommandsTest, AListFileBuildsItsFormAndNamesTheDocument) {
  const gfltest::Field head{8, 10, 1, 1, 0, 0, "Kunde:", "", "kopf", "kdname"};
  const gfltest::Field line{0, 6, 1, 1, 0, 0, "", "", "nr", "kdnr"};
  const std::string bytes =
      gfltest::GflBuilder().Names({"QVT1KD00"}).Layout(1, {head, line}).Range(204, 1, 1).Range(206, 2, 2).Finish();
  auto form = NewDoc(MorvDocKind::kForm);
  auto view = ViewOf(*form);
  ASSERT_TRUE(morvui::ImportListFile(*view, Write("KU01RE.GFL", bytes)));
  // The short name agrees with the KD in QVT1KD00, not with the KU of the file name.
  EXPECT_EQ(form->GetShortName(), "kd");
  EXPECT_EQ(form->GetGroups().size(), 3u) << "head, positions and the end group";
  EXPECT_TRUE(form->IsModified());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ImportCommandsTest, UnreadableListFilesChangeNothing) {
  // The first half of this file serves as the truncated case: it begins correctly and breaks off
  // midway.
  const std::string good = gfltest::GflBuilder().Names({"QVT1KD00"}).Layout(1, {{}}).Finish();
  const struct {
    const char* what;
    std::string name;
    bool write;
    std::string bytes;
  } cases[] = {
      {"missing", "FEHLT.GFL", false, ""},
      {"truncated", "HALB.GFL", true, good.substr(0, good.size() / 2)},
      {"not a list file", "TEXT.GFL", true, "Hallo Welt\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto form = NewDoc(MorvDocKind::kForm);
    form->SetShortName("ab");
    auto view = ViewOf(*form);
    const QString path = c.write ? Write(c.name, c.bytes) : QString::fromStdString(dir_.File(c.name));
    // messages_ lives in the fixture across all rounds, so the count below needs a fresh start.
    messages_.clear();
    EXPECT_FALSE(morvui::ImportListFile(*view, path));
    ASSERT_EQ(messages_.size(), 1u);
    // rfind at position 0 tests for a prefix: the message must begin with the load error for this
    // path, and what follows is left open.
    EXPECT_EQ(messages_[0].rfind(qvtwin::FromQString(morvui::LoadFailedText(path)), 0), 0u) << messages_[0];
    EXPECT_EQ(form->GetGroups().size(), 1u);
    EXPECT_EQ(form->GetShortName(), "ab");
    EXPECT_FALSE(form->IsModified());
  }
}

TEST_F(ImportCommandsTest, MaskDefinitionsGoOnlyIntoMasks) {
  const QString path = Write("AB00.DBD", "kein Deskriptor");
  auto form = NewDoc(MorvDocKind::kForm);
  auto formView = ViewOf(*form);
  // The form is refused for its kind, without a message. The mask below gets the same file and
  // reports it, so the one message counted there is the mask's.
  EXPECT_FALSE(morvui::ImportMaskFile(*formView, path));
  EXPECT_TRUE(messages_.empty());

  auto mask = NewDoc(MorvDocKind::kMask);
  mask->SetShortName("xy");
  auto maskView = ViewOf(*mask);
  const std::size_t groups = mask->GetGroups().size();
  EXPECT_FALSE(morvui::ImportMaskFile(*maskView, path)) << "damaged";
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(mask->GetGroups().size(), groups);
  EXPECT_EQ(mask->GetShortName(), "xy");
}

}  // namespace
