// DvApp's exports as scripts reach them: by name from the loaded library. The symbol table
// against the export table; the pass-throughs' own decisions (reversal as booking with 1,
// the browse name in the text out); every handle-taking export given every wrong kind of
// object; texts released on every path, an operation's exception included.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Dvrun/machine/object_registry.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/mask/dv_key.h"
#include "dvapp/export_table.h"
#include "dvapp/live_objects.h"
#include "dvapp/tests/export_caller.h"
#include "dvapp/tests/fake_app.h"

namespace dvapp_test {
namespace {

using dvapp::ExportRow;
using dvapp::Kind;

// The buffer count of a string: the word before its characters (how SString keeps it).
std::int32_t Shares(const SString& text) {
  // The count lies in the four bytes before the first character. A result of 1 means that only the
  // asked string still holds the buffer, which is how the tests notice a text that an export
  // failed to release.
  std::int32_t count;
  std::memcpy(&count, text.GetData() - 4, sizeof count);
  return count;
}

// The copy shares kept's buffer and Release gives up ownership without lowering the count. The
// count therefore falls back only when the receiving export lets go of the text.
DVStrArg TextWord(const SString& kept) { return SString(kept).Release(); }

std::uint64_t Word(DVStrArg text) {
  std::uint64_t word;
  std::memcpy(&word, &text, sizeof word);
  return word;
}

// Answers a reference into the export table, so the table has to outlive the call. An unknown name
// throws, so a misspelt test name cannot pass unnoticed.
const ExportRow& Row(const std::string& name) {
  for (const ExportRow& row : dvapp::ExportTable()) {
    if (row.name == name) return row;
  }
  throw std::runtime_error("no row " + name);
}

TEST(DvAppSymbols, TheLibraryExportsExactlyTheTable) {
  const std::string command = "nm -D --defined-only " + LibraryPath();
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    char address[64], type[8], name[400];
    // Only code symbols (type T) count. Names starting with _Z are mangled C++ names, which
    // scripts do not call, so they are left out of the comparison.
    if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3 && std::string(type) == "T" &&
        std::string(name).rfind("_Z", 0) != 0)
      exported.insert(name);
  }
  std::set<std::string> table;
  for (const ExportRow& row : dvapp::ExportTable()) {
    // insert answers false for a name that is already there; without this check the set would hide
    // a row listed twice.
    EXPECT_TRUE(table.insert(std::string(row.name)).second) << "twice: " << row.name;
  }
  // Equality works in both directions: an export without a row fails, and so does a row without an
  // export.
  EXPECT_EQ(exported, table);
}

// Supplies one valid argument for every kind letter, so that a test can spoil a single argument
// and know that the others are good. The application is a fake that logs what reaches it. Most
// other objects are plain memory blocks of which only the address and the registered kind matter,
// while the key is a real one.
class DvAppExports : public ::testing::Test {
 protected:
  void SetUp() override {
    app = dvapp::AnnounceApplication(&fake);
    ASSERT_NE(app, 0);
    for (int k = 0; k < kDummyKinds; ++k) dummyIds[k] = dvapp::Register(static_cast<Kind>(k), &dummies[k]);
    keyId = dvapp::Register(Kind::kKey, &key);
    // The entry comes from the export itself, since entries live in the framework's registry and
    // not in DvApp's. Words has six places, but CallExport passes on only as many as the row has
    // kinds.
    entry = Result32(CallExport("DVAppRecordCreate", {0, 1, 1, Word(TextWord("KD")), Word(TextWord("")), 0}));
    ASSERT_GT(entry, 0);
  }
  void TearDown() override {
    CallExport("DVAppRecordRelease", {0, static_cast<std::uint64_t>(entry), 0, 0, 0, 0});
    // The registry keeps addresses, so the objects are forgotten before the fixture's memory goes
    // away.
    for (auto& d : dummies) dvapp::Forget(&d);
    dvapp::Forget(&key);
    dvapp::WithdrawApplication(&fake);
  }

