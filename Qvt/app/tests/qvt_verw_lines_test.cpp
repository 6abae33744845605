// The line items of a document, headless: keying, saving, moving, inserting, deleting,
// text lines, paste, the field editing with its check run, the line menu and the
// placeholder search, over a line buffer of ten lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"

namespace {

constexpr int kUp = 103;
constexpr int kDown = 104;
constexpr int kInsert = 105;
constexpr int kRemove = 106;
constexpr int kLineMenu = 192;
constexpr int kSort = 198;
constexpr int kPlaceholders = 147;

class FakeHost : public PosLineHost {
 public:
  int RunHook(int id) override {
    hooks.push_back(id);
    states[id] = state;
    if (scriptState) state = *scriptState;
    if (id == poslines::kHookBeforeDelete && onDelete) onDelete();
    auto it = answers.find(id);
    return it == answers.end() ? -1 : it->second;
  }
  void Beep() override { ++beeps; }
  void Message(int number, const std::string& argument) override { messages.push_back({number, argument}); }
  std::optional<PosLine> LookUpArticle(const std::string& key, int flags) override {
    copyFlags.push_back(flags);
    auto it = articles.find(key);
    if (it == articles.end()) return std::nullopt;
    return it->second;
  }
  bool IsFreeKey(const std::string& key) const override { return key == "FREI"; }
  // The second line file: a line's field 3 is its second key.
  std::optional<std::string> SecondKey(const PosLine& line) override {
    if (!secondFile) return std::nullopt;
    return line.fields.size() > 3 ? line.fields[3] : std::string();
  }
  bool MaintainSecondFile() override {
    ++secondMaintenances;
    return secondMaintenanceStarts;
  }
  std::optional<PosLine> LookUpSecond(const std::string& key, int pass) override {
    secondLookUps.push_back({key, pass});
    auto it = secondLines.find(key);
    if (it == secondLines.end()) return std::nullopt;
    return it->second;
  }
  void StartTakeOver() override { ++takeOvers; }
  bool Plausible(std::size_t field, const PosLine& line) override {
    return !(field == 2 && line.fields.size() > 2 && line.fields[2] == "0");
  }
  void LeaveLines(int command) override { left.push_back(command); }
  std::vector<std::string> StandardTexts(const PosLine&) override { return standardTexts; }
  void PrepareSetList(const PosLine& line) override { setLists.push_back(line.Key()); }
  void PrepareUnchangedLine() override { ++unchanged; }
  void ShareLineState(const PosLineState& shared) override { state = shared; }
  std::optional<PosLineState> ScriptLineState() override { return state; }

  int MessageCount(int number) const {
    int n = 0;
    for (const auto& m : messages) n += m.first == number ? 1 : 0;
    return n;
  }

  std::map<std::string, PosLine> articles;
  std::map<int, int> answers;
  std::vector<int> hooks;
  PosLineState state;                       // as the scripts see it
  std::map<int, PosLineState> states;       // at each hook, its last run
  std::optional<PosLineState> scriptState;  // what a hook writes
  std::vector<std::pair<int, std::string>> messages;
  std::vector<int> left;
  std::function<void()> onDelete;
  std::vector<std::string> standardTexts;
  std::vector<std::string> setLists;
  std::vector<int> copyFlags;  // of each look-up
  bool secondFile = false;
  std::map<std::string, PosLine> secondLines;
  std::vector<std::pair<std::string, int>> secondLookUps;
  int secondMaintenances = 0;
  bool secondMaintenanceStarts = true;
  int unchanged = 0;
  int beeps = 0;
  int takeOvers = 0;
};

PosLine Article(const std::string& text, std::vector<std::string> followUps = {}) {
  PosLine line;
  line.fields = {"", text, "1"};
  line.followUps = std::move(followUps);
  return line;
}

PosLine Text(const std::string& text) {
  PosLine line;
  line.recordType = poslines::kTextLine;
  line.fields = {"t", text};
  return line;
}

class LinesTest : public ::testing::Test {
 protected:
  LinesTest() {
    host.articles["4711"] = Article("Schraube M4", {"verzinkt", "", "DIN 912"});
    host.articles["0815"] = Article("Mutter M4");
  }

