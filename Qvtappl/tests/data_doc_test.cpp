// The document base: hooks bound from a compiled script and run by id, the designer's
// hook source with its generated declarations, stored documents round-tripping in both
// modes (a text-mode load has no image), damaged counts refused, the call-back codes and
// GetApplication over an installed source.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/tests/doc_fixture.h"
#include "Qvtappl/tests/script_image.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/qvterror.h"
#include "dvcommon/host_codes.h"

namespace {

using appltest::Ansi;
using appltest::Bytes;

// The functions carry the prefix ab@ because hook names are built from the document's short name
// and the event name. The two return values differ, so a hook bound to the wrong id shows up in
// the result.
constexpr char kHookBodies[] =
    "INT ab@AfterLoad() { RETURN 42; }\r\n"
    "INT ab@BeforeSave()\r\n"
    "{ INT I; I = 6; RETURN I + 1; }\r\n";

// A document of the definition kind with short name ab, the hooks above registered from
// the edited source and compiled from the text the designer generates.
void MakeHookDocument(QVTDataDoc& doc) {
  // The short name comes first, since the declarations generated below and the registered function
  // names start with it. It is stored as "ab".
  doc.SetShortName("AB");
  doc.Hooks().SetEventTable(DefinitionEventTable());
  // This takes the way of an edited source: the generated declarations go in together with the
  // bodies, are dropped again, and the two events named in the bodies are registered as hooks.
  doc.Hooks().ProcessHookString(doc.Hooks().PrepareHookString() + kHookBodies);
  // PrepareHookString is asked a second time because the stored source no longer holds the
  // declarations; the compiler gets them freshly generated in front of the bodies.
  doc.Compilation().SetImage(appltest::CompileScript(doc.Hooks().PrepareHookString()));
  // Setting an image does not replace this flag: Initialize refuses a document whose flag is clear
  // even when it has an image.
  doc.Compilation().SetCompiled(true);
  doc.SetTitle("Artikel");
}

// Returns the text of a QVTError so that a test can compare it, or a fixed marker when the action
// ends normally. Another exception type is not caught here and fails the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const QVTError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(DataDocHooksTest, InitializeBindsCompiledHooksAndRunHookAnswersTheirValues) {
  QVTDataDoc doc;
  MakeHookDocument(doc);
  ASSERT_EQ(doc.Hooks().GetHooks().size(), 2u);
  // Registering a hook and setting an image do not make it runnable; the function is looked up in
  // Initialize, and until then the answer is -1.
  EXPECT_EQ(doc.RunHook(DurvoHook::kAfterLoad), -1);  // not bound yet

