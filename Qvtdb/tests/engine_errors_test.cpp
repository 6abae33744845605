// Engine errors: the operation-name and message tables to the byte (1252), the text
// composition of file-handle, record-file and wrapped errors, the error classes and codes,
// and the class factories through which stored errors come back.
#include "Qvtdb/engine_errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "Qvtcom/comm/qvtsocketerror.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "platform/base/last_error.h"

namespace {

using qvtdb::MessageText;
using qvtdb::OperationName;

// The tests follow an error from its numbers to its stored form. Operation and message numbers are
// looked up as texts, the texts are joined into one line, and an error object carries that line
// with a code and a class. Wrapping puts a further line behind the text of a caught error, and the
// last tests create errors by stored name and read them back from a memory file. An error built
// without a code takes the platform's last error number, so tests that depend on it set that
// number first.
TEST(EngineMessages, OperationNames) {
  struct Case {
    int operation;
    const char* name;
  } cases[] = {{-1, ""},
               {0, ""},
               {1, "Open"},
               {7, "UnlockHandle"},
               {17, "IoCompletion"},
               {21, "Rewind"},
               {22, "LD_GETFREE"},
               {24, "LD_LREAD"},
               {30, "LD_READ"},
               {38, "BDB_BLOCKWRITE"},
               {43, "LD_DESTRUCTOR"},
               {44, "IS_READ"},
               {47, "IS_PRINTROOT"},
               {56, "IS_OPEN"},
               {57, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    EXPECT_STREQ(OperationName(c.operation), c.name);
  }
}

// The expected bytes are written as escapes so that they do not depend on the encoding of this
// source. A hex escape takes in every hex digit behind it, so a new row with a digit or a letter
// from a to f after the umlaut needs an octal escape or a split string.
TEST(EngineMessages, TextsAreCodePage1252Bytes) {
  struct Case {
    int code;
    const char* bytes;
  } cases[] = {
      {1, "create failed"},
      {8, "invalid with unbuffered file"},
      {13, "fatal wait error"},
      {50, "Unbekannter Fehler"},
      {51, "Zugriff auf gel\xF6schten Record"},
      {52, "Falsche Recordl\xE4nge"},
      {53, "keine Q.V.T.-Datei"},
      {59, "Mehrfachdatenbank, diff. sharemodes"},
      {61, "Record-Kennung zerst\xF6rt"},
      {62, "kann nicht ge\366ffnet werden"},  // \366 = \xF6, kept apart from the "f"
      {63, "kein Transaktionsabschlu\xDF"},
      {66, "kann nicht ge\366ffnet werden"},
      {67, "Positionierung nicht m\xF6glich"},
      {72, "swap nicht m\xF6glich"},
      {103, "Einf\xFCgen im Knoten versucht"},
      {105, "Schl\xFCsselpfad existiert bereits"},
      {109, "ISAM-Startsatz wurde gel\xF6scht!"},
      {110, "Zugriff auf gel\xF6schtem ISAM-Satz!"},
      {112, "Dateieroeffnung"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(MessageText(c.code), c.bytes);
  }
}

// The texts lie in three ranges, 1 to 13, 50 to 72 without 64, and 100 to 112. The loop also runs
// through the gaps and past both ends, so a text too many fails just like a missing one. The first
// byte is read directly, so a code without text must give an empty string and not null.
TEST(EngineMessages, CodesWithoutTextAreEmpty) {
  std::set<int> withText;
  for (int code = 1; code <= 13; ++code) withText.insert(code);
  for (int code = 50; code <= 72; ++code) withText.insert(code);
  withText.erase(64);
  for (int code = 100; code <= 112; ++code) withText.insert(code);
  for (int code = -5; code <= 120; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(MessageText(code)[0] != '\0', withText.count(code) == 1);
  }
}

TEST(EngineErrors, CodeZeroTakesTheLastErrorNumber) {
  platform::SetLastError(13);
  const QVTFileError error("text", 0);
  EXPECT_EQ(error.ErrorCode(), 13);
  EXPECT_EQ(error.ErrNo(), 13);
  EXPECT_EQ(error.ErrorClass(), 2);

  // The 1 is the open-failed mark and not a code; the code is again the 13 set above.
  const QVTLFileError indexError(SString("index"), 1);
  EXPECT_EQ(indexError.ErrorCode(), 13);
  EXPECT_EQ(indexError.ErrorClass(), 2);
  EXPECT_EQ(indexError.OpenFailed(), 1);
  const QVTLFileError copy(indexError);
  EXPECT_EQ(copy.OpenFailed(), 1);
  EXPECT_EQ(copy.ErrorText(), "index");

  // The default error ignores the last error number, which is still 13 here, and stays at class 0
  // and code 0.
  const QVTFileError none;
  EXPECT_EQ(none.ErrorClass(), 0);
  EXPECT_EQ(none.ErrorCode(), 0);
  EXPECT_EQ(none.ErrorText(), "");
}

TEST(EngineErrors, RecordFileTexts) {
  // Only the file name is set off by " : "; operation and message follow each other without a
  // separator.
  const QVTFileError named =
      qvtdb::RecordFileError("X.REL", qvtdb::kOpLdRead, qvtdb::kMsgWrongPosition);
  EXPECT_EQ(named.ErrorText(), "X.REL : LD_READFalsche Position");
  EXPECT_EQ(named.ErrorCode(), 58);
  EXPECT_EQ(named.ErrorClass(), 2);
  // Without a file name its separator goes too, so the text starts with the operation.
  EXPECT_EQ(
      qvtdb::RecordFileError(nullptr, qvtdb::kOpLdGetFree, qvtdb::kMsgWrongBlockType).ErrorText(),
      "LD_GETFREEFalscher Blocktyp");
  // An unknown code composes with the empty text.
  EXPECT_EQ(qvtdb::RecordFileError("X.REL", qvtdb::kOpLdOpen, 200).ErrorText(), "X.REL : LD_OPEN");
}

TEST(EngineErrors, WrappedErrorsKeepTheLowerTextInFront) {
  const SString lower = qvtdb::FileHandleErrorText("X.REL", qvtdb::kOpRead, qvtdb::kMsgReadFailed,
                                                   "Input/output error");
  EXPECT_EQ(lower, "FileHandle::Read () : Datei : X.RELread failedInput/output error");
  const QVTFileError caught(lower, qvtdb::kMsgReadFailed);

  // Code 0 keeps the caught error's code 5, and the added part ends with the message of that code.
  const QVTFileError wrapped = qvtdb::WrapFileError(caught, "X.REL", qvtdb::kOpLdLRead, 0);
  EXPECT_EQ(wrapped.ErrorText(),
            "FileHandle::Read () : Datei : X.RELread failedInput/output error : X.REL : "
            "LD_LREADread failed");
  EXPECT_EQ(wrapped.ErrorCode(), 5);

  // A code given here replaces the caught one, 2 instead of 5, while the lower text still stands
  // in front.
  const QVTFileError given =
      qvtdb::WrapFileError(caught, "X.REL", qvtdb::kOpLdCreate, qvtdb::kMsgOpenFailed);
  EXPECT_EQ(given.ErrorCode(), 2);
  EXPECT_EQ(std::string(given.ErrorText().GetData()).substr(lower.Len()),
            " : X.REL : LD_CREATEopen failed");
}

// The stored name includes the word "class" and is the key by which the factory is found, so a
// changed name would no longer match errors already stored.
TEST(EngineErrors, FactoriesCreateErrorsByStoredName) {
  for (const char* name :
       {"class QVTError", "class QVTFileError", "class QVTLFileError", "class QVTSocketError"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<persistent> object = dynamic::create(name);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->StoredName(), name);
  }
}

TEST(EngineErrors, StoredErrorsComeBackWithTheirClass) {
  platform::SetLastError(5);
  // This error brings its own code 58, while the index error below takes the 5 just set, so both
  // sources of a code go through the store.
  const QVTFileError original("X.REL : LD_READFalsche Position", 58);
  const QVTLFileError index(SString("IS_OPENDateieroeffnung"), 1);
  for (const QVTFileError* error : {&original, static_cast<const QVTFileError*>(&index)}) {
    SCOPED_TRACE(error->ErrorText().GetData());
    QVTMemFile memory;
    {
      // The inner scope ends the writing store before a second one reads the same memory file.
      persistent_QVTMemFile store(memory);
      const_cast<QVTFileError*>(error)->flush(store);
    }
    persistent_QVTMemFile store(memory);
    std::unique_ptr<persistent> loaded = persistent::load(store);
    // The cast also succeeds for the derived QVTLFileError, so only the stored name compared below
    // proves that the exact class came back.
    auto* fileError = dynamic_cast<QVTFileError*>(loaded.get());
    ASSERT_NE(fileError, nullptr);
    EXPECT_STREQ(fileError->StoredName(), error->StoredName());
    EXPECT_EQ(fileError->ErrorText(), error->ErrorText());
    EXPECT_EQ(fileError->ErrorCode(), error->ErrorCode());
    EXPECT_EQ(fileError->ErrorClass(), 2);
    EXPECT_EQ(fileError->ErrNo(), 5);
  }
}

}  // namespace