  PosLineEditor& Editor() {
    if (!editor) {
      editor = std::make_unique<PosLineEditor>(buffer, host, parameters);
      editor->EnterLineItems();
    }
    return *editor;
  }
  // Keys a line and walks through its fields to the end.
  void KeyAndSave(const std::string& key) {
    Editor().KeyLine(key);
    while (Editor().Mode() == verwmode::kLineField) Editor().OnLineFieldCommand(shellcmd::kEnter);
  }
  void Fill(int n) {
    for (int i = 0; i < n; ++i) buffer.Write(buffer.Count() + 1, Text("Zeile " + std::to_string(i + 1)));
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int n = 1; n <= buffer.Count(); ++n) texts.push_back(buffer.Read(n).Text());
    return texts;
  }

  VectorLineBuffer buffer{10};
  FakeHost host;
  PosLineParameters parameters;
  std::unique_ptr<PosLineEditor> editor;
};

TEST_F(LinesTest, ArticleFreeAndTextLinesAreStoredInOrder) {
  KeyAndSave("4711");
  KeyAndSave("FREI");
  Editor().KeyLine("T");
  ASSERT_EQ(Editor().Mode(), verwmode::kTextLine);
  Editor().SetFieldText("Lieferung frei Haus");
  Editor().OnTextLineCommand(shellcmd::kEnter);
  // "T" keys text lines one after the other until Escape.
  EXPECT_EQ(Editor().Mode(), verwmode::kTextLine);
  Editor().OnTextLineCommand(shellcmd::kEscape);

  ASSERT_EQ(buffer.Count(), 3);
  EXPECT_EQ(buffer.Read(1).Key(), "4711");
  EXPECT_EQ(buffer.Read(1).Text(), "Schraube M4");  // filled from the article
  EXPECT_EQ(buffer.Read(2).Key(), "FREI");
  EXPECT_TRUE(buffer.Read(3).IsText());
  EXPECT_EQ(buffer.Read(3).Text(), "Lieferung frei Haus");
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
  EXPECT_EQ(Editor().CurrentLine(), 4);
  EXPECT_EQ(host.beeps, 0);
}

// A multi-line text: Enter in a text field with flag 0x10 that holds text goes on in the
// next text field of the same line, Shift-Tab goes back; the line is saved with all its
// text fields when Enter leaves the last (or an empty) one.
TEST_F(LinesTest, EnterAndShiftTabMoveThroughTheFieldsOfAMultiLineText) {
  parameters.multiLineText = {true, true, false};
  Editor().KeyLine("T");
  ASSERT_EQ(Editor().Mode(), verwmode::kTextLine);
  ASSERT_EQ(Editor().CurrentField(), 1u);
  Editor().SetFieldText("Lieferung");
  EXPECT_EQ(Editor().OnTextLineCommand(shellcmd::kEnter), 1);
  EXPECT_EQ(Editor().CurrentField(), 2u);
  EXPECT_EQ(Editor().Mode(), verwmode::kTextLine);
  EXPECT_EQ(buffer.Count(), 0) << "a move within the text stores nothing";
  EXPECT_EQ(Editor().View().Snapshot().field, 2u) << "the window places its control at the second text field";
  // Back from the second line, even while it is empty, and on again.
  Editor().OnTextLineCommand(shellcmd::kBackTab);
  EXPECT_EQ(Editor().CurrentField(), 1u);
  EXPECT_EQ(Editor().Edit().Text(), "Lieferung");
  Editor().OnTextLineCommand(shellcmd::kEnter);
  Editor().SetFieldText("frei Haus");
  Editor().OnTextLineCommand(shellcmd::kEnter);
  ASSERT_EQ(Editor().CurrentField(), 3u);
  Editor().SetFieldText("ab Lager Ulm");
  // The last text field ends the text: the line is stored whole, the next text line begins.
  Editor().OnTextLineCommand(shellcmd::kEnter);
  ASSERT_EQ(buffer.Count(), 1);
  EXPECT_EQ(buffer.Read(1).fields, (std::vector<std::string>{"t", "Lieferung", "frei Haus", "ab Lager Ulm"}));
  EXPECT_EQ(Editor().Mode(), verwmode::kTextLine);
  EXPECT_EQ(Editor().CurrentLine(), 2);
  EXPECT_EQ(Editor().CurrentField(), 1u);
  EXPECT_EQ(host.beeps, 0);
}

