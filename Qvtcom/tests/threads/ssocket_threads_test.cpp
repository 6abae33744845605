// Terminate from another thread releases a socket that waits in Read, and one that sleeps
// in its receive in ReadSome (no time-out), on either end of a connection.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/tests/socket_pair.h"

namespace {

using qvtcomtest::ReadExactly;
using qvtcomtest::SocketPair;

TEST(SSocket, TerminateReleasesAWaitingReadWithWhatArrived) {
  SocketPair pair;
  pair.client.Write("ab", 2);  // one segment: once "a" is read, "b" is there too
  EXPECT_EQ(ReadExactly(pair.server, 1), "a");
  std::size_t got = 99;
  char buffer[8];
  std::thread reader([&] { got = pair.server.Read(buffer, sizeof buffer); });
  pair.server.Terminate();
  reader.join();
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(buffer[0], 'b');
}

TEST(SSocket, TerminateReleasesAReadSomeAsleepInItsReceive) {
  SocketPair pair;
  for (SSocket* end : {&pair.server, &pair.client}) {
    std::size_t got = 99;
    char buffer[8];
    std::thread reader([&] { got = end->ReadSome(buffer, sizeof buffer); });
    end->Terminate();
    reader.join();
    EXPECT_EQ(got, 0u);
  }
}

// What arrived before the end of a connection is still read whole by ReadSome; then the
// end is told as a closed connection.
TEST(SSocket, ReadSomeTakesWhatArrivedThenSeesThePeersClose) {
  SocketPair pair;
  std::string got;
  std::thread reader([&] {
    char buffer[8];
    const std::size_t n = pair.server.ReadSome(buffer, sizeof buffer);
    got.assign(buffer, n);
    EXPECT_THROW(pair.server.ReadSome(buffer, sizeof buffer), QVTError);
  });
  pair.client.Write("abc", 3);
  pair.client.CloseHandle();
  reader.join();
  EXPECT_EQ(got, "abc");
  EXPECT_FALSE(pair.server.IsConnected());
}

}  // namespace
