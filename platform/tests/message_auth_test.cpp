// The keyed hash against a published test vector, and fresh challenges.
#include <gtest/gtest.h>

#include "platform/comm/message_auth.h"

TEST(MessageAuth, KeyedHashMatchesTheStandardVector) {
  EXPECT_EQ(platform::HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_NE(platform::RandomHex(8), platform::RandomHex(8));
  EXPECT_EQ(platform::RandomHex(7).size(), 14u);
  EXPECT_TRUE(platform::ConstantTimeEqual("abc", "abc"));
  EXPECT_FALSE(platform::ConstantTimeEqual("abc", "abd"));
  EXPECT_FALSE(platform::ConstantTimeEqual("abc", "ab"));
}