  // A valid argument of each kind (texts are fresh copies of kept).
  std::uint64_t Valid(char kind) {
    switch (kind) {
      case 'a': return static_cast<std::uint32_t>(app);
      case 'k': return static_cast<std::uint32_t>(keyId);
      case 'e': return static_cast<std::uint32_t>(entry);
      case 'm': return static_cast<std::uint32_t>(dummyIds[static_cast<int>(Kind::kMask)]);
      case 'i': return static_cast<std::uint32_t>(dummyIds[static_cast<int>(Kind::kInfoList)]);
      case 'v': return static_cast<std::uint32_t>(dummyIds[static_cast<int>(Kind::kMaintenance)]);
      case 'p': return static_cast<std::uint32_t>(dummyIds[static_cast<int>(Kind::kForm)]);
      case 'r': return static_cast<std::uint32_t>(dummyIds[static_cast<int>(Kind::kRivoFile)]);
      case 's': return static_cast<std::uint32_t>(dummyIds[static_cast<int>(Kind::kReportServer)]);
      case 'b': return static_cast<std::uint32_t>(dummyIds[static_cast<int>(Kind::kLineBuffer)]);
      case 'n': return 1;
      // Each call makes one more reference to kept. The word must go to exactly one export call;
      // if it is built and not passed on, Shares(kept) stays above 1 and later checks fail.
      case 't': return Word(TextWord(kept));
      case 'o': return reinterpret_cast<std::uintptr_t>(&textOut);
      case 'l': return reinterpret_cast<std::uintptr_t>(&link);
      default: return 0;  // 'f' (no field) and 'x' (ignored)
    }
  }
  // Places beyond the row's arguments stay 0. A row may have at most six arguments, the size of
  // Words.
  Words ValidWords(const ExportRow& row) {
    Words words{};
    for (std::size_t i = 0; i < row.arguments.size(); ++i) words[i] = Valid(row.arguments[i]);
    return words;
  }

  // A block's index is the number of its Kind, so the kinds that Valid looks up in dummyIds must
  // be numbered below this.
  static constexpr int kDummyKinds = 9;
  FakeApp fake;
  std::int32_t app = 0;
  std::array<std::array<std::uint64_t, 8>, kDummyKinds> dummies{};
  std::array<std::int32_t, kDummyKinds> dummyIds{};
  QVTDVKey key;
  std::int32_t keyId = 0;
  std::int32_t entry = 0;
  SString kept{"Kunde"};
  SString textOut;
  std::int64_t link = 0;
};

TEST_F(DvAppExports, ReversalsAreTheBookingsWithOne) {
  struct Case {
    const char* name;
    std::uint64_t line;
    const char* reached;
  };
  const Case cases[] = {{"DVAppPosBuchen", 3, "PosBuchen 3 0"},
                        {"DVAppPosStorno", 3, "PosBuchen 3 1"},
                        {"DVAppBelegPosBuchen", 4, "BelegPosBuchen 4 0"},
                        {"DVAppBelegPosStorno", 4, "BelegPosBuchen 4 1"},
                        {"DVAppPosGoto", 5, "PosGoto 5"}};
  for (const Case& c : cases) {
    fake.log.clear();
    EXPECT_EQ(Result32(CallExport(c.name, {Valid('a'), c.line, 0, 0, 0, 0})), 7) << c.name;
    EXPECT_EQ(fake.log, std::vector<std::string>{c.reached}) << c.name;
  }
}

TEST_F(DvAppExports, TextsReachTheOperationAndTheBrowseNameComesBackInTheTextOut) {
  EXPECT_EQ(Result32(CallExport("DVAppChain", {Valid('a'), 2, 3, Word(TextWord("KD")), Word(TextWord("P")),
                                               Word(TextWord("K1"))})),
            7);
  // The log joins the three texts without a separator: "KD", "P" and "K1" give "KDPK1", which also
  // proves their order.
  EXPECT_EQ(fake.log.back(), "Chain 2 3 KDPK1");
  fake.browseName = "Kunden nach Ort";
  EXPECT_EQ(Result32(CallExport("DVAppFinfoSetBrowseName", {Valid('a'), Valid('i'), Word(TextWord("Ort")),
                                                            Valid('o'), 0, 0})),
            0);
  EXPECT_EQ(fake.log.back(), "FinfoSetBrowseName Ort");
  EXPECT_EQ(std::string(textOut.View()), "Kunden nach Ort");
  // The text out still holds the previous name, so an empty name has to overwrite it and not
  // merely be skipped.
  fake.browseName = "";
  EXPECT_EQ(Result32(CallExport("DVAppFinfoSetBrowseName", {Valid('a'), Valid('i'), Word(TextWord("")),
                                                            Valid('o'), 0, 0})),
            0);
  EXPECT_EQ(textOut.Len(), 0);
  // A created info list is a handle of its own kind; its release forgets it.
  std::uint64_t list = 0;
  // Any address will do as the info list, as the export only registers it and hands out an id.
  fake.infoList = &link;
  const std::int32_t made = Result32(CallExport(
      "DVAppFinfoCreate", {Valid('a'), Valid('m'), Valid('k'), 1, 0, Word(TextWord("B"))}));
  ASSERT_NE(made, 0);
  list = static_cast<std::uint32_t>(made);
  EXPECT_EQ(dvapp::Resolve(made, Kind::kInfoList), &link);
  CallExport("DVAppFinfoRelease", {Valid('a'), list, 0, 0, 0, 0});
  EXPECT_EQ(dvapp::Resolve(made, Kind::kInfoList), nullptr);
}