  doc.Initialize(nullptr, "ab");
  ASSERT_NE(doc.GetMac(), nullptr);
  EXPECT_TRUE(doc.HookExists(DurvoHook::kAfterLoad));
  EXPECT_EQ(doc.RunHook(DurvoHook::kAfterLoad), 42);
  EXPECT_EQ(doc.RunHook(DurvoHook::kBeforeSave), 7);
  // kBeforeDelete is an event for which this document registered no hook; 0, 72, -1 and 1000 lie
  // outside the ids 1 to 71 that have names. Both kinds must answer -1 and not reach into the
  // table of bound hooks.
  for (int id : {int{DurvoHook::kBeforeDelete}, 0, 72, -1, 1000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(doc.RunHook(id), -1);
    EXPECT_FALSE(doc.HookExists(id));
  }

  // Clearing drops the loaded program and the short name, so the hooks stay registered but answer
  // -1 until the document is bound again.
  doc.ClearDocument();
  EXPECT_EQ(doc.GetMac(), nullptr);
  EXPECT_EQ(doc.RunHook(DurvoHook::kAfterLoad), -1);
  EXPECT_EQ(doc.Hooks().GetHooks().size(), 2u);  // hooks, title and texts stay
  EXPECT_EQ(doc.GetTitle(), "Artikel");
  EXPECT_EQ(doc.GetShortName(), "");
  EXPECT_EQ(doc.Properties().GetReserved(), 100);
}

TEST(DataDocHooksTest, ARegisteredHookWithoutFunctionBindsNothing) {
  QVTDataDoc doc;
  doc.SetShortName("ab");
  // The image below has no function of this name, so the hook is registered but finds nothing to
  // bind.
  doc.Hooks().AddHook(DurvoHook(DurvoHook::kAfterOpen, "ab@AfterOpen"));
  doc.Hooks().AddHook(DurvoHook(500, "ab@AfterLoad"));  // an id without slot is left out
  // ab@AfterLoad does exist in the image, yet kAfterLoad stays unbound: binding goes by the
  // registered id, and the function was registered under 500.
  doc.Compilation().SetImage(appltest::CompileScript("INT ab@AfterLoad() { RETURN 1; }"));
  doc.Compilation().SetCompiled(true);
  doc.Initialize(nullptr, "ab");
  EXPECT_EQ(doc.RunHook(DurvoHook::kAfterOpen), -1);
  EXPECT_EQ(doc.RunHook(DurvoHook::kAfterLoad), -1);
}

TEST(DataDocHooksTest, AnUncompiledDocumentIsRefusedAfterBinding) {
  struct Case {
    const char* title;
    const char* expected;
  };
  // The message names the title and falls back to the short name when the title is empty.
  const Case cases[] = {{"", "ab ist ungültig !"}, {"Artikel", "Artikel ist ungültig !"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    QVTDataDoc doc;
    MakeHookDocument(doc);
    doc.SetTitle(c.title);
    doc.Compilation().SetCompiled(false);
    EXPECT_EQ(ErrorOf([&] { doc.Initialize(nullptr, "ab"); }), Ansi(c.expected));
    // The hook is bound although Initialize threw, which fixes the order inside it: first the
    // binding, then the check of the compiled flag. A caller that catches the error holds a
    // document with bound hooks.
    EXPECT_TRUE(doc.HookExists(DurvoHook::kAfterLoad));
  }
}

TEST(DataDocHooksTest, DeclarationsAreGeneratedAndDroppedAgain) {
  static const DocEvent kAfterLoadOnly[] = {{"@AfterLoad", 1}};
  static const DocEvent kDuplicates[] = {{"@OnDuplicate", 69}, {"@OnDuplicateAuto", 70}};
  struct Case {
    const char* name;
    std::span<const DocEvent> events;
    const char* edited;
    const char* stored;
    std::vector<std::int32_t> hooks;
  };
  // In the third case ab@OnDuplicate is found inside ab@OnDuplicateAuto, so the one line registers
  // both 69 and 70. In the last case the line is the declaration of event 70 and is dropped
  // without registering it, but the search for event 69 still finds its shorter name there, which
  // leaves hook 69 with an empty source.
  const Case cases[] = {
      {"declaration dropped, source gets its line end", kAfterLoadOnly,
       "FUNCTION INT ab@AfterLoad();\r\nINT X;", "INT X;\r\n", {}},
      {"a line naming the event registers it", kAfterLoadOnly,
       "FUNCTION INT ab@AfterLoad();\r\nINT ab@AfterLoad() { RETURN 1; }\n",
       "INT ab@AfterLoad() { RETURN 1; }\r\n", {1}},
      {"substring match registers the shorter name too", kDuplicates,
       "// calls ab@OnDuplicateAuto\r\n", "// calls ab@OnDuplicateAuto\r\n", {69, 70}},
      {"a declaration of another event is only a mention", kDuplicates,
       "FUNCTION INT ab@OnDuplicateAuto();\r\n", "", {69}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVTDataDoc doc;
    doc.SetShortName("ab");
    // The event table has to be set before the source is processed, because it decides which names
    // are searched for and which declarations are dropped.
    doc.Hooks().SetEventTable(c.events);
    doc.Hooks().ProcessHookString(c.edited);
    EXPECT_EQ(doc.Hooks().GetHookSource(), c.stored);
    std::vector<std::int32_t> ids;
    for (const DurvoHook& hook : doc.Hooks().GetHooks()) {
      ids.push_back(hook.id);
      // The registered function is the short name followed by the event name of the id, for
      // example ab and @AfterLoad for id 1.
      EXPECT_EQ(hook.function, "ab" + std::string(HookName(hook.id)));
    }
    EXPECT_EQ(ids, c.hooks);
  }

  QVTDataDoc doc;
  doc.SetShortName("ab");
  doc.Hooks().SetHookSource("INT X;");
  EXPECT_EQ(doc.Hooks().PrepareHookString(), "INT X;");  // no event table: the source alone
  doc.Hooks().SetEventTable(kAfterLoadOnly);
  // PrepareHookString puts the declarations in front and leaves the source as it is; the missing
  // line end after INT X; is added by ProcessHookString, not here.
  EXPECT_EQ(doc.Hooks().PrepareHookString(), "FUNCTION INT ab@AfterLoad();\r\nINT X;");
}

TEST(DataDocHooksTest, EventTablesAndNames) {
  EXPECT_EQ(FormEventTable().size(), 7u);
  EXPECT_EQ(MaskEventTable().size(), 63u);
  EXPECT_EQ(DefinitionEventTable().size(), 6u);
  // Positions in the table are not hook ids: position 62, the last one, holds id 65. Code that
  // walks a table has to take the id from the entry.
  EXPECT_STREQ(MaskEventTable()[3].name, "@OnDuplicate");
  EXPECT_EQ(MaskEventTable()[62].id, 65);
  EXPECT_STREQ(HookName(70), "@OnDuplicateAuto");
  EXPECT_STREQ(HookName(71), "@BeforeFormPrint");
  EXPECT_EQ(HookName(0), nullptr);
  EXPECT_EQ(HookName(72), nullptr);
}

// The cut counts bytes of the ANSI text, where Ä is a single byte, so two characters remain in the
// last case. Texts shorter than two characters are kept as they are, and lowering covers the
// umlaut too.
TEST(DataDocTest, ShortNameIsTwoLowerCaseCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"ABC", "ab"}, {"X", "x"}, {"", ""}, {Ansi("ÄBc"), Ansi("äb")}};
  for (const auto& [text, expected] : cases) {
    QVTDataDoc doc;
    doc.SetShortName(text);
    EXPECT_EQ(doc.GetShortName(), expected) << text;
  }
}

TEST(DataDocStoreTest, StoredDocumentsRoundTripInBothModes) {
  QVTDataDoc doc;
  MakeHookDocument(doc);
  doc.SetGlobals("INT G;");
  doc.Properties().SetRegistration("1,ab,ab,3,Artikel");
  doc.Properties().SetDocFlags(kDocAutoSort | kDocTraceLog);
  doc.Properties().SetHelpId(17);
  doc.Properties().SetHtmlHelpId("artikel.htm");
  doc.Compilation().SetOpCodeList(1, "AB.COD");

  const Bytes binary = appltest::WriteBinary([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
  QVTDataDoc fromBinary;
  EXPECT_EQ(appltest::ReadBinary(binary, [&](persistent_store& s) { fromBinary.serialize(s, persistent::loading); }), 0);
  // Storing the loaded document again and comparing the bytes covers the members that have no
  // check of their own here: one lost or changed on loading would alter the second copy.
  EXPECT_EQ(appltest::WriteBinary([&](persistent_store& s) { fromBinary.serialize(s, persistent::storing); }), binary);
  EXPECT_EQ(fromBinary.Compilation().GetImage().size(), doc.Compilation().GetImage().size());
  fromBinary.Initialize(nullptr, "ab");
  // Running the hook shows that the image came back usable and not just with the right size.
  EXPECT_EQ(fromBinary.RunHook(DurvoHook::kAfterLoad), 42);

  const std::string text = appltest::WriteText([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
  EXPECT_EQ(text.rfind("QVTDataDoc\n", 0), 0u);
  QVTDataDoc fromText;
  EXPECT_EQ(appltest::ReadText(text, [&](persistent_store& s) { fromText.serialize(s, persistent::loading); }), 0);
  EXPECT_EQ(appltest::WriteText([&](persistent_store& s) { fromText.serialize(s, persistent::storing); }), text);
  // Text mode stores the length of the image but not its bytes, so after loading the two disagree:
  // the length is that of the original and the image is empty. Code must not take the length as
  // proof that an image is there.
  EXPECT_TRUE(fromText.Compilation().GetImage().empty());
  EXPECT_EQ(fromText.Compilation().GetImageLength(), static_cast<std::int32_t>(doc.Compilation().GetImage().size()));
  EXPECT_EQ(fromText.Hooks().GetHooks().size(), 2u);
  EXPECT_EQ(fromText.GetShortName(), "ab");
  // The compiled flag came along in the text, so Initialize does not refuse the document; without
  // an image there is no program, and the registered hooks answer -1.
  fromText.Initialize(nullptr, "ab");
  EXPECT_EQ(fromText.GetMac(), nullptr);
  EXPECT_EQ(fromText.RunHook(DurvoHook::kAfterLoad), -1);

  // Stored again in binary mode, a document without image announces none.
  const Bytes again = appltest::WriteBinary([&](persistent_store& s) { fromText.serialize(s, persistent::storing); });
  QVTDataDoc reloaded;
  EXPECT_EQ(appltest::ReadBinary(again, [&](persistent_store& s) { reloaded.serialize(s, persistent::loading); }), 0);
  // The length kept from the text load must not be written here: in binary mode the loader would
  // expect that many image bytes to follow.
  EXPECT_EQ(reloaded.Compilation().GetImageLength(), 0);
  EXPECT_EQ(reloaded.Properties().GetHtmlHelpId(), "artikel.htm");
}

TEST(DataDocStoreTest, GoldenTextForm) {
  // A text is written as its length and then its characters on a line of their own, so ab becomes
  // 2 and ab, and an empty text becomes 0 and an empty line. The leading N is the cleared compiled
  // flag, and the 12 in the hook is the length of ab@AfterLoad.
  const std::string golden =
      "QVTDataDoc\nN\n2\nab\n1\nT\n0\n\n0\n0\n\n0\n\n0\n0\n1\n"  // up to line numbers
      "1\nDurvoHook\n1\n12\nab@AfterLoad\n0\n0\nEnd DurvoHook\n"       // one hook
      "0\n0\n\n0\n\n100\n2\n0\n0\n\nQVTDataDoc\n";                 // image length .. end
  QVTDataDoc doc;
  EXPECT_EQ(appltest::ReadText(golden, [&](persistent_store& s) { doc.serialize(s, persistent::loading); }), 0);
  EXPECT_EQ(doc.GetTitle(), "T");
  ASSERT_EQ(doc.Hooks().GetHooks().size(), 1u);
  EXPECT_EQ(doc.Hooks().GetHooks()[0].function, "ab@AfterLoad");
  // The value comes from the 2 that follows the reserved 100 in the golden text.
  EXPECT_EQ(doc.Properties().GetDocFlags(), kDocAutoSort);
  EXPECT_EQ(appltest::WriteText([&](persistent_store& s) { doc.serialize(s, persistent::storing); }), golden);
}

TEST(DataDocStoreTest, CountsBeyondTheDataAreRefused) {
  QVTDataDoc doc;
  doc.SetShortName("ab");
  doc.Hooks().AddHook(DurvoHook(1, "ab@AfterLoad"));
  const Bytes good = appltest::WriteBinary([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
  // compiled flag, short name "ab", title and globals empty, debug, two empty file
  // names, three switches
  const std::size_t hookCountAt = 1 + (4 + 3) + 4 * 2 + 4 + 4 * 2 + 4 * 3;
  // The sum gives 40. A text takes four length bytes, its characters and a zero byte, but an empty
  // one just the four length bytes. The check stops the test when the layout has changed, before
  // the cases patch the wrong place.
  ASSERT_EQ(good[hookCountAt], 1);
  // From the hook count at 40 it is 4 bytes for the count, 4 for the id, 17 for the function name
  // and 8 for two more numbers, which gives 73.
  const std::size_t imageLengthAt = hookCountAt + 4 + 4 + (4 + 12 + 1) + 8;
  ASSERT_EQ(good[imageLengthAt], 0);
  struct Case {
    const char* name;
    std::size_t at;
    std::int32_t value;
    const char* error;
  };
  const Case cases[] = {
      {"hook count", hookCountAt, 0x7fffffff, "hook count"},
      {"negative hook count", hookCountAt, -1, "hook count"},
      {"image length", imageLengthAt, 100000, "image length"},
      {"negative image length", imageLengthAt, -5, "image length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bad = good;
    // The value is written low byte first, as the store does: 100000 is 0x186A0 and becomes A0 86
    // 01 00, and -1 becomes four bytes FF. The cast to unsigned keeps the shift well defined for
    // negative values.
    for (int i = 0; i < 4; ++i) bad[c.at + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(c.value) >> (8 * i));
    QVTDataDoc loaded;
    const std::string error = ErrorOf([&] {
      appltest::ReadBinary(bad, [&](persistent_store& s) { loaded.serialize(s, persistent::loading); });
    });
    EXPECT_NE(error.find("Load - File Corrupt Error"), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(DataDocCallTest, TableServerAndApplicationCodes) {
  appltest::FakeApplication app;
  app.servers["kd"] = appltest::FakeServer(1);
  QVTDataDoc doc;
  char name[] = "kd";
  char other[] = "xx";
  // Before an application is bound the codes answer 0 and do not fail.
  EXPECT_EQ(doc.Call(hostcode::kDatabase, name, nullptr), 0);
  EXPECT_EQ(doc.Call(hostcode::kApplication, nullptr, nullptr), 0);
  // Not compiled: refused, but the application is kept.
  EXPECT_NE(ErrorOf([&] { doc.Initialize(&app, "ab"); }), "(no error)");
  EXPECT_EQ(doc.Call(hostcode::kDatabase, name, nullptr), reinterpret_cast<intptr_t>(appltest::FakeServer(1)));
  EXPECT_EQ(doc.Call(hostcode::kDatabase, other, nullptr), 0);
  // The inner cast comes first because the base part of an object may lie at another address than
  // the object itself; the document hands out the address as DocApplication.
  EXPECT_EQ(doc.Call(hostcode::kApplication, nullptr, nullptr),
            reinterpret_cast<intptr_t>(static_cast<DocApplication*>(&app)));
  // A code that the document does not handle gives 0 even with a valid name.
  EXPECT_EQ(doc.Call(4097, name, nullptr), 0);
}

TEST(DataDocApplicationTest, GetApplicationAsksTheInstalledSource) {
  const DesignerFlagScope designer(true);
  {
    appltest::FakeAppSource source;
    source.definitionFile = "KUNDEN.DB";
    QVTDataDoc doc;
    DocApplication* app = doc.GetApplication();
    ASSERT_NE(app, nullptr);
    // The short name is taken from the definition file that the source named: KUNDEN.DB gives ku,
    // and the application is opened under it.
    EXPECT_EQ(doc.GetShortName(), "ku");
    EXPECT_EQ(source.calls, (std::vector<std::string>{"file", "open:ku"}));
    EXPECT_TRUE(IsMorv());
    EXPECT_EQ(doc.GetApplication(), app);  // held: not opened again
    EXPECT_EQ(source.calls.size(), 2u);
    // An application that the document had opened for itself belongs to it, so clearing destroys
    // it, once.
    doc.ClearApplication();
    EXPECT_EQ(source.destroyed, 1);
  }
  {
    appltest::FakeAppSource source;
    source.openError = "Tabelle fehlt";
    QVTDataDoc doc;
    // The document's own mode decides whom it asks: although the thread's flag is set, this one
    // asks for the application and not for the definition file.
    doc.SetDesignerDocument(false);
    source.application = "RE";
    EXPECT_EQ(doc.GetApplication(), nullptr);
    EXPECT_EQ(source.calls, (std::vector<std::string>{"app", "open:re"}));
    EXPECT_EQ(doc.GetLastErrorText(), " Tabelle fehlt");
    // The flag has its former value also after a failed open.
    EXPECT_TRUE(IsMorv());
  }
  {
    // A thread whose flag was clear finds it clear again afterwards.
    const DesignerFlagScope runTime(false);
    appltest::FakeAppSource source;
    source.application = "AR";
    QVTDataDoc doc;
    ASSERT_NE(doc.GetApplication(), nullptr);
    EXPECT_EQ(source.calls, (std::vector<std::string>{"app", "open:ar"}));
    EXPECT_FALSE(IsMorv());
  }
  {
    appltest::FakeAppSource source;
    QVTDataDoc doc;
    // With this flag the source is not even asked, which is why calls holds a single entry after
    // both attempts.
    doc.Properties().SetDocFlags(kDocNoApplication);
    EXPECT_EQ(doc.GetApplication(), nullptr);
    doc.Properties().SetDocFlags(0);
    EXPECT_EQ(doc.GetApplication(), nullptr);  // nothing chosen
    EXPECT_EQ(source.calls, (std::vector<std::string>{"file"}));
  }
  {
    // An application bound by Initialize is not the document's to delete.
    appltest::FakeAppSource source;
    int destroyed = 0;
    {
      // The counter rises when this object is destroyed at the end of the block. It is declared
      // before the document and therefore outlives it.
      appltest::FakeApplication bound(&destroyed);
      QVTDataDoc doc;
      // The document is not compiled, so Initialize throws, but it has taken the application
      // before that; the error is expected and dropped.
      try {
        doc.Initialize(&bound, "ab");
      } catch (const QVTError&) {
      }
      EXPECT_EQ(doc.GetApplication(), nullptr);  // no short name: the bound one is dropped
      // Zero shows that the document let go of the bound application without deleting it; the one
      // counted after the block is its own end of scope.
      EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
  }
}

}  // namespace
