// The browser build's entry points. The page (web/quillmarsh.js) writes the show's files into
// the folder SHOW_FOLDER of the program's file system, then calls quill_start(); from then on
// the player runs once per animation frame and the page hands it the input.
#include <emscripten.h>
#include <unistd.h>

#include <memory>

#include "platform/web/WebPage.h"
#include "platform/web/WebPlayer.h"

namespace {

constexpr const char* SHOW_FOLDER = "/show";

std::unique_ptr<WebPlayer> player;

void tick() { player->tick(); }

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void quill_start()
{
    // The music is read by its plain name, relative to the working folder, as natively.
    if (chdir(SHOW_FOLDER) != 0) {
        WebPage::showMessage("Helper::Exception", "The show's data did not arrive");
        return;
    }
    player = std::make_unique<WebPlayer>(".");
    emscripten_set_main_loop(tick, 0, false);
}

EMSCRIPTEN_KEEPALIVE void quill_key(int keyCode, int character)
{
    if (player)
        player->key(keyCode, character);
}

EMSCRIPTEN_KEEPALIVE void quill_pointer(int x, int y, int pressed)
{
    if (player)
        player->pointer(x, y, pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void quill_still_at(double time)
{
    if (player)
        player->stillAt(time);
}

// 0 opening, 1 launcher, 2 show, 3 still, 4 stopped (WebPlayer::State).
EMSCRIPTEN_KEEPALIVE int quill_state() { return player ? static_cast<int>(player->getState()) : 0; }

EMSCRIPTEN_KEEPALIVE double quill_frame_time() { return player ? player->getFrameTime() : 0.0; }

} // extern "C"

int main() { return 0; }
