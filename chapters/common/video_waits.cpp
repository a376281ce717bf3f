#include "chapters/common/video_waits.h"

#include "engine/game_state.h"
#include "engine/window.h"
#include "scene/speech.h"
#include "scene/video_speech.h"

// STAND-IN until the shared video waits are built.
void wait_video_line() {
    while (other_speech_active && !menu_request && !quit_requested.load() && room_id != 255) {
        update_video_speech(0);
        pump_frame();
    }
}