// Where Enter ends the text and stores the line, and Shift-Tab is the text line's own.
TEST_F(LinesTest, EnterStoresTheTextLineFromAnEmptyFieldOrOneWithoutTheFlag) {
  const struct {
    std::vector<bool> multiLine;
    const char* typed;
  } cases[] = {
      {{true, true}, "   "},        // blank: nothing to go on with
      {{false, true}, "Zahlbar"},   // the field has no flag 0x10
      {{true}, "Zahlbar"},          // no text field after it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    VectorLineBuffer lines(10);
    parameters.multiLineText = c.multiLine;
    PosLineEditor editor(lines, host, parameters);
    editor.EnterLineItems();
    editor.KeyLine("t");
    editor.SetFieldText(c.typed);
    editor.OnTextLineCommand(shellcmd::kEnter);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.Read(1).Text(), c.typed);
    EXPECT_EQ(editor.CurrentLine(), 2);
    EXPECT_EQ(editor.Mode(), verwmode::kLines);
  }
  // Shift-Tab on the first text line is no move: a text line of its own ("t") ends
  // without being stored.
  VectorLineBuffer lines(10);
  parameters.multiLineText = {true, true};
  PosLineEditor editor(lines, host, parameters);
  editor.EnterLineItems();
  editor.KeyLine("t");
  editor.SetFieldText("Zahlbar");
  editor.OnTextLineCommand(shellcmd::kBackTab);
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_EQ(editor.Mode(), verwmode::kLines);
}

TEST_F(LinesTest, KeyDecisions) {
  parameters.hasTextGroup = false;
  Editor().KeyLine("T");  // no text-line group: only a beep
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
  Editor().KeyLine("");
  EXPECT_EQ(host.beeps, 2);
  Editor().KeyLine("l");
  EXPECT_EQ(host.takeOvers, 1);
  EXPECT_EQ(Editor().Mode(), verwmode::kLoadLines);
  EXPECT_EQ(buffer.Count(), 0);
}

TEST_F(LinesTest, UnknownKeyAndRefusedFreeLinesShowTheirMessages) {
  parameters.refuseFree = true;
  Editor().KeyLine("9999");
  Editor().KeyLine("FREI");
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], std::make_pair(poslines::kMessageNotFound, std::string("9999")));
  EXPECT_EQ(host.messages[1].first, poslines::kMessageFreeRefused);
  EXPECT_EQ(buffer.Count(), 0);
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
}

TEST_F(LinesTest, SavingAnArticleAddsItsFollowUpTexts) {
  parameters.textCount = poslines::kFollowUpTexts;
  KeyAndSave("4711");
  KeyAndSave("0815");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Schraube M4", "verzinkt", "DIN 912", "Mutter M4"}));
  EXPECT_EQ(buffer.Read(1).textLines, 2);
  EXPECT_TRUE(buffer.Read(2).IsText());
  EXPECT_EQ(Editor().CurrentLine(), 5);
}

TEST_F(LinesTest, FollowUpTextsStopAtAFullBuffer) {
  parameters.textCount = poslines::kFollowUpTexts;
  Fill(8);
  KeyAndSave("4711");
  EXPECT_EQ(buffer.Count(), 10);
  EXPECT_EQ(buffer.Read(10).Text(), "verzinkt");
  EXPECT_EQ(host.MessageCount(poslines::kMessageBufferFull), 1);
}

