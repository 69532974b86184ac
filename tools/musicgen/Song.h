#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The demo's soundtrack: a small synthesiser (drums, bass, lead, arpeggio, pads) driven by a
// fixed arrangement of sections, each with its own chords. Rendering is deterministic: the same
// samples on every run.
class Song {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr double BPM = 120.0;
    static constexpr int BEATS_PER_BAR = 4;
    // Integrated loudness the mix is brought to, and the sample peak it must stay under (the MP3
    // encoding adds some 0.6 dB to the peaks, and the player gets the decoded samples).
    static constexpr double TARGET_LUFS = -14.0;
    static constexpr double PEAK_CEILING_DB = -2.5;

    struct Section {
        std::string name;
        int firstBar;
        int bars;
    };
    struct Beat {
        double time;   // seconds from the start
        int bar;       // 0-based
        int beatInBar; // 0..3
        std::string section;
    };

    Song();

    // Interleaved stereo at the target loudness, peaks held under the ceiling.
    const std::vector<float>& render();
    const std::vector<Section>& getSections() const { return sections; }
    std::vector<Beat> getBeats() const;
    int getTotalBars() const;
    // The last section rings out and fades; the music ends with its last bar.
    double getDuration() const;
    static double barTime(int bar) { return bar * BEATS_PER_BAR * 60.0 / BPM; }
    // Beat list as text: a header, then "time bar beat section" per line.
    std::string beatsText() const;

private:
    struct Note {
        int step;   // sixteenth from the phrase's start
        int length; // in sixteenths
        int midi;
    };

    struct BarPlan;

    void renderBar(int bar, const Section& section, int barInSection);
    void renderDrumStep(const BarPlan& plan, int step, int64_t at);
    void renderKitStep(const BarPlan& plan, int step, int64_t at);
    void renderBassStep(const BarPlan& plan, int step, int64_t at);
    void renderArpStep(const BarPlan& plan, int step, int64_t at);
    void renderBarEnd(const BarPlan& plan);
    void renderEnding(int bar);
    void renderFill(int bar, float gain);
    void renderMelody(const std::vector<Note>& melody, int firstBar, int bars, int transpose, float gain, bool doubled);
    void addKick(int64_t at, float gain);
    void addSnare(int64_t at, float gain);
    void addClap(int64_t at, float gain);
    void addHat(int64_t at, float gain, bool open);
    void addCrash(int64_t at, float gain);
    void addTom(int64_t at, double frequency, float gain);
    void addRiser(int64_t at, int64_t length, float gain);
    void addBass(int64_t at, int64_t length, double frequency, float gain);
    void addLead(int64_t at, int64_t length, double frequency, float gain, float pan);
    void addPluck(int64_t at, double frequency, float gain, float pan);
    void addPad(int64_t at, int64_t length, const int* notes, int count, float gain, double release);
    void mix(int64_t index, float left, float right);
    float noise();
    static std::vector<Note> parseMelody(const char* text);
    static int64_t stepSample(int bar, int sixteenth);
    static double noteFrequency(int midiNote);

    std::vector<Section> sections;
    std::vector<float> samples;
    // Every render starts the noise from here, so the song is the same bytes each time.
    static constexpr uint32_t RANDOM_SEED = 0x2545F491u;
    uint32_t randomState = RANDOM_SEED;
};
