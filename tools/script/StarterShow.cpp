/*
 * Writes a new starter show into a new or empty folder: a script, one generated picture and a
 * song. write checks the tempo and the folder before anything is created, then settles how many
 * bars the script spans, which is BARS or fewer when a given song is shorter. The script text
 * comes from script, and the picture's pixels come from paint and are encoded as PNG. The song is
 * either the given MP3 copied byte for byte or a click track from clickTrack encoded at KBPS.
 */
#include "tools/script/StarterShow.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "support/Blob.h"
#include "support/FileException.h"
#include "support/Image32.h"
#include "support/OutputFile.h"
#include "support/PngWriter.h"
#include "support/RegularFile.h"
#include "support/Show.h"
#include "tools/musicgen/Mp3Encoder.h"
#include "tools/script/Waveform.h"

namespace {

// An MP3 brought in is a song, not an album.
constexpr size_t SONG_MAX_BYTES = 256 * 1024 * 1024;
constexpr int KBPS = 128;
constexpr double PI = 3.14159265358979323846;

std::string seconds(double value)
{
    // %g keeps times short; at 120 beats a minute, a beat prints as 0.5.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// start and end, in seconds, of the beats from..to.
std::string span(double beat, double from, double to)
{
    // from and to are counted in beats, so beat 0.5 with from 4 and to 32 gives start="2"
    // end="16".
    return "start=\"" + seconds(from * beat) + "\" end=\"" + seconds(to * beat) + "\"";
}

void writeText(const std::filesystem::path& path, const std::string& text)
{
    Helper::writeWhole(path, text.data(), text.size());
}

} // namespace

const std::vector<StarterShow::Picture>& StarterShow::pictures()
{
    // The floating picture is drawn at any size with its alpha: a soft disc reads as "put yours here".
    static const std::vector<Picture> list = {{"meditate/meditate.png", 160, 160}};
    return list;
}

void StarterShow::paint(const Picture& picture, Helper::Image32& image)
{
    image.resize(picture.width, picture.height);
    // Distances are scaled by half the shorter side, so 1.0 is the disc's edge even in a picture
    // that is not square.
    const double radius = std::min(picture.width, picture.height) / 2.0;
    for (int y = 0; y < picture.height; ++y) {
        uint32_t* row = image.getRow(y);
        for (int x = 0; x < picture.width; ++x) {
            // Adding 0.5 measures from pixel centres, so the disc is symmetric about the picture's
            // middle.
            const double dx = x + 0.5 - picture.width / 2.0;
            const double dy = y + 0.5 - picture.height / 2.0;
            const double distance = std::sqrt(dx * dx + dy * dy) / radius;
            // Gold, opaque in the middle, fading out to the rim; a ring marks the edge.
            const double ring = std::fabs(distance - 0.85) < 0.04 ? 1.0 : 0.0;
            // fill is 1 at the centre and falls to 0 at the rim; beyond the rim both fill and ring
            // are 0, so the corners are fully transparent.
            const double fill = distance < 1.0 ? 1.0 - distance * distance : 0.0;
            // The fill is capped at 0.8 opacity and the ring at full: at the centre alpha is 0.8
            // (a = 204), and on the ring it is 1.0 (a = 255).
            const double alpha = std::min(1.0, std::max(fill * 0.8, ring));
            const auto a = static_cast<uint32_t>(std::lround(alpha * 255.0));
            const uint32_t r = ring > 0.0 ? 0xFF : 0xE8;
            const uint32_t g = ring > 0.0 ? 0xF0 : 0xB0;
            const uint32_t b = ring > 0.0 ? 0xD0 : 0x40;
            // Alpha goes in the top byte, then red, green and blue.
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
}

std::string StarterShow::script(double tempo, int bars)
{
    // At tempo 120 a beat is 0.5 s and a bar is 2 s, with four beats to a bar.
    const double beat = 60.0 / tempo;
    const double bar = 4.0 * beat;
    const int beats = 4 * bars;
    // This is integer division, so an odd count moves the half-way change half a bar early; 5 bars
    // give half = 2.
    const int half = bars / 2;
    std::string text = "<script tempo=\"" + seconds(tempo) + "\">\n";
    text += "  <note text=\"A starter show: " + std::to_string(bars) + " bars at " + seconds(tempo) +
            " beats a minute, a beat is " + seconds(beat) + " s, a bar " + seconds(bar) +
            " s. Times are seconds of quillmarsh.mp3; trigger times are seconds after their entry's start. "
            "Effects draw in the order they stand here, each over the ones before. "
            "quillmarsh-script effects lists every effect, its triggers and pictures; "
            "quillmarsh-script check finds what the player would refuse.\"/>\n";
    // background and grid span every beat, from 0 to 4 × bars.
    text += "  <effect name=\"background\" " + span(beat, 0, beats) + ">\n";
    text += "    <note text=\"First, so every frame starts clean: it fills the frame with a colour. "
            "Black until half way, then the green of 'star'.\"/>\n";
    text += "    <trigger name=\"color\" value=\"black\" start=\"0\"/>\n";
    text += R"(    <trigger name="color" value="star" start=")" + seconds(half * bar) + "\"/>\n";
    text += "  </effect>\n";
    text += "  <effect name=\"grid\" " + span(beat, 0, beats) + ">\n";
    text += "    <note text=\"A dot travelling along row 10 from the entry's start to its end (over an effect that "
            "does not clear the frame it leaves a line); its colour is a decimal 0xRRGGBB: gold, then white from half "
            "way.\"/>\n";
    text += "    <trigger name=\"color\" value=\"15118400\" start=\"0\"/>\n";
    text += R"(    <trigger name="color" value="16777215" start=")" + seconds(half * bar) + "\"/>\n";
    text += "  </effect>\n";
    // meditate leaves out the first and last bar; with 8 bars it spans beats 4 to 28.
    text += "  <effect name=\"meditate\" " + span(beat, 4, beats - 4) + ">\n";
    text += "    <note text=\"A picture floating over the frame from bar 1 to the last bar, blended by its alpha: "
            "replace meditate/meditate.png by your own, any size.\"/>\n";
    text += "  </effect>\n";
    // flares and invert start at beat 4 × half, the same moment the colour triggers switch.
    text += "  <effect name=\"flares\" " + span(beat, 4 * half, beats) + ">\n";
    text += "    <note text=\"Glowing flares from half way to the end.\"/>\n";
    text += "  </effect>\n";
    text += "  <effect name=\"invert\" " + span(beat, 4 * half, beats) + ">\n";
    text += "    <note text=\"Last, so it inverts everything drawn before it: a flash on the first beat of each "
            "bar, back to normal on the second. Flashes more than three times a second are unsafe for "
            "viewers with photosensitive epilepsy; check warns about them.\"/>\n";
    // repeat is bars − half, the number of bars these entries cover, with the repeats one bar
    // apart; the normal trigger below starts one beat later, so each flash lasts one beat.
    text += R"(    <trigger name="mode" value="invert" start="0" repeat=")" + std::to_string(bars - half) +
            "\" delay=\"" + seconds(bar) + "\"/>\n";
    text += R"(    <trigger name="mode" value="normal" start=")" + seconds(beat) + "\" repeat=\"" +
            std::to_string(bars - half) + "\" delay=\"" + seconds(bar) + "\"/>\n";
    text += "  </effect>\n";
    text += "</script>\n";
    return text;
}

