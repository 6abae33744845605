// QVTError, QVTCommError and QVTSocketError: where code and system error number come
// from, the socket error names, copies, and catching by reference.
#include <gtest/gtest.h>

#include "Qvtcom/comm/qvtsocketerror.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/base/last_error.h"

namespace {

// Checks what error objects take in at construction and hand back later. The tests set the
// platform's last error, build the objects and read their getters, so the number must be set
// before the constructor runs. Socket errors also turn a number and an optional place into a text,
// and are read through the base class as well.
class ErrorClasses : public ::testing::Test {
 protected:
  // The last error outlives a test, so it goes back to 0 here; otherwise a number set by one test
  // could end up in an error built by the next.
  void TearDown() override { platform::SetLastError(0); }
};

TEST_F(ErrorClasses, CodeZeroTakesTheSystemErrorNumber) {
  platform::SetLastError(32);
  const QVTError byDefault("Sperre", 2);
  const QVTError withCode("Sperre", 2, 5);
  const QVTCommError comm("COM1", 1);
  // Cleared before the checks: a getter that asked the platform again would now give 0 instead of
  // the 32 stored at construction.
  platform::SetLastError(0);
  EXPECT_EQ(byDefault.ErrorCode(), 32);
  EXPECT_EQ(byDefault.ErrNo(), 32);
  EXPECT_EQ(withCode.ErrorCode(), 5);
  EXPECT_EQ(withCode.ErrNo(), 32);
  EXPECT_EQ(withCode.ErrorClass(), 2);
  EXPECT_EQ(comm.ErrorCode(), 32);
  EXPECT_STREQ(withCode.ErrorText().GetData(), "Sperre");
}

TEST_F(ErrorClasses, DefaultErrorIsEmpty) {
  platform::SetLastError(9);
  const QVTError error;
  EXPECT_TRUE(error.ErrorText().Empty());
  EXPECT_EQ(error.ErrorCode(), 0);
  EXPECT_EQ(error.ErrNo(), 0);
  EXPECT_EQ(error.ErrorClass(), 0);
}

TEST_F(ErrorClasses, SocketErrorTexts) {
  struct Case {
    int number;
    const char* where;
    const char* text;
  };
  // A place goes in front with a colon, and nullptr leaves the bare name. Numbers in the gaps,
  // such as 10072 or 10100, get the unknown text but keep their code.
  const Case cases[] = {
      {10054, "recv", "recv:WSAECONNRESET"},
      {10001, nullptr, "Unknown Socket Error"},
      {10004, nullptr, "WSAEINTR"},
      {10009, nullptr, "WSAEBADF"},
      {10024, nullptr, "WSAEMFILE"},
      {10035, "send", "send:WSAEWOULDBLOCK"},
      {10071, nullptr, "WSAEREMOTE"},
      {10072, nullptr, "Unknown Socket Error"},
      {10090, nullptr, "Unknown Socket Error"},
      {10093, nullptr, "WSANOTINITIALISED"},
      {10100, nullptr, "Unknown Socket Error"},
      {10110, nullptr, "WSA_E_NO_MORE"},
      {10112, "WSAEnumNetworkEvents", "WSAEnumNetworkEvents:WSAEREFUSED"},
      {10113, nullptr, "Unknown Socket Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const QVTSocketError error(c.number, c.where);
    EXPECT_STREQ(error.ErrorText().GetData(), c.text);
    EXPECT_EQ(error.ErrorCode(), c.number);
    EXPECT_EQ(error.ErrorClass(), 0);
  }
}

TEST_F(ErrorClasses, SocketErrorZeroTakesTheLastError) {
  platform::SetLastError(10054);
  // The text is chosen from the 0 passed in, before the last error replaces it as the code, so
  // 10054 does not give WSAECONNRESET here.
  const QVTSocketError error(0, "socket");
  EXPECT_STREQ(error.ErrorText().GetData(), "socket:Unknown Socket Error");
  EXPECT_EQ(error.ErrorCode(), 10054);
}

TEST_F(ErrorClasses, ThrownByValueCaughtByReference) {
  platform::SetLastError(3);
  try {
    throw QVTSocketError(10060, "recv");
  } catch (const QVTError& e) {
    // Catching by reference keeps the thrown type; catching by value would slice it to QVTError.
    EXPECT_EQ(typeid(e), typeid(QVTSocketError));
    EXPECT_STREQ(e.what(), "recv:WSAETIMEDOUT");
    EXPECT_EQ(e.ErrNo(), 3);
    const QVTError copy = e;  // the plain part: the engine rethrows server errors so
    EXPECT_EQ(copy.ErrorText(), e.ErrorText());
    EXPECT_EQ(copy.ErrorCode(), 10060);
    EXPECT_EQ(copy.ErrNo(), 3);
  }
}

TEST_F(ErrorClasses, AssignmentCopiesAllFourFields) {
  platform::SetLastError(4);
  const QVTError source("Quelle", 7, 8);
  QVTError target("Ziel", 1, 1);
  target = source;
  EXPECT_EQ(target.ErrorText(), source.ErrorText());
  EXPECT_EQ(target.ErrorClass(), 7);
  EXPECT_EQ(target.ErrorCode(), 8);
  EXPECT_EQ(target.ErrNo(), 4);
}

TEST(StoredNames, CarryTheClassPrefix) {
  EXPECT_STREQ(QVTError().StoredName(), "class QVTError");
  EXPECT_STREQ(QVTSocketError().StoredName(), "class QVTSocketError");
  EXPECT_STREQ(QVTCommError().StoredName(), "class QVTCommError");
  EXPECT_EQ(QVTSocketError().version(), 1);
}

}  // namespace
