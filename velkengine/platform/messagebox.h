// The fatal-error box of the platform layer.
#pragma once

#include <string>

namespace VelkEngine::Platform {

// Shows text in a modal error box over the game window and waits for OK.
// With VELK_ASSERT_NO_DIALOG set, or when no box can be shown, the text goes
// to standard error instead; this never blocks a test run.
void ShowErrorBox(const std::string& text);

}  // namespace VelkEngine::Platform
