// Document printing with a recording form: the print and spool counts of the parameters
// and the identity-22 override, printing once, mail and fax forms, the follow-up
// function, the text lines per item, the page fit, and the form names.
#include <gtest/gtest.h>

#include <algorithm>

#include "Qvt/app/documents/document_print.h"
#include "Qvt/app/documents/tests/fake_document_host.h"

namespace {

using doctest::FakeHost;
using doctest::RecordingUi;
using namespace qvtdocs;

// Each test starts with the parameters of function 1 naming form RECH and with one item line, and
// changes only what it checks. printer_ is built from host_ and ui_, so it has to stay declared
// after both: members are initialised in declaration order.
class DocumentPrint : public ::testing::Test {
 protected:
  DocumentPrint() {
    host_.SetParam("paform", "RECH");
    host_.SetParam("paname", "RECHNUNG");
    host_.lines = {FakeHost::Item("A1")};
  }
  // rfind with start position 0 can match only at the beginning, so this counts the recorded calls
  // that start with the prefix, whatever follows it.
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(host_.forms.calls.begin(), host_.forms.calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
  // Keeps the output and page-fit calls in the order they were made, so that a test can compare
  // the whole sequence without the other recorded calls.
  std::vector<std::string> Outputs() const {
    std::vector<std::string> out;
    for (const std::string& c : host_.forms.calls)
      if (c.rfind("out ", 0) == 0 || c.rfind("fit ", 0) == 0) out.push_back(c);
    return out;
  }
  FakeHost host_;
  RecordingUi ui_;
  DocumentPrinter printer_{host_, ui_};
};

// Without the field, or with "0" in it, the parameters decide: "0" with 2 and 0 gives two prints
// and no copy. Another value overrides both: "4" over padruck 3 and paspool 0 expects 3 prints and
// 2 copies, thus 5 finish calls, 2 of them spooled. "1" still prints once although padruck is 0.
TEST_F(DocumentPrint, CountsComeFromTheParametersAndTheIdentity22Field) {
  struct Case {
    const char* requested;  // identity 22, "" when the set has no such field
    const char* prints;     // padruck
    const char* copies;     // paspool
    int expectedPrints;
    int expectedCopies;
  };
  const Case cases[] = {
      {"", "1", "2", 1, 2}, {"0", "2", "0", 2, 0}, {"3", "1", "1", 2, 1}, {"4", "3", "0", 3, 2}, {"1", "0", "0", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.requested) + "/" + c.prints + "/" + c.copies);
    // The recorder accumulates, so without this reset the counts of the earlier rows would be
    // added to this one.
    host_.forms = {};
    host_.identities.clear();
    // Tests the first character, not the number: the row with "0" does get the field, only ""
    // leaves it out.
    if (*c.requested != 0) {
      host_.identities.insert(kIdentPrintCount);
      host_.SetIdentity(kIdentPrintCount, c.requested);
    }
    host_.SetParam("padruck", c.prints);
    host_.SetParam("paspool", c.copies);
    EXPECT_EQ(printer_.PrintBeleg(1, 1, false, false, false), 0);
    EXPECT_EQ(Count("finish"), c.expectedPrints + c.expectedCopies);
    EXPECT_EQ(Count("spool QVT1bp00 1"), c.expectedCopies);
  }
  EXPECT_EQ(host_.systemFields["__printcount"], "1");
}

// With pasperren set, the first run leaves "1" in the field. The second then returns 1 and creates
// no form, so the number of forms stays at one.
TEST_F(DocumentPrint, PrintingOnceRefusesTheSecondPrintInTheFunction) {
  host_.SetParam("padruck", "1");
  host_.SetParam("pasperren", "1");
  host_.identities = {kIdentPrintedIn};
  EXPECT_EQ(printer_.PrintBeleg(1, 1, false, false, false), 0);
  EXPECT_EQ(host_.Identity(kIdentPrintedIn), "1");
  EXPECT_EQ(printer_.PrintBeleg(1, 1, false, false, false), 1);
  EXPECT_EQ(host_.forms.made.size(), 1u);
}

// Both special forms are set throughout, so the field's value alone picks between them. Only the
// first of the two prints uses the special form, the second goes back to paform.
TEST_F(DocumentPrint, OutputKindsChooseTheMailAndFaxForms) {
  host_.SetParam("padruck", "2");
  host_.SetParam("pamailform", "mail");
  host_.SetParam("pafaxform", "FAX");
  host_.identities = {kIdentOutputKind};
  host_.SetIdentity(kIdentOutputKind, "5");
  EXPECT_EQ(printer_.PrintBeleg(1, 1, false, false, false), 0);
  ASSERT_EQ(host_.forms.made.size(), 2u);
  EXPECT_EQ(host_.forms.made[0].path, "/forms/MAIL.FR");
  EXPECT_EQ(host_.forms.made[1].path, "/forms/RECH.FR");
  EXPECT_EQ(host_.Identity(kIdentOutputKind), "7");

  host_.forms = {};
  // The run before left "7" in the field, so it has to be set again.
  host_.SetIdentity(kIdentOutputKind, "1");
  EXPECT_EQ(printer_.PrintBeleg(1, 1, false, false, false), 0);
  EXPECT_EQ(host_.forms.made[0].path, "/forms/FAX.FR");
  EXPECT_EQ(host_.Identity(kIdentOutputKind), "3");
}

// Functions 1 and 2 name each other as follow-up, which would go round endlessly if the printer
// followed each link. Two forms are expected, the second with the paform of function 2, and
// function 1 is current again afterwards.
TEST_F(DocumentPrint, TheFollowUpFunctionPrintsAndTheFunctionIsRestored) {
  host_.SetParam("padruck", "1");
  host_.SetParam("pafolgeform", "2");
  host_.SetParam("padruck", "1", 2);
  host_.SetParam("paform", "LIEF", 2);
  host_.SetParam("pafolgeform", "1", 2);  // back again: printed once only
  EXPECT_EQ(printer_.PrintBeleg(1, 1, false, false, false), 0);
  ASSERT_EQ(host_.forms.made.size(), 2u);
  EXPECT_EQ(host_.forms.made[1].path, "/forms/LIEF.FR");
  EXPECT_EQ(host_.function, 1);
  EXPECT_EQ(host_.systemFields["__job"], "1");

  // Identity 45 holding 0 forbids the follow-up output; a function without parameters
  // warns and stops.
  host_.forms = {};
  host_.identities = {kIdentFollowUpPrint};
  host_.SetIdentity(kIdentFollowUpPrint, "0");
  EXPECT_EQ(printer_.PrintBeleg(1, 1, false, false, false), 0);
  EXPECT_EQ(host_.forms.made.size(), 1u);
  // The ban has to go first, otherwise the printer would not get as far as looking up function 5.
  // The missing function costs only the follow-up: the document itself is printed and the result
  // stays 0.
  host_.identities.clear();
  host_.SetParam("pafolgeform", "5");
  host_.forms = {};
  EXPECT_EQ(printer_.PrintBeleg(1, 1, false, false, false), 0);
  EXPECT_EQ(host_.forms.made.size(), 1u);
  ASSERT_EQ(ui_.warnings.size(), 1u);
  EXPECT_EQ(ui_.warnings[0], "pa_read: Belegfunktion 5 nicht angelegt");
  EXPECT_EQ(host_.function, 1);
}

TEST_F(DocumentPrint, TextLimitPrintsAtMostThatManyTextLinesPerItem) {
  host_.SetParam("patextlimit", "2");
  // The second argument of Item matches the number of text lines that follow it. With the limit of
  // 2, item A asks for room for 3 lines, itself and two texts, and T3 is skipped.
  host_.lines = {FakeHost::Item("A", 3), FakeHost::Text("T1"), FakeHost::Text("T2"), FakeHost::Text("T3"),
                 FakeHost::Item("B")};
  EXPECT_EQ(printer_.PrintForm(1, 5, false, false, false), 0);
  const std::vector<std::string> expected = {"fit 3",    "out 1:A", "out 2:T1", "out 2:T2",
                                             "out 4:A", "fit 1",   "out 1:B",  "out 4:B"};
  EXPECT_EQ(Outputs(), expected);
  // Outputs() drops the hook entry, so its place before all other recorded calls is checked
  // separately.
  EXPECT_EQ(host_.forms.calls.front(), "hook71");
}

TEST_F(DocumentPrint, AnItemThatDoesNotFitStartsANewPage) {
  host_.forms.pageRoom = 2;
  host_.SetParam("patextum", "0");
  host_.lines = {FakeHost::Item("A", 1), FakeHost::Text("T1"), FakeHost::Item("B", 1), FakeHost::Text("T2")};
  EXPECT_EQ(printer_.PrintForm(1, 4, false, false, false), 0);
  // A and T1 use up the room of 2, so the second fit fails and groups 11 and 12 come out before B.
  // B is then printed without another fit call.
  const std::vector<std::string> expected = {"fit 2",  "out 1:A",  "out 2:T1", "out 4:A",  "fit 2",
                                             "out 11:B", "out 12:B", "out 1:B",  "out 2:T2", "out 4:B"};
  EXPECT_EQ(Outputs(), expected);
  host_.SetParam("patextum", "1");  // no page-fit test
  host_.forms = {};
  // No room at all would make a fit test fail, so this shows that the test is left out, not merely
  // passed.
  host_.forms.pageRoom = 0;
  EXPECT_EQ(printer_.PrintForm(1, 4, false, false, false), 0);
  EXPECT_EQ(Count("fit"), 0);
}

TEST_F(DocumentPrint, ADocumentWithoutLinesOutputsTheTextGroupOnce) {
  host_.lines.clear();
  host_.SetParam("padruck", "1");
  EXPECT_EQ(printer_.PrintBeleg(1, 0, false, false, false), 0);
  const std::vector<std::string> expected = {"out 2:"};
  EXPECT_EQ(Outputs(), expected);
}

// Variant B turns RECH_A into RECH_B only once that file exists; until then the form from paform
// is used. A name with its own extension keeps it, in upper case, and gets no .FR added.
TEST_F(DocumentPrint, FindFormChoosesTheVariantWhenItsFileExists) {
  host_.SetParam("paform", "RECH_A");
  host_.identities = {kIdentFormVariant};
  host_.SetIdentity(kIdentFormVariant, "B");
  EXPECT_NE(printer_.FindForm(false, "", false), nullptr);
  host_.formFiles.insert("/forms/RECH_B.FR");
  EXPECT_NE(printer_.FindForm(false, "", false), nullptr);
  ASSERT_EQ(host_.forms.made.size(), 2u);
  EXPECT_EQ(host_.forms.made[0].path, "/forms/RECH_A.FR");
  EXPECT_EQ(host_.forms.made[1].path, "/forms/RECH_B.FR");
  EXPECT_EQ(host_.forms.made[1].parameters, "RECHNUNG");
  EXPECT_EQ(printer_.FormPathFor("rech.fr2"), "/forms/RECH.FR2");
}

// Form names come from parameters and scripts: none may leave the form folder.
TEST_F(DocumentPrint, FormNamesThatAreNoPlainNamesAreRefused) {
  const char* names[] = {"", "..\\..\\etc\\passwd", "C:RECH", "sub/RECH", "../RECH"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ui_.messages.clear();
    // The hook hands its form name back through TempString. The name is captured by value because
    // the hook is stored outside the loop variable's scope.
    host_.hooks[kHookFormName] = [&, name] {
      host_.scriptVariables["TempString"] = name;
      return 1;
    };
    EXPECT_EQ(printer_.PrintForm(1, 1, false, false, false), 1);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], kTextNoForm);
  }
  EXPECT_TRUE(host_.forms.made.empty());
  // The hook finds the name from paform already in TempString and may replace it. The path below
  // proves that the hook ran, and with it the check inside.
  host_.hooks[kHookFormName] = [&] {
    EXPECT_EQ(host_.scriptVariables["TempString"], "RECH");
    host_.scriptVariables["TempString"] = "Anders";
    return 1;
  };
  EXPECT_EQ(printer_.PrintForm(1, 1, false, false, false), 0);
  ASSERT_EQ(host_.forms.made.size(), 1u);
  EXPECT_EQ(host_.forms.made[0].path, "/forms/ANDERS.FR");
}

}  // namespace
