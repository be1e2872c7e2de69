/*
 * Keeps the current sound system pointer and a process-wide channel serial counter in file-scope
 * state.
 */
#include "audio/soundsystem.h"

namespace VelkEngine {

namespace {
SoundSystem* s_current = nullptr;
std::uint64_t s_last_serial = 0;
}  // namespace

SoundSystem* CurrentSoundSystem() { return s_current; }

void SetCurrentSoundSystem(SoundSystem* system) { s_current = system; }

std::uint64_t NextChannelSerial() { return ++s_last_serial; }

}  // namespace VelkEngine
