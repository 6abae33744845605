// A connected pair of sockets over 127.0.0.1 for the socket tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Qvtcom/comm/ssocket.h"

namespace qvtcomtest {

// A connected pair over 127.0.0.1.
struct SocketPair {
  SocketPair() {
    EXPECT_TRUE(SSocketInit());
    EXPECT_EQ(listener.Bind(0, "127.0.0.1"), 0);
    EXPECT_EQ(listener.Listen(4), 0);
    EXPECT_EQ(client.Connect("127.0.0.1", listener.LocalPort()), 0);
    EXPECT_TRUE(listener.Accept(server));
  }
  // Both ends go at once, so neither waits for the other's close.
  ~SocketPair() {
    client.CloseHandle();
    server.CloseHandle();
  }
  SSocket listener;
  SSocket client;
  SSocket server{listener};
};

inline std::string ReadExactly(SSocket& socket, std::size_t n) {
  std::string got(n, '\0');
  EXPECT_EQ(socket.Read(got.data(), n), n);
  return got;
}

}  // namespace qvtcomtest
