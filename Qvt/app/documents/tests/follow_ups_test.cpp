// The follow-up of partial quantities after a delivery note (function 2) was stored from
// its order "0007" (kind 3): consumed sources are closed as "parest" says, remainders are
// asked about and written back, hook 66 may delete any source, a locked source is left
// alone, and a text line's fourth field chains to a further source.
#include <gtest/gtest.h>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"

namespace {

using doctest::FakeDocument;
using doctest::FakeHost;
using doctest::RecordingUi;
using namespace qvtdocs;

class FollowUps : public ::testing::Test {
 protected:
  FollowUps() {
    host_.function = 2;
    host_.SetParam("paname", "Auftrag", 3);
    host_.SetParam("parest", "3");
    AddSource("0007", {FakeHost::Item("A1"), FakeHost::Text("zu A1"), FakeHost::Item("A2")});
    // Hook 18 finds the source line of the stored line's article; hook 19 answers 0:
    // the line is consumed whole.
    host_.hooks[kHookPositionSearch] = [this] {
      for (std::size_t i = 0; i < host_.lines.size(); ++i)
        if (!host_.lines[i].text && host_.lines[i].fields[1] == host_.record.fields[1]) return static_cast<int>(i) + 1;
      return 0;
    };
  }

  void AddSource(const CString& number, std::vector<doctest::FakeLine> lines, const CString& kind = "3") {
    host_.stored[number] = FakeDocument{{{1, number}, {4, kind}}, std::move(lines), false};
  }

  // Loads "0007" as the source of a new document and stores it with lines.
  int StoreFrom(std::vector<doctest::FakeLine> lines) {
    host_.head = host_.stored["0007"].head;
    docs_.SetLockedDocument(5);
    docs_.SetSourceNumber("0007");
    docs_.SetLoadedKind(3);
    EXPECT_EQ(docs_.PrepareDocumentNumber(), shellcmd::kOk);
    host_.lines = std::move(lines);
    return docs_.StoreDocument();
  }

