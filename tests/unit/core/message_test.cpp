// The checked cast through which receivers read message payloads.
#include <gtest/gtest.h>

#include "core/message.h"

using namespace VelkEngine;

// MessageAs gives the payload only when the message's id matches the requested type; any other
// type, and null, give nullptr.
TEST(MessageCastTest, GivesThePayloadOnlyForItsOwnId) {
    KeyUp key(27);
    Message* message = &key;
    ASSERT_NE(MessageAs<KeyUp>(message), nullptr);
    EXPECT_EQ(MessageAs<KeyUp>(message)->m_key, 27u);
    EXPECT_EQ(MessageAs<KeyDown>(message), nullptr);
    EXPECT_EQ(MessageAs<SelectedUnit>(nullptr), nullptr);
    SelectedUnit query(3);
    EXPECT_EQ(MessageAs<SetCamera>(&query), nullptr);
}