TEST_F(LinesTest, Navigation) {
  Fill(3);
  Editor();
  // Down on the new line does nothing.
  EXPECT_EQ(Editor().CurrentLine(), 4);
  Editor().OnLineCommand(kDown);
  EXPECT_EQ(Editor().CurrentLine(), 4);
  // Delete on the new line does nothing.
  Editor().OnLineCommand(kRemove);
  EXPECT_EQ(buffer.Count(), 3);
  // Up to line 1 and beyond stays on line 1.
  for (int i = 0; i < 5; ++i) Editor().OnLineCommand(kUp);
  EXPECT_EQ(Editor().CurrentLine(), 1);
  EXPECT_EQ(Editor().CurrentRow(), 1);
  EXPECT_EQ(Editor().Edit().Text(), "Zeile 1");
  Editor().OnLineCommand(kDown);
  EXPECT_EQ(Editor().Edit().Text(), "Zeile 2");
}

TEST_F(LinesTest, FullBufferRefusesInsertAndKeyOnTheNewLine) {
  Fill(10);
  Editor();
  Editor().OnLineCommand(kUp);
  Editor().OnLineCommand(kInsert);
  EXPECT_EQ(buffer.Count(), 10);
  EXPECT_EQ(Texts()[9], "Zeile 10");
  Editor().OnLineCommand(kDown);  // the new line
  Editor().KeyLine("4711");
  EXPECT_EQ(host.MessageCount(poslines::kMessageBufferFull), 1);
  EXPECT_EQ(buffer.Count(), 10);
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
}

TEST_F(LinesTest, InsertMakesATextLineAtTheCurrentLine) {
  Fill(2);
  Editor().OnLineCommand(kUp);
  Editor().OnLineCommand(kInsert);
  ASSERT_EQ(buffer.Count(), 3);
  EXPECT_TRUE(buffer.Read(2).IsText());
  EXPECT_EQ(buffer.Read(2).Key(), "t");
  EXPECT_EQ(buffer.Read(3).Text(), "Zeile 2");
}

TEST_F(LinesTest, HookBeforeDeleteCannotStopItAndItsDeletesLeaveNoStaleLine) {
  Fill(3);
  host.answers[poslines::kHookBeforeDelete] = 0;
  Editor().OnLineCommand(kUp);  // line 3
  Editor().OnLineCommand(kRemove);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Zeile 1", "Zeile 2"}));
  // A hook that deletes lines itself: the current line is checked again afterwards.
  host.onDelete = [&] { buffer.Delete(1), buffer.Delete(1); };
  Editor().OnLineCommand(kUp);
  Editor().OnLineCommand(kRemove);
  EXPECT_EQ(buffer.Count(), 0);
  EXPECT_EQ(Editor().CurrentLine(), 1);
  EXPECT_EQ(Editor().Edit(), PosLine{});
}

TEST(PosLinePage, PrintedPageOfALine) {
  EXPECT_EQ(PosLineEditor::PageOfLine(25, 20, 30), 2);
  EXPECT_EQ(PosLineEditor::PageOfLine(51, 20, 30), 3);
  EXPECT_EQ(PosLineEditor::PageOfLine(20, 20, 30), 1);
  EXPECT_EQ(PosLineEditor::PageOfLine(25, 20, 0), 2);
  EXPECT_EQ(PosLineEditor::PageOfLine(25, 0, 30), std::nullopt);
}

TEST_F(LinesTest, PageVariableIsLeftWithoutFirstPageLines) {
  Fill(3);
  Editor().SetPageVariable(7);
  Editor().OnLineCommand(kUp);
  EXPECT_EQ(Editor().Variables().page, 7);
  EXPECT_EQ(Editor().Variables().line, 3);
  EXPECT_EQ(Editor().Variables().count, 3);
  EXPECT_EQ(Editor().Variables().maxLines, 10);
}

