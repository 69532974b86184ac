#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct mpg123_handle_struct;

// The music player of the browser build, and the show's clock as natively: the MP3 decoded by
// libmpg123 (the same library, flags and output format as the native sound layer, so the same
// samples) and played by the page through Web Audio, whose clock gives the position. The
// operations, their time conversions and their messages are the native player's.
//
//     WebMusic music;
//     music.load(Show::SONG);          // opens; decoding goes on in decode() calls
//     while (!music.decode(44100)) {}  // a second of sound per call, between frames
//     music.play();
class WebMusic {
public:
    WebMusic() = default;
    ~WebMusic();
    WebMusic(const WebMusic&) = delete;
    WebMusic& operator=(const WebMusic&) = delete;

    // Opens the song by its plain file name; "Could not load the song NAME" when it is missing
    // or no MP3.
    void load(const std::string& name);
    // Decodes up to `frames` more sample frames; true once the whole song is with the page.
    // A song that yields no sound at all is refused as load() refuses it.
    bool decode(int64_t frames);
    bool isLoaded() const { return loaded; }

    void play();
    void pause();
    // Seconds as a float, truncated to whole milliseconds as the native player does.
    void setTimer(float seconds);
    double getTimer();

private:
    void close();

    std::string name;
    mpg123_handle_struct* handle = nullptr;
    int channels = 0;
    long rate = 0;
    std::vector<int16_t> samples;
    bool loaded = false;
    bool paused = false;
};
