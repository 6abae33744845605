// Terminate from another thread releases a socket that waits in Read.
#include <gtest/gtest.h>

#include <thread>

#include "Qvtcom/comm/ssocket.h"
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

}  // namespace