TEST_F(LinesTest, PasteInsertsWhatFitsAndCleansTheLines) {
  parameters.textLength = 8;
  Fill(7);
  EXPECT_FALSE(Editor().PasteLines("eine Zeile"));  // the focus control's
  EXPECT_EQ(buffer.Count(), 7);
  EXPECT_TRUE(Editor().PasteLines("A\x01\tB\r\nzweite Zeile lang\r\nC\r\nD\r\nE"));
  EXPECT_EQ(buffer.Count(), 10);
  EXPECT_EQ(buffer.Read(8).Text(), "A\tB");
  EXPECT_EQ(buffer.Read(9).Text(), "zweite Z");
  EXPECT_EQ(buffer.Read(10).Text(), "C");
  EXPECT_EQ(host.MessageCount(poslines::kMessageBufferFull), 1);
}

TEST_F(LinesTest, HugePasteStopsAtTheBuffersRoom) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "x\r\n";
  EXPECT_TRUE(Editor().PasteLines(text));
  EXPECT_EQ(buffer.Count(), 10);
  EXPECT_EQ(host.MessageCount(poslines::kMessageBufferFull), 1);
}

TEST_F(LinesTest, BackTabOnTheFirstFieldLeavesTheLineLikeEscape) {
  Editor().KeyLine("4711");
  ASSERT_EQ(Editor().Mode(), verwmode::kLineField);
  Editor().OnLineFieldCommand(shellcmd::kBackTab);
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
  EXPECT_EQ(buffer.Count(), 0);
}

// OK (F10) in a field of the line takes the rest of it as it stands: the line is saved
// and the new line is current, where a second OK leaves the lines. A following field
// that fails its check is where OK stops.
TEST_F(LinesTest, OkInALineFieldTakesTheRestOfTheLineUpToAFailingField) {
  parameters.lineFields = 5;
  PosLine zero = Article("Nullteil");
  zero.fields[2] = "0";
  host.articles["0000"] = zero;
  Editor().KeyLine("4711");
  Editor().OnLineFieldCommand(shellcmd::kOk);
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
  EXPECT_EQ(buffer.Count(), 1);
  EXPECT_EQ(Editor().CurrentLine(), 2);

  Editor().KeyLine("0000");
  ASSERT_EQ(Editor().CurrentField(), 1u);
  Editor().OnLineFieldCommand(shellcmd::kOk);
  EXPECT_EQ(Editor().Mode(), verwmode::kLineField);
  EXPECT_EQ(Editor().CurrentField(), 2u);
  EXPECT_EQ(buffer.Count(), 1);
  Editor().SetFieldText("2");
  Editor().OnLineFieldCommand(shellcmd::kOk);
  EXPECT_EQ(buffer.Count(), 2);
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);

  Editor().OnLineCommand(shellcmd::kOk);
  EXPECT_EQ(host.left, (std::vector<int>{shellcmd::kOk}));
}

TEST_F(LinesTest, HookCheckPositionSendsTheFocusBackWithoutSaving) {
  parameters.lineFields = 6;
  host.answers[poslines::kHookCheckPosition] = 3;
  Editor().KeyLine("4711");
  for (int i = 0; i < 5; ++i) Editor().OnLineFieldCommand(shellcmd::kEnter);
  EXPECT_EQ(Editor().Mode(), verwmode::kLineField);
  EXPECT_EQ(Editor().CurrentField(), 4u);
  EXPECT_EQ(std::count(host.hooks.begin(), host.hooks.end(), poslines::kHookLineSaved), 0);
  EXPECT_EQ(buffer.Count(), 0);
}