std::vector<float> StarterShow::clickTrack(double tempo, double length)
{
    // Frames are rounded up so the buffer covers all of length; it is interleaved stereo, two
    // floats a frame, with both channels alike.
    const auto frames = static_cast<size_t>(std::ceil(length * SAMPLE_RATE));
    std::vector<float> stereo(frames * 2, 0.0f);
    const double beat = 60.0 / tempo;
    constexpr double CLICK_SECONDS = 0.05;
    // There is one click per beat while its start is before length; every fourth beat, starting
    // with beat 0, is higher and louder to mark the bar.
    for (int n = 0; n * beat < length; ++n) {
        const bool accent = n % 4 == 0;
        const double pitch = accent ? 1760.0 : 880.0;
        const double level = accent ? 0.7 : 0.4;
        // Each click starts at its own beat time rounded to the nearest frame, so the rounding
        // does not add up over a long track.
        const auto first = static_cast<size_t>(std::llround(n * beat * SAMPLE_RATE));
        // A click lasts at most 0.05 s and is cut at the buffer's end; by 0.05 s, exp(−80 t) has
        // fallen to about 0.018 of its starting value.
        for (size_t i = 0; i < static_cast<size_t>(CLICK_SECONDS * SAMPLE_RATE) && first + i < frames; ++i) {
            const double t = static_cast<double>(i) / SAMPLE_RATE;
            const auto value = static_cast<float>(level * std::exp(-t * 80.0) * std::sin(2.0 * PI * pitch * t));
            stereo[2 * (first + i)] = value;
            stereo[2 * (first + i) + 1] = value;
        }
    }
    return stereo;
}

