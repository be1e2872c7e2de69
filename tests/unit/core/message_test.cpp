// The checked cast through which receivers read message payloads.
#include <gtest/gtest.h>

#include "core/message.h"

using namespace VelkEngine;

TEST(MessageCastTest, GivesThePayloadOnlyForItsOwnId) {
    KeyUp key(27);
    Message* message = &key;
    ASSERT_NE(MessageAs<KeyUp>(message), nullptr);
    EXPECT_EQ(MessageAs<KeyUp>(message)->m_key, 27u);
    EXPECT_EQ(MessageAs<KeyDown>(message), nullptr);
    EXPECT_EQ(MessageAs<CurrGC>(nullptr), nullptr);
    CurrGC query;
    EXPECT_EQ(MessageAs<CurrMC>(&query), nullptr);
}