TEST_F(LinesTest, CheckRunVisitsEveryLineAndStopsAtAFailedPlausibility) {
  parameters.checkLines = true;
  KeyAndSave("4711");
  KeyAndSave("0815");
  buffer.Insert(2, Text("Zwischentext"));
  // A key typed in copies all of the article; the run looks the line up again copying
  // only the fields flagged for it, so that the line's changed fields stay.
  EXPECT_EQ(host.copyFlags, (std::vector<int>{poslines::kCopyKeyed, poslines::kCopyKeyed}));
  Editor().OnLineCommand(shellcmd::kOk);
  EXPECT_EQ(Editor().LineLoopCount(), 1);
  EXPECT_EQ(Editor().CurrentLine(), 1);
  EXPECT_EQ(host.copyFlags.back(), poslines::kCopyRechecked);
  Editor().OnLineFieldCommand(shellcmd::kEnter);
  Editor().OnLineFieldCommand(shellcmd::kEnter);
  EXPECT_EQ(Editor().CurrentLine(), 3);  // the text line is passed
  Editor().SetFieldText("Mutter");
  Editor().OnLineFieldCommand(shellcmd::kEnter);
  // A failed plausibility keeps the field.
  Editor().SetFieldText("0");
  Editor().OnLineFieldCommand(shellcmd::kEnter);
  EXPECT_EQ(host.MessageCount(poslines::kMessagePlausibility), 1);
  EXPECT_EQ(Editor().CurrentLine(), 3);
  EXPECT_EQ(Editor().CurrentField(), 2u);
  EXPECT_TRUE(host.left.empty());
  Editor().SetFieldText("5");
  Editor().OnLineFieldCommand(shellcmd::kEnter);
  EXPECT_EQ(host.left, (std::vector<int>{shellcmd::kOk}));
  EXPECT_EQ(Editor().LineLoopCount(), 0);
  EXPECT_EQ(buffer.Read(3).fields[2], "5");
}

// A line without line key is keyed by its second key in the second line file; with both
// keys empty its record is chosen in that file's maintenance.
TEST_F(LinesTest, ALineWithoutLineKeyIsKeyedByItsSecondKey) {
  host.secondFile = true;
  host.secondLines["K100"] = PosLine{poslines::kArticleLine, {"", "Vertrieb", "", "K100"}, {}, 0};
  Editor().KeyLine("");
  EXPECT_EQ(host.secondMaintenances, 1);
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
  EXPECT_EQ(host.beeps, 0);

  // The chosen record is in the line: its key is looked up as a key typed in.
  Editor().SetEditLine(PosLine{poslines::kArticleLine, {"", "", "", "K100"}, {}, 0});
  Editor().OnLineCommand(shellcmd::kEnter);
  EXPECT_EQ(host.secondLookUps, (std::vector<std::pair<std::string, int>>{{"K100", poslines::kCopyKeyed}}));
  ASSERT_EQ(Editor().Mode(), verwmode::kLineField);
  EXPECT_EQ(Editor().PosEditType(), 2);
  EXPECT_EQ(Editor().Edit().Text(), "Vertrieb");
  while (Editor().Mode() == verwmode::kLineField) Editor().OnLineFieldCommand(shellcmd::kEnter);
  ASSERT_EQ(buffer.Count(), 1);
  EXPECT_EQ(buffer.Read(1).Key(), "");
  EXPECT_EQ(buffer.Read(1).fields.at(3), "K100");
  EXPECT_TRUE(host.copyFlags.empty());  // never looked up as an article

  // A second key the file does not have: message 23 with it, the line stays unkeyed.
  Editor().SetEditLine(PosLine{poslines::kArticleLine, {"", "", "", "K999"}, {}, 0});
  Editor().OnLineCommand(shellcmd::kEnter);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back(), (std::pair<int, std::string>{poslines::kMessageNotFound, "K999"}));
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
  EXPECT_EQ(buffer.Count(), 1);

  // The check run looks the line up again in the second line file.
  Editor().OnLineCommand(shellcmd::kEscape);
  host.secondLookUps.clear();
  parameters.checkLines = true;
  editor.reset();
  Editor().OnLineCommand(shellcmd::kOk);
  EXPECT_EQ(host.secondLookUps, (std::vector<std::pair<std::string, int>>{{"K100", poslines::kCopyRechecked}}));
  EXPECT_EQ(Editor().LineLoopCount(), 1);

  // A maintenance that cannot start beeps; without a second line file an empty key only
  // beeps.
  parameters.checkLines = false;
  editor.reset();
  host.secondMaintenanceStarts = false;
  Editor().KeyLine("");
  EXPECT_EQ(host.secondMaintenances, 2);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
  host.secondFile = false;
  Editor().KeyLine("");
  EXPECT_EQ(host.beeps, 2);
  EXPECT_EQ(host.secondMaintenances, 2);
}

