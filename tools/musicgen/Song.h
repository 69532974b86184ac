#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The demo's soundtrack: a small synthesiser (drums, bass, lead, pads) driven by a fixed
// arrangement of sections. Rendering is deterministic: the same samples on every run.
class Song {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr double BPM = 120.0;
    static constexpr int BEATS_PER_BAR = 4;

    struct Section {
        std::string name;
        int firstBar;
        int bars;
    };
    struct Beat {
        double time;      // seconds from the start
        int bar;          // 0-based
        int beatInBar;    // 0..3
        std::string section;
    };

    Song();

    // Interleaved stereo, normalised so that the peak stays below full scale.
    const std::vector<float>& render();
    const std::vector<Section>& getSections() const { return sections; }
    std::vector<Beat> getBeats() const;
    int getTotalBars() const;
    double getDuration() const;
    // Beat list as text: a header, then "time bar beat section" per line.
    std::string beatsText() const;

private:
    void renderBar(int bar, const Section& section, int barInSection);
    void addKick(int64_t at, float gain);
    void addSnare(int64_t at, float gain);
    void addHat(int64_t at, float gain, bool open);
    void addBass(int64_t at, int64_t length, double frequency, float gain);
    void addLead(int64_t at, int64_t length, double frequency, float gain);
    void addPad(int64_t at, int64_t length, const int* notes, int count, float gain);
    void mix(int64_t index, float left, float right);
    float noise();
    static int64_t stepSample(int bar, int sixteenth);
    static double noteFrequency(int midiNote);

    std::vector<Section> sections;
    std::vector<float> samples;
    uint32_t randomState;
};