// Numbers that an export answers for an unknown object, where that is not -1.
std::int64_t ErrorAnswer(const ExportRow& row) {
  static const std::set<std::string_view> zero = {
      "IsText", "IsFree", "IsStlText", "IsKst", "DVDBIsTextline", "DVDBReadTextline", "DVDBWriteTextline",
      "DVAppCompareKeys", "DVAppRecordWrite"};
  // Handle results are decided first: 0 stands for no object, whatever the name. Only then do the
  // named exceptions count, and the rest answer -1.
  if (row.result == 'h') return 0;
  return zero.count(row.name) != 0 ? 0 : -1;
}

// Positions at which none (0) is a valid argument.
bool NoneAllowed(const ExportRow& row, std::size_t position) {
  // Positions count from 0 and include ignored arguments. For DVAppRecordRelease the entry is
  // therefore at position 1, behind the ignored first argument.
  return (row.name == "DVAppVerwalten" && position == 2) || (row.name == "DVAppFinfoCreate" && position == 4) ||
         (row.name == "DVAppReleaseKey" && position == 0) || (row.name == "DVBBHReleaseBBH" && position == 0) || (row.name == "DVAppRecordRelease" && position == 1) || (row.name == "DVRivoFileClose" && position == 1);
}

TEST_F(DvAppExports, EveryHandleArgumentRefusesEveryWrongKind) {
  const std::string handleKinds = "amkivprseb";
  // An object the run time knows but DvApp never handed out, and a released one per kind.
  int foreign = 0;
  // Registered with the run time directly and not through dvapp::Register, so the id is live but
  // carries none of DvApp's kinds.
  const std::int32_t foreignId =
      static_cast<std::int32_t>(dvrun::RegisterObject(dvrun::ObjectKind::kHostObject, &foreign));
  std::array<std::uint64_t, 8> gone{};
  int checked = 0;
  for (const ExportRow& row : dvapp::ExportTable()) {
    for (std::size_t position = 0; position < row.arguments.size(); ++position) {
      const char kind = row.arguments[position];
      if (handleKinds.find(kind) == std::string::npos) continue;
      // The second wrong id is a live DvApp object of another kind: the key where an application
      // is wanted, the application everywhere else.
      std::vector<std::int32_t> wrong = {foreignId, kind == 'a' ? keyId : app};
      if (!NoneAllowed(row, position)) wrong.push_back(0);
      // Entry ids belong to the framework, so a dead one is made by creating and releasing an
      // entry through the exports.
      if (kind == 'e') {
        const std::int32_t released =
            Result32(CallExport("DVAppRecordCreate", {0, 1, 1, Word(TextWord("X")), Word(TextWord("")), 0}));
        CallExport("DVAppRecordRelease", {0, static_cast<std::uint32_t>(released), 0, 0, 0, 0});
        wrong.push_back(released);
      } else {
        const Kind k = kind == 'a' ? Kind::kApplication : kind == 'm' ? Kind::kMask : kind == 'k' ? Kind::kKey
                     : kind == 'i' ? Kind::kInfoList : kind == 'v' ? Kind::kMaintenance : kind == 'p' ? Kind::kForm
                     : kind == 'r' ? Kind::kRivoFile : kind == 'b' ? Kind::kLineBuffer : Kind::kReportServer;
        // This id had the right kind a moment ago, so it must be refused because its object is
        // gone and not because of its kind.
        const std::int32_t released = dvapp::Register(k, &gone);
        dvapp::Forget(&gone);
        wrong.push_back(released);
      }
      for (const std::int32_t id : wrong) {
        SCOPED_TRACE(std::string(row.name) + " argument " + std::to_string(position + 1) + " id " +
                     std::to_string(id));
        fake.log.clear();
        // Built anew for every call, as the previous call has used up its texts. Only the one
        // handle is then replaced, so a refusal can have no other cause, and no text word is
        // overwritten and lost.
        Words words = ValidWords(row);
        words[position] = static_cast<std::uint32_t>(id);
        const std::int64_t result = CallExport(std::string(row.name), words);
        // An export without a result leaves nothing defined in the register, so there is no answer
        // to compare.
        if (row.result != '-') {
          EXPECT_EQ(Result32(result), ErrorAnswer(row));
        }
        // An empty log shows that the refusal came before the application was reached.
        EXPECT_TRUE(fake.log.empty());
        // Texts passed to a refusing export are released all the same.
        EXPECT_EQ(Shares(kept), 1);
        ++checked;
      }
    }
  }
  // Guards against loops that check next to nothing, for instance because the kind letters have
  // changed.
  EXPECT_GT(checked, 300);
  dvrun::UnregisterObject(static_cast<std::uint32_t>(foreignId));
}

