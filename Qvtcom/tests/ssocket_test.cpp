// Sockets and socket stores over a loopback connection: exact reads, reads of what has
// arrived, lines, the peer's close, Terminate, and when a buffered store sends.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "Qvtcom/comm/persistent_socket.h"
#include "Qvtcom/comm/qvtsocketerror.h"
#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/tests/socket_pair.h"

namespace {

using qvtcomtest::ReadExactly;
using qvtcomtest::SocketPair;

// ReadSome until n bytes are there (they may come in pieces).
std::string ReadExactlySome(SSocket& socket, char* buffer, std::size_t n) {
  std::string got;
  while (got.size() < n) {
    const std::size_t some = socket.ReadSome(buffer, n - got.size());
    if (some == 0) break;
    got.append(buffer, some);
  }
  return got;
}

TEST(SSocket, UnresolvableHostFailsWithInvalidArgument) {
  SSocket socket;
  EXPECT_EQ(socket.Connect("no-such-host.invalid", 5342), -1);
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_EQ(GetLastSocketError(), 10022);
}

TEST(SSocket, ReadsExactlyAndByLines) {
  SocketPair pair;
  EXPECT_EQ(pair.server.Read(nullptr, 0), 0u);
  pair.client.Write("abc\r\nrest-of-it", 15);
  char line[20];
  EXPECT_EQ(pair.server.ReadLine(line, 19), 3u);
  EXPECT_STREQ(line, "abc");
  char rest[10];
  EXPECT_EQ(pair.server.Read(rest, 10), 10u);
  EXPECT_EQ(std::string(rest, 10), "rest-of-it");

  pair.client.WriteLine("toolongline");
  EXPECT_EQ(pair.server.ReadLine(line, 4), 4u);  // the rest of the line is dropped
  EXPECT_STREQ(line, "tool");
}

TEST(SSocket, ReadSomeTakesWhatHasArrived) {
  SocketPair pair;
  char buffer[64];
  pair.client.Write("abcdef", 6);
  EXPECT_EQ(pair.server.ReadSome(buffer, 3), 3u);  // no more than asked for
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(pair.server.ReadSome(buffer, sizeof buffer), 3u);  // no more than there
  EXPECT_EQ(std::string(buffer, 3), "def");
  // Bytes from another thread, there before the read or coming while it waits.
  std::thread writer([&] { pair.client.Write("gh", 2); });
  EXPECT_EQ(ReadExactlySome(pair.server, buffer, 2), "gh");
  writer.join();
  pair.server.SetTimeout(std::chrono::milliseconds(1));
  EXPECT_THROW(pair.server.ReadSome(buffer, sizeof buffer), QVTSocketError);  // the time-out
  pair.server.SetTimeout(platform::kInfinite);
}

TEST(SSocket, ReadSomeAfterThePeersCloseThrows) {
  SocketPair pair;
  char buffer[8];
  pair.client.CloseHandle();
  EXPECT_THROW(pair.server.ReadSome(buffer, sizeof buffer), QVTSocketError);
}

TEST(SSocket, PeerCloseThrowsFromReadAndDisconnects) {
  SocketPair pair;
  pair.client.CloseHandle();
  char buffer[8];
  try {
    pair.server.Read(buffer, sizeof buffer);
    FAIL() << "no error";
  } catch (const QVTSocketError& error) {
    EXPECT_NE(std::string(error.ErrorText().GetData()).find("recv"), std::string::npos);
  }
  EXPECT_FALSE(pair.server.IsConnected());
}

TEST(PersistentSocket, SmallWritesWaitForTheFirstReadLargeOnesGoAtOnce) {
  SocketPair pair;
  {
    persistent_Socket store(pair.client, 64);
    store << std::int32_t{7};
    pair.client.Write("M", 1);  // straight past the store: arrives before the buffered 7
    EXPECT_EQ(ReadExactly(pair.server, 1), "M");
    const std::vector<char> big(100, 'x');
    EXPECT_EQ(store.write(big.data(), 1, big.size()), big.size());
    // The buffered int went first, then the large block directly.
    EXPECT_EQ(ReadExactly(pair.server, 4), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(ReadExactly(pair.server, 100), std::string(100, 'x'));
    store << std::int32_t{8};
    pair.server.Write("\x01\0\0\0", 4);
    std::int32_t answer = 0;
    store >> answer;  // sends the 8 first
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(ReadExactly(pair.server, 4), std::string("\x08\0\0\0", 4));
    store << std::int32_t{9};
  }
  EXPECT_EQ(ReadExactly(pair.server, 4), std::string("\x09\0\0\0", 4));  // the destructor's
}

// Fault guarded: a write cut short by Terminate was reported as complete, leaving half
// a request on the wire and the connection out of step.
TEST(PersistentSocket, WriteCutShortIsNotReportedComplete) {
  SocketPair pair;
  pair.client.Terminate();
  persistent_Socket store(pair.client, 0);
  const std::vector<char> huge(64 << 20, 'y');  // more than the socket buffers take
  EXPECT_EQ(store.write(huge.data(), huge.size(), 1), 0u);
  EXPECT_FALSE(pair.client.IsConnected());
  EXPECT_THROW(store << std::int32_t{1}, QVTError);
}

TEST(PersistentSocket, ReadLimitRefusesLongerStoredLengths) {
  SocketPair pair;
  persistent_Socket store(pair.server, 0);
  store.SetReadLimit(16);
  const unsigned char claim[] = {0xFF, 0xFF, 0xFF, 0x0F};  // a text of 268 MB
  pair.client.Write(claim, sizeof claim);
  SString text;
  try {
    store >> text;
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), qvtcom::kReadBeyondEof);
  }
}

// The stores of one socket share its write buffer one after the other; a store made
// while another holds it buffers in one of its own, and neither mixes its bytes into the
// other's.
TEST(PersistentSocket, StoresOfOneSocketKeepTheirOwnBytes) {
  SocketPair pair;
  {
    persistent_Socket first(pair.client, 64);
    first << std::int32_t{1};
    {
      persistent_Socket second(pair.client, 128);  // bigger than the one first holds
      second << std::int32_t{2};
    }
    first << std::int32_t{3};
  }
  for (int round = 4; round < 7; ++round) {
    persistent_Socket next(pair.client, 64);  // takes the buffer the others left
    next << std::int32_t{round};
  }
  EXPECT_EQ(ReadExactly(pair.server, 4), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(ReadExactly(pair.server, 8), std::string("\x01\0\0\0\x03\0\0\0", 8));
  for (char round = 4; round < 7; ++round)
    EXPECT_EQ(ReadExactly(pair.server, 4), std::string(1, round) + std::string(3, '\0'));
}

TEST(PersistentSocket, SocketCmdIsEightLittleEndianBytes) {
  SocketPair pair;
  {
    persistent_Socket store(pair.client, 100);
    store << SocketCmd{1012, 0x01020304};
  }
  EXPECT_EQ(ReadExactly(pair.server, 8), std::string("\xF4\x03\0\0\x04\x03\x02\x01", 8));
}

}  // namespace
