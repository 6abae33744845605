// Calls through CallForeign: every argument kind reaches the callee at its place in a
// mixed list, integer, pair and floating-point results come back, more arguments than
// registers go through the stack, and an exception of the callee reaches the caller.
#include "platform/processes/foreign_call.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

struct ForeignTestPair {
  std::uint32_t first;
  std::uint32_t second;
};

extern "C" {
std::int64_t ForeignMixed(std::int32_t a, ForeignTestPair p, double d, std::int64_t l, const char* text) {
  return a * 1000000 + static_cast<std::int64_t>(p.first) * 10000 + p.second * 100 + static_cast<std::int64_t>(d * 10) +
         l + static_cast<std::int64_t>(std::strlen(text));
}
double ForeignHalf(double d, std::int32_t n) { return d / n; }
ForeignTestPair ForeignSwap(ForeignTestPair p) { return ForeignTestPair{p.second, p.first}; }
std::int32_t ForeignNegative() { return -5; }
std::int32_t ForeignSumOfTen(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                             std::int32_t f, std::int32_t g, std::int32_t h, std::int32_t i, std::int32_t j) {
  return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i + 10 * j;
}
std::int32_t ForeignThrow(std::int32_t) { throw std::runtime_error("thrown by the callee"); }
}

ForeignArg ForeignInt32(std::int32_t v) {
  ForeignArg a;
  a.kind = ForeignKind::kInt32;
  a.value.int32 = v;
  return a;
}
ForeignArg ForeignInt64(std::int64_t v) {
  ForeignArg a;
  a.kind = ForeignKind::kInt64;
  a.value.int64 = v;
  return a;
}
ForeignArg ForeignReal(double v) {
  ForeignArg a;
  a.kind = ForeignKind::kDouble;
  a.value.real = v;
  return a;
}
ForeignArg ForeignWords(std::uint32_t first, std::uint32_t second) {
  ForeignArg a;
  a.kind = ForeignKind::kWordPair;
  a.value.words[0] = first;
  a.value.words[1] = second;
  return a;
}
ForeignArg ForeignPointer(const void* p) {
  ForeignArg a;
  a.kind = ForeignKind::kPointer;
  a.value.pointer = const_cast<void*>(p);
  return a;
}

std::uint64_t ForeignCallInt(void* f, const std::vector<ForeignArg>& args) {
  ForeignValue v;
  EXPECT_TRUE(CallForeign(f, args, ForeignResult::kInt64, &v));
  return v.bits;
}

TEST(ForeignCallTest, ArgumentsAndResultsOfEveryKind) {
  EXPECT_EQ(static_cast<std::int64_t>(ForeignCallInt(reinterpret_cast<void*>(&ForeignMixed),
                                              {ForeignInt32(7), ForeignWords(3, 4), ForeignReal(2.5), ForeignInt64(5000000000), ForeignPointer("abc")})),
            7000000 + 30000 + 400 + 25 + 5000000000 + 3);

  ForeignValue half;
  ASSERT_TRUE(CallForeign(reinterpret_cast<void*>(&ForeignHalf), std::vector<ForeignArg>{ForeignReal(3.0), ForeignInt32(4)},
                          ForeignResult::kDouble, &half));
  double d;
  std::memcpy(&d, &half.bits, sizeof d);
  EXPECT_EQ(d, 0.75);

  // A returned pair fills the 8 result bytes, first word low.
  EXPECT_EQ(ForeignCallInt(reinterpret_cast<void*>(&ForeignSwap), {ForeignWords(1, 2)}), (std::uint64_t{1} << 32) | 2u);
  // An int result is its low half.
  EXPECT_EQ(static_cast<std::int32_t>(ForeignCallInt(reinterpret_cast<void*>(&ForeignNegative), {})), -5);

  std::vector<ForeignArg> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back(ForeignInt32(i));
  EXPECT_EQ(static_cast<std::int32_t>(ForeignCallInt(reinterpret_cast<void*>(&ForeignSumOfTen), ten)), 385);
}

TEST(ForeignCallTest, TooManyArgumentsAreRefusedAndCalleeExceptionsPassThrough) {
  std::vector<ForeignArg> many(kMaxForeignArgs + 1, ForeignInt32(0));
  ForeignValue v;
  EXPECT_FALSE(CallForeign(reinterpret_cast<void*>(&ForeignNegative), many, ForeignResult::kInt64, &v));

  EXPECT_THROW(ForeignCallInt(reinterpret_cast<void*>(&ForeignThrow), {ForeignInt32(1)}), std::runtime_error);
}

}  // namespace
}  // namespace platform
