// The game's own messages, broadcast like the engine's (core/message.h) and
// read through the same checked cast: the queries for the controller of the
// current level or menu. Their ids continue the engine's numbering.
#pragma once

#include <cstdint>

#include "core/message.h"

namespace VelkEngine {

enum GameMessageId : std::uint32_t {
    MSG_CURR_GC = 25,
    MSG_CURR_MC = 26,
};

// 25: query for the level's GameController; it writes its object index.
class CurrGC : public Message {
public:
    explicit CurrGC(std::uint32_t object = 0) : Message(MSG_CURR_GC), m_object(object) {}
    std::uint32_t m_object;
};

// 26: query for the menu's MainMenuController; it writes its object index.
class CurrMC : public Message {
public:
    explicit CurrMC(std::uint32_t object = 0) : Message(MSG_CURR_MC), m_object(object) {}
    std::uint32_t m_object;
};

template <>
struct MessageIdOf<CurrGC> {
    static constexpr std::uint32_t value = MSG_CURR_GC;
};
template <>
struct MessageIdOf<CurrMC> {
    static constexpr std::uint32_t value = MSG_CURR_MC;
};

}  // namespace VelkEngine