// An application without a script face of its own is answered by DvApp's adapter: the
// chain and the counter's lock reach the application, every window operation answers "not
// supported" (-1, none for a handle, 0 for an existing form, an empty browse name).
TEST_F(DvAppExports, AnApplicationWithoutAFaceIsAnsweredByTheAdapter) {
  fake.ownFace = false;
  EXPECT_EQ(Result32(CallExport("DVAppChain", {Valid('a'), 2, 3, Word(TextWord("KD")), Word(TextWord("P")),
                                               Word(TextWord("K1"))})),
            7);
  EXPECT_EQ(fake.log, std::vector<std::string>{"Chain 2 3 KDPK1"});
  EXPECT_EQ(Result32(CallExport("DVAppBNLock", ValidWords(Row("DVAppBNLock")))), 0);  // no counter to lock
  EXPECT_EQ(Result32(CallExport("DVAppBNUnlock", ValidWords(Row("DVAppBNUnlock")))), 0);
  fake.log.clear();
  // Filled beforehand, so that the empty text expected at the end proves that the adapter cleared
  // it.
  textOut = SString("alt");
  int checked = 0;
  for (const ExportRow& row : dvapp::ExportTable()) {
    // The rows to test are chosen by the operation named in the table. The three exports checked
    // above are left out because they do reach the application.
    if (!row.operation.starts_with("DVAppServer::") || row.name == "DVAppChain" || row.name == "DVAppBNLock" ||
        row.name == "DVAppBNUnlock")
      continue;
    SCOPED_TRACE(std::string(row.name));
    const std::int32_t answer = Result32(CallExport(std::string(row.name), ValidWords(row)));
    const bool zero = row.result == 'h' || row.name == "DVAppFormExists" || row.name == "DVAppFinfoSetBrowseName";
    EXPECT_EQ(answer, zero ? 0 : -1);
    ++checked;
  }
  // An exact count: a row added to or taken from the window operations has to be reflected here.
  EXPECT_EQ(checked, 40);
  EXPECT_EQ(textOut.Len(), 0);
  EXPECT_TRUE(fake.log.empty());
  EXPECT_EQ(Shares(kept), 1);
}

TEST_F(DvAppExports, TextsAreReleasedWhenTheOperationThrows) {
  fake.throwing = true;
  fake.infoList = &link;
  const char* throwing[] = {"DVAppChain",      "DVAppFinfoCreate",  "DVAppFinfoSetBrowseName", "DVAppVerwCreate",
                            "DVAppKeyEditor",  "DVAppSetFunctionkey", "DVAppBelegLoad",        "DVAppFormExists",
                            "DVAppOpenForm",   "DVAppPrepareSpool"};
  for (const char* name : throwing) {
    SCOPED_TRACE(name);
    fake.log.clear();
    const ExportRow& row = Row(name);
    // The exception passes through the foreign call to the test, so the texts have to be released
    // while the stack unwinds and not by a statement after the operation.
    EXPECT_THROW(CallExport(name, ValidWords(row)), QVTError);
    // One log entry proves that the operation was entered, so the exception is its own and not
    // that of an earlier refusal.
    EXPECT_EQ(fake.log.size(), 1u);
    EXPECT_EQ(Shares(kept), 1);
  }
  // The Rivo input of an application without an open main table refuses to open.
  for (const char* name : {"DVRivoFileOpenInput", "DVRivoFileOpenInputEx"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(CallExport(name, ValidWords(Row(name))), QVTError);
    EXPECT_EQ(Shares(kept), 1);
  }
}

}  // namespace
}  // namespace dvapp_test
