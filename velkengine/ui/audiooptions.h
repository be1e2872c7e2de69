// The music and effects options as the player last set them. The audio
// groups keep their mute state for the whole program, so the options do too:
// a new level starts showing what the player chose, not "on". The options
// screen's switches toggle them and send the matching Mute messages; the
// level controller copies them when a level starts.
#pragma once

namespace VelkEngine {

struct AudioOptions {
    bool music_on = true;  // the music group is not muted
    bool sfx_on = true;    // the effects group is not muted
};

extern AudioOptions g_audio_options;

}  // namespace VelkEngine