void StarterShow::write(const std::filesystem::path& folder, const Settings& settings)
{
    // The check is written as a negated range test so that NaN, which fails every comparison, is
    // refused as well.
    if (!(settings.tempo >= MIN_TEMPO && settings.tempo <= MAX_TEMPO))
        throw std::invalid_argument("--tempo " + seconds(settings.tempo) + " is not between " + seconds(MIN_TEMPO) +
                                    " and " + seconds(MAX_TEMPO) + " beats a minute");
    std::error_code error;
    // With the error_code overloads, a path that cannot be inspected reads as not existing instead
    // of throwing here.
    if (std::filesystem::exists(folder, error)) {
        if (!std::filesystem::is_directory(folder, error))
            throw Helper::FileException("StarterShow::write; '%s' is not a folder", folder.c_str());
        if (!std::filesystem::is_empty(folder, error))
            throw Helper::FileException("StarterShow::write; The folder '%s' is not empty: a new show is written "
                                        "into a new or empty folder only",
                                        folder.c_str());
    }
    // This is the seconds in a bar of four beats, for example 2 s at 120.
    const double bar = 4.0 * 60.0 / settings.tempo;
    int bars = BARS;
    std::string song;
    if (settings.song) {
        // The song is read into memory, capped at SONG_MAX_BYTES, before the folder is created, so
        // a failure here leaves nothing behind.
        song = Helper::RegularFile::read(settings.song->string(), SONG_MAX_BYTES, "reading the song");
        const double length = Waveform::length(settings.song->string());
        if (length < 0.0)
            throw Helper::FileException("StarterShow::write; '%s' can not be read as MP3", settings.song->c_str());
        // Only whole bars that fit are used: a 30 s song at 120 (2 s bars) gives 15 bars, or BARS
        // if that is fewer.
        bars = std::min(BARS, static_cast<int>(std::floor(length / bar)));
        if (bars < 2)
            throw Helper::FileException("StarterShow::write; The song '%s' is %s s long, shorter than two bars "
                                        "(%s s) at this tempo",
                                        settings.song->c_str(), seconds(length).c_str(), seconds(2 * bar).c_str());
    }
    // Created only after every check has passed.
    std::filesystem::create_directories(folder);

    writeText(folder / Show::SCRIPT, script(settings.tempo, bars));
    for (const Picture& picture : pictures()) {
        // Picture names carry a subfolder, which is created first.
        std::filesystem::create_directories((folder / picture.name).parent_path());
        Helper::Image32 image;
        paint(picture, image);
        const Helper::Blob png = Helper::writePng(image, true);
        Helper::writeWhole(folder / picture.name, png.getBytes(), static_cast<size_t>(png.getSize()));
    }
    if (settings.song) {
        // The given song is written exactly as it was read, with no re-encoding.
        writeText(folder / Show::SONG, song);
        return;
    }
    // Half a second of silence after the last entry, so the show ends before the music does.
    Helper::OutputFile output(folder / Show::SONG, false);
    // The length is bars × bar + 0.5 s, so 8 bars at 120 give 16.5 s.
    Mp3Encoder::encode(clickTrack(settings.tempo, bars * bar + 0.5), SAMPLE_RATE, KBPS,
                       output.getTemporaryPath().string());
    output.commit();
}
