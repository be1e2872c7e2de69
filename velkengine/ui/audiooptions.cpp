#include "ui/audiooptions.h"

namespace VelkEngine {

AudioOptions g_audio_options;

}  // namespace VelkEngine
