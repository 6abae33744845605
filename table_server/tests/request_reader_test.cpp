// The request reader over a real socket: fields of requests that arrived in one piece or
// in several, the bytes behind one request kept for the next, a run longer than the buffer
// read straight into its place, the frame's byte limit, the peer's close, and the call
// before each wait (the connection sends its held answers then).
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "Qvtcom/comm/ssocket.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "table_server/request_reader.h"

namespace {

// A connected pair on the loopback: `client` writes, `served` is read by the reader.
struct SocketPair {
  SocketPair() : served(listener) {
    SSocketInit();
    EXPECT_EQ(listener.Bind(0, "127.0.0.1"), 0);
    EXPECT_EQ(listener.Listen(1), 0);
    std::thread accept([this] { EXPECT_TRUE(listener.Accept(served)); });
    EXPECT_EQ(client.Connect("127.0.0.1", listener.LocalPort()), 0);
    accept.join();
  }
  SSocket listener;
  SSocket served;
  SSocket client;
};

TEST(RequestReader, FieldsAcrossPiecesAndRequestsAreReadInOrder) {
  SocketPair pair;
  tblserver::RequestReader in(pair.served);
  // Two requests sent at once, then a third in two pieces that split a field.
  const std::int32_t first[] = {1012, 7, 3};
  const std::int32_t second[] = {1010, 9};
  std::string bytes(reinterpret_cast<const char*>(first), sizeof first);
  bytes.append(reinterpret_cast<const char*>(second), sizeof second);
  pair.client.Write(bytes.data(), bytes.size());
  std::int32_t value = 0;
  for (const std::int32_t expected : {1012, 7, 3}) {
    in.StartRequest(64);
    in >> value;
    EXPECT_EQ(value, expected);
  }
  EXPECT_EQ(in.Buffered(), sizeof second);  // the next request waits in the buffer
  in.StartRequest(8);
  in >> value;
  EXPECT_EQ(value, 1010);
  in >> value;
  EXPECT_EQ(value, 9);
  const std::int64_t third = 0x0102030405060708;
  pair.client.Write(&third, 3);
  std::thread rest([&] { pair.client.Write(reinterpret_cast<const char*>(&third) + 3, 5); });
  std::int64_t got = 0;
  in.StartRequest(8);
  in >> got;
  rest.join();
  EXPECT_EQ(got, third);
}

TEST(RequestReader, ARunLongerThanTheBufferArrivesWhole) {
  SocketPair pair;
  tblserver::RequestReader in(pair.served);
  std::vector<unsigned char> record(100'000);
  std::iota(record.begin(), record.end(), static_cast<unsigned char>(0));
  const std::int32_t head = 42;
  std::thread writer([&] {
    pair.client.Write(&head, sizeof head);
    pair.client.Write(record.data(), record.size());
  });
  in.StartRequest(-1);
  std::int32_t value = 0;
  in >> value;
  std::vector<unsigned char> got(record.size());
  in.read(got.data(), got.size(), 1);
  writer.join();
  EXPECT_EQ(value, head);
  EXPECT_EQ(got, record);
}

TEST(RequestReader, ItCallsBeforeWaitingOnlyWhenNoRequestIsBuffered) {
  SocketPair pair;
  int waits = 0;
  const std::int32_t later = 1009;
  // The client sends its next request only once the reader would wait: as a client that
  // waits for its answers would.
  tblserver::RequestReader in(pair.served, [&] {
    ++waits;
    pair.client.Write(&later, sizeof later);
  });
  const std::int32_t frame[] = {1002, 1012};  // two requests in one frame
  pair.client.Write(frame, sizeof frame);
  std::int32_t value = 0;
  for (const std::int32_t expected : {1002, 1012}) {
    in.StartRequest(4);
    in >> value;
    EXPECT_EQ(value, expected);
  }
  EXPECT_EQ(waits, 0);
  in.StartRequest(4);
  in >> value;
  EXPECT_EQ(value, later);
  EXPECT_EQ(waits, 1);
}

// The logon line comes in pieces, with the first request right behind its end: the line is
// taken whole without its carriage return, and the request stays for the requests' reads.
// A line past its limit is told as soon as the limit is passed.
TEST(RequestReader, ALineIsTakenInPiecesAndWhatFollowsItStays) {
  SocketPair pair;
  tblserver::RequestReader in(pair.served);
  using Part = tblserver::RequestReader::LinePart;
  std::string line;
  pair.client.Write("QVTC:1:", 7);
  EXPECT_EQ(in.ReadLinePart(&line, 100), Part::kMore);
  const std::int32_t request = 1012;
  std::string rest = "abc\r\n";
  rest.append(reinterpret_cast<const char*>(&request), sizeof request);
  pair.client.Write(rest.data(), rest.size());
  EXPECT_EQ(in.ReadLinePart(&line, 100), Part::kEnded);
  EXPECT_EQ(line, "QVTC:1:abc");
  EXPECT_EQ(in.Buffered(), sizeof request);
  std::int32_t value = 0;
  in.StartRequest(4);
  in >> value;
  EXPECT_EQ(value, request);

  const std::string endless(300, 'Q');
  pair.client.Write(endless.data(), endless.size());
  std::string tooLong;
  EXPECT_EQ(in.ReadLinePart(&tooLong, 100), Part::kTooLong);
  EXPECT_EQ(tooLong.size(), 100u);
}

TEST(RequestReader, TheFrameLimitAndThePeersCloseEndTheRead) {
  SocketPair pair;
  tblserver::RequestReader in(pair.served);
  const std::int32_t words[] = {1, 2};
  pair.client.Write(words, sizeof words);
  in.StartRequest(6);
  std::int32_t value = 0;
  in >> value;
  EXPECT_THROW(in >> value, QVTError);  // 4 more bytes, 2 allowed
  pair.client.CloseHandle();
  in.StartRequest(64);
  in >> value;  // the 4 bytes already received
  EXPECT_EQ(value, 2);
  EXPECT_THROW(in >> value, QVTError);
}

}  // namespace