TEST_F(LinesTest, PlaceholderSearch) {
  Fill(3);
  buffer.Write(2, Text("Preis #"));
  Editor().OnLineCommand(kLineMenu);
  Editor().OnLineMenuCommand(kPlaceholders);
  EXPECT_EQ(Editor().Mode(), verwmode::kPlaceholders);
  EXPECT_EQ(Editor().CurrentLine(), 2);
  EXPECT_EQ(Editor().PlaceholderPosition(), 6);
  Editor().OnPlaceholderCommand(shellcmd::kEnter);  // no further "#": the new line
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
  EXPECT_EQ(Editor().CurrentLine(), 4);
}

TEST_F(LinesTest, SortWithoutSortFieldsOnlyClosesTheMenu) {
  Fill(3);
  Editor().OnLineCommand(kUp);
  Editor().OnLineCommand(kLineMenu);
  ASSERT_EQ(Editor().Mode(), verwmode::kLineMenu);
  Editor().OnLineMenuCommand(kSort);
  EXPECT_EQ(Editor().Mode(), verwmode::kLines);
  EXPECT_EQ(std::count(host.hooks.begin(), host.hooks.end(), poslines::kHookSort), 0);
  parameters.sortFields = "artikel";
  editor.reset();
  Editor().OnLineCommand(kLineMenu);
  Editor().OnLineMenuCommand(kSort);
  EXPECT_EQ(std::count(host.hooks.begin(), host.hooks.end(), poslines::kHookSort), 1);
  EXPECT_EQ(Editor().CurrentLine(), 4);
}

TEST_F(LinesTest, SnapshotShowsTwelveRowsEmptyBeyondTheLines) {
  Fill(3);
  Editor().OnLineCommand(kUp);
  PosLineSnapshot snapshot = Editor().View().Snapshot();
  ASSERT_EQ(snapshot.rows.size(), 12u);
  EXPECT_EQ(snapshot.firstLine, 1);
  EXPECT_EQ(snapshot.currentRow, 3);
  EXPECT_EQ(snapshot.rows[0]->Text(), "Zeile 1");
  EXPECT_FALSE(snapshot.rows[3].has_value());
}

TEST_F(LinesTest, GoToLineRefusesANumberBeyondTheBuffer) {
  Fill(3);
  EXPECT_FALSE(Editor().GoToLine(9));
  EXPECT_EQ(Editor().CurrentLine(), 4);
  EXPECT_TRUE(Editor().GoToLine(2));
  EXPECT_EQ(Editor().Edit().Text(), "Zeile 2");
}

// The hooks of keying and saving a line, in order: 6 on a new key, 35 with "paposcount",
// 26 before each field, 27, 28 and 29 after it, 5 and 45 at the end, 36 with
// "paposcount" and 50 with "pasetload" when the line is written.
TEST_F(LinesTest, HooksOfKeyingAndSavingALineRunInOrder) {
  parameters.posCount = true;
  parameters.setLoad = true;
  KeyAndSave("4711");
  EXPECT_EQ(host.hooks, (std::vector<int>{6, 35, 26, 27, 28, 29, 26, 27, 28, 29, 5, 45, 36, 50}));
  EXPECT_EQ(host.setLists, std::vector<std::string>{"4711"});
  // The same key again on that line: hook 49 with "panabere" 1, not hook 6.
  parameters.nabere = 1;
  editor.reset();
  host.hooks.clear();
  Editor().OnLineCommand(kUp);
  Editor().KeyLine("4711");
  EXPECT_EQ(host.unchanged, 1);
  ASSERT_GE(host.hooks.size(), 2u);
  EXPECT_EQ(host.hooks[0], poslines::kHookLineUnchanged);
  EXPECT_EQ(std::count(host.hooks.begin(), host.hooks.end(), poslines::kHookEnterPosition), 0);
}