  FakeHost host_;
  RecordingUi ui_;
  AppDocuments docs_{host_, ui_};
};

TEST_F(FollowUps, AConsumedSourceIsClosedAsParestSays) {
  struct Case {
    const char* parest;
    const char* deletion;
    bool headStays;
    const char* flag;  // identity 1 of the kept head
  };
  const Case cases[] = {
      {"3", "0007 2", false, ""},
      {"35", "0007 0", true, ""},   // 0x20 + 3: the head stays, its lines go
      {"99", "0007 0", true, "1"},  // 0x40 + 0x20 + 3: and is flagged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parest);
    host_.stored.clear();
    host_.deletes.clear();
    AddSource("0007", {FakeHost::Item("A1"), FakeHost::Text("zu A1"), FakeHost::Item("A2")});
    host_.identities = {kIdentHeadFlag};
    host_.SetParam("parest", c.parest);
    ASSERT_EQ(StoreFrom({FakeHost::Item("A1"), FakeHost::Item("A2")}), shellcmd::kOk);
    ASSERT_EQ(host_.deletes.size(), 1u);
    EXPECT_EQ(host_.deletes[0], c.deletion);
    EXPECT_EQ(host_.stored.count("0007"), c.headStays ? 1u : 0u);
    if (c.headStays) {
      EXPECT_TRUE(host_.stored["0007"].lines.empty());
      EXPECT_EQ(host_.stored["0007"].head[101], c.flag);
    }
    EXPECT_TRUE(ui_.questions.empty());
    EXPECT_FALSE(host_.HeadLockedBySelf());
  }
}

TEST_F(FollowUps, TheRemainderQuestionAnsweredYesBooksItOutAndClosesTheSource) {
  host_.SetParam("parestfra", "1");
  ui_.replies = {6};
  ASSERT_EQ(StoreFrom({FakeHost::Item("A1")}), shellcmd::kOk);
  ASSERT_EQ(ui_.questions.size(), 1u);
  EXPECT_EQ(ui_.questions[0], "0007 trotz Restmenge erledigt ?");
  EXPECT_EQ(host_.bookings, 2);  // the document, then the source's remainder as reversal
  EXPECT_EQ(host_.reversals, 0);
  EXPECT_EQ(host_.systemFields["__storno"], "0");
  EXPECT_EQ(host_.stored.count("0007"), 0u);
}

TEST_F(FollowUps, TheRemainderQuestionAnsweredNoKeepsTheSourceOpen) {
  host_.SetParam("parestfra", "1");
  ui_.replies = {7};
  ASSERT_EQ(StoreFrom({FakeHost::Item("A1")}), shellcmd::kOk);
  ASSERT_EQ(ui_.questions.size(), 1u);
  EXPECT_EQ(host_.bookings, 1);
  ASSERT_EQ(host_.stored.count("0007"), 1u);
  // A1 and its text line were taken; A2 stays open. Hook 16 ran in the source's function.
  ASSERT_EQ(host_.stored["0007"].lines.size(), 1u);
  EXPECT_EQ(host_.stored["0007"].lines[0].fields[1], "A2");
  EXPECT_TRUE(host_.deletes.empty());
  EXPECT_EQ(host_.function, 2);
  EXPECT_EQ(host_.systemFields["__job"], "2");
  EXPECT_FALSE(host_.counterLocked);
}

TEST_F(FollowUps, HookSixtySixAnsweringTwoDeletesTheSourceWhateverItsKind) {
  AddSource("0007", {FakeHost::Item("A1"), FakeHost::Item("A2")}, "9");
  host_.hooks[kHookFollowUpCheck] = [] { return 2; };
  ASSERT_EQ(StoreFrom({FakeHost::Item("A1")}), shellcmd::kOk);
  ASSERT_EQ(host_.deletes.size(), 1u);
  EXPECT_EQ(host_.deletes[0], "0007 3");
  EXPECT_NE(std::find(ui_.status.begin(), ui_.status.end(), "Beleg-Nr.: 0007 l\xF6schen"), ui_.status.end());
}

TEST_F(FollowUps, ASourceOfAnotherKindIsLeftAlone) {
  AddSource("0007", {FakeHost::Item("A1"), FakeHost::Item("A2")}, "9");
  ASSERT_EQ(StoreFrom({FakeHost::Item("A1")}), shellcmd::kOk);
  EXPECT_TRUE(host_.deletes.empty());
  EXPECT_EQ(host_.stored["0007"].lines.size(), 2u);
}

// A source that another user holds is never rewritten without its lock.
TEST_F(FollowUps, ALockedSourceIsSkippedWithAMessage) {
  host_.stored["0007"].locked = true;
  ASSERT_EQ(StoreFrom({FakeHost::Item("A1"), FakeHost::Item("A2")}), shellcmd::kOk);
  EXPECT_EQ(host_.stored["0007"].lines.size(), 3u);
  EXPECT_TRUE(host_.deletes.empty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0], "Beleg-Nr.: 0007 ist gesperrt - Teilmengen nicht verbucht");
}

TEST_F(FollowUps, ATextLineChainsToTheNextSource) {
  AddSource("0008", {FakeHost::Item("B1")});
  ASSERT_EQ(StoreFrom({FakeHost::Item("A1"), FakeHost::Item("A2"), FakeHost::Text("aus 0008", "0008"),
                       FakeHost::Item("B1")}),
            shellcmd::kOk);
  EXPECT_EQ(host_.stored.count("0007"), 0u);
  EXPECT_EQ(host_.stored.count("0008"), 0u);
  // The stored document's text line no longer names the source.
  EXPECT_EQ(host_.stored["100"].lines[2].fields[4], "0");
  ASSERT_EQ(host_.deletes.size(), 2u);
  EXPECT_EQ(host_.deletes[1], "0008 2");
}

// A text line that names the next source may come while the source still holds text
// lines: the source closed is still the source, not the next one.
TEST_F(FollowUps, TheSourceClosedIsTheSourceEvenWhenTheNextOneWasNamed) {
  AddSource("0007", {FakeHost::Text("Kopftext"), FakeHost::Item("A1")});
  AddSource("0008", {FakeHost::Item("B1")});
  ASSERT_EQ(StoreFrom({FakeHost::Item("A1"), FakeHost::Text("aus 0008", "0008"), FakeHost::Item("B1")}), shellcmd::kOk);
  const std::vector<std::string> deletes = {"0007 2", "0008 2"};
  EXPECT_EQ(host_.deletes, deletes);
  EXPECT_EQ(host_.stored.count("0007"), 0u);
  EXPECT_EQ(host_.stored.count("0008"), 0u);
}

}  // namespace