TEST_F(LinesTest, StandardTextsFollowAnArticleLineWithPantextanz2) {
  parameters.textCount = poslines::kStandardTexts;
  host.standardTexts = {"Lieferung ab Lager", "", "Preise netto"};
  KeyAndSave("0815");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Mutter M4", "Lieferung ab Lager", "Preise netto"}));
  EXPECT_TRUE(buffer.Read(2).IsText());
  EXPECT_EQ(buffer.Read(1).textLines, 2);
  EXPECT_EQ(Editor().CurrentLine(), 4);
  // A free line gets none.
  KeyAndSave("FREI");
  EXPECT_EQ(buffer.Count(), 4);
}

// Standard texts that find no room are counted in PosEditInsert, which hook 50 sees; a
// hook's PosEditInsert counts on.
TEST_F(LinesTest, PosEditInsertCountsTheStandardTextsWithoutRoom) {
  parameters.textCount = poslines::kStandardTexts;
  parameters.setLoad = true;
  host.standardTexts = {"Lieferung ab Lager", "", "Preise netto", "Zahlbar sofort"};
  Fill(8);
  KeyAndSave("0815");
  EXPECT_EQ(buffer.Count(), 10);
  EXPECT_EQ(host.MessageCount(poslines::kMessageBufferFull), 1);
  EXPECT_EQ(host.states[poslines::kHookSetList], (PosLineState{11, 2, 1}));
  EXPECT_EQ(Editor().PosEditInsert(), 0);  // the line is finished

  // A hook that sets PosEditInsert: the next delete counts down from there.
  Editor().GoToLine(1);
  host.scriptState = PosLineState{1, 5, 1};
  Editor().DeletePosLine();
  host.scriptState.reset();
  Editor().DeletePosLine();
  EXPECT_EQ(host.states[poslines::kHookBeforeDelete], (PosLineState{1, 4, 1}));
  EXPECT_EQ(host.state, (PosLineState{1, 4, 1}));
}

// A click on another field of the line being keyed: the field left is checked first.
TEST_F(LinesTest, GoingToAnotherFieldChecksTheFieldLeft) {
  Editor().KeyLine("4711");
  ASSERT_EQ(Editor().CurrentField(), 1u);
  Editor().GoToField(2);
  EXPECT_EQ(Editor().CurrentField(), 2u);
  Editor().SetFieldText("0");  // the quantity 0 fails its check
  Editor().GoToField(1);
  EXPECT_EQ(Editor().CurrentField(), 2u);
  EXPECT_EQ(host.MessageCount(poslines::kMessagePlausibility), 1);
  Editor().SetFieldText("5");
  for (std::size_t refused : {std::size_t{0}, std::size_t{3}}) {
    Editor().GoToField(refused);
    EXPECT_EQ(Editor().CurrentField(), 2u) << refused;
  }
  Editor().GoToField(1);
  EXPECT_EQ(Editor().CurrentField(), 1u);
  EXPECT_EQ(Editor().Mode(), verwmode::kLineField);
}

// The check run with "paposcount": hook 35 answering above 0 numbers the line again,
// hook 36 follows and the line is written before its fields are edited.
TEST_F(LinesTest, CheckRunNumbersTheLinesAgainWithPaposcount) {
  parameters.checkLines = true;
  parameters.posCount = true;
  KeyAndSave("4711");
  host.hooks.clear();
  host.answers[poslines::kHookPosNumberBuild] = 1;
  Editor().OnLineCommand(shellcmd::kOk);
  ASSERT_EQ(Editor().LineLoopCount(), 1);
  ASSERT_GE(host.hooks.size(), 3u);
  EXPECT_EQ(std::vector<int>(host.hooks.begin(), host.hooks.begin() + 3),
            (std::vector<int>{poslines::kHookPosNumberBuild, poslines::kHookPosNumberSave, poslines::kHookPreEditField}));
}

}  // namespace
