#include "tools/musicgen/Song.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double PI = 3.14159265358979323846;

// A minor: Am, F, C, G, one chord a bar (MIDI notes of the triad, root first).
constexpr int CHORDS[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
// Lead phrases, scale degrees of A natural minor per sixteenth (-1 = rest), two bars each.
constexpr int PHRASES[3][32] = {
    {0, -1, 2, -1, 4, -1, 2, 4, 7, -1, -1, 6, 4, -1, 2, -1, 3, -1, 4, -1, 2, -1, 0, 2, 1, -1, -1, -1, 0, -1, -1, -1},
    {4, -1, 4, 7, -1, 6, 4, -1, 2, -1, 4, -1, 5, -1, 4, 2, 0, -1, 2, -1, 4, -1, 7, -1, 6, -1, 4, -1, 2, -1, -1, -1},
    {7, -1, 6, -1, 4, -1, 6, 7, 9, -1, 7, -1, 6, -1, 4, -1, 5, -1, 4, 2, 4, -1, 2, 0, 1, -1, 2, -1, 0, -1, -1, -1},
};
constexpr int SCALE[7] = {0, 2, 3, 5, 7, 8, 10};

int scaleNote(int degree)
{
    return 69 + 12 * (degree / 7) + SCALE[degree % 7];
}

} // namespace

Song::Song() : randomState(0x2545F491u)
{
    sections = {
        {"intro", 0, 8},   {"groove", 8, 16},   {"theme", 24, 16},
        {"break", 40, 8},  {"drop", 48, 16},    {"outro", 64, 8},
    };
}

int Song::getTotalBars() const
{
    return sections.back().firstBar + sections.back().bars;
}

double Song::getDuration() const
{
    // One bar of release after the last bar so the final chord can ring out.
    return (getTotalBars() + 1) * BEATS_PER_BAR * 60.0 / BPM;
}

int64_t Song::stepSample(int bar, int sixteenth)
{
    double seconds = (bar * 16 + sixteenth) * 15.0 / BPM;
    return static_cast<int64_t>(std::llround(seconds * SAMPLE_RATE));
}

double Song::noteFrequency(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

float Song::noise()
{
    randomState = randomState * 1664525u + 1013904223u;
    return static_cast<float>((randomState >> 8) & 0xFFFF) / 32768.0f - 1.0f;
}

void Song::mix(int64_t index, float left, float right)
{
    if (index < 0 || 2 * index + 1 >= static_cast<int64_t>(samples.size()))
        return;
    samples[2 * index] += left;
    samples[2 * index + 1] += right;
}

void Song::addKick(int64_t at, float gain)
{
    const int length = SAMPLE_RATE * 35 / 100;
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double frequency = 48.0 + 110.0 * std::exp(-t * 28.0);
        phase += 2.0 * PI * frequency / SAMPLE_RATE;
        float v = static_cast<float>(std::sin(phase) * std::exp(-t * 9.0)) * gain;
        mix(at + i, v, v);
    }
}

void Song::addSnare(int64_t at, float gain)
{
    const int length = SAMPLE_RATE / 5;
    float low = 0.0f;
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float n = noise();
        low += 0.35f * (n - low);
        float body = static_cast<float>(std::sin(2.0 * PI * 185.0 * t) * std::exp(-t * 30.0));
        float v = (0.55f * low + 0.45f * body) * static_cast<float>(std::exp(-t * 18.0)) * gain;
        mix(at + i, v * 0.9f, v);
    }
}

void Song::addHat(int64_t at, float gain, bool open)
{
    const int length = SAMPLE_RATE * (open ? 18 : 5) / 100;
    float previous = 0.0f;
    double decay = open ? 14.0 : 70.0;
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float n = noise();
        float high = n - previous;  // first difference: a cheap high-pass
        previous = n;
        float v = high * static_cast<float>(std::exp(-t * decay)) * gain * 0.5f;
        mix(at + i, v, v * 0.7f);
    }
}

void Song::addBass(int64_t at, int64_t length, double frequency, float gain)
{
    double phase = 0.0;
    float filtered = 0.0f;
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        phase += frequency / SAMPLE_RATE;
        phase -= std::floor(phase);
        float saw = static_cast<float>(2.0 * phase - 1.0);
        float cutoff = static_cast<float>(0.04 + 0.25 * std::exp(-t * 12.0));
        filtered += cutoff * (saw - filtered);
        double envelope = std::min(1.0, t * 400.0) * std::exp(-t * 3.0);
        double release = std::min(1.0, static_cast<double>(length - i) / (SAMPLE_RATE * 0.01));
        float v = filtered * static_cast<float>(envelope * release) * gain;
        mix(at + i, v, v);
    }
}

void Song::addLead(int64_t at, int64_t length, double frequency, float gain)
{
    double phase = 0.0;
    const int64_t echo = stepSample(0, 3);  // dotted-eighth echo, panned to the other side
    for (int64_t i = 0; i < length + SAMPLE_RATE / 4; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double vibrato = 1.0 + 0.004 * std::sin(2.0 * PI * 5.5 * t) * std::min(1.0, t * 4.0);
        phase += frequency * vibrato / SAMPLE_RATE;
        phase -= std::floor(phase);
        double pulse = phase < 0.3 ? 1.0 : -1.0;
        double triangle = 4.0 * std::fabs(phase - 0.5) - 1.0;
        double envelope = std::min(1.0, t * 200.0) * (i < length ? 1.0 : std::exp(-(t - static_cast<double>(length) / SAMPLE_RATE) * 25.0));
        float v = static_cast<float>((0.35 * pulse + 0.65 * triangle) * envelope) * gain;
        mix(at + i, v * 0.8f, v * 0.6f);
        mix(at + i + echo, v * 0.15f, v * 0.3f);
    }
}

void Song::addPad(int64_t at, int64_t length, const int* notes, int count, float gain)
{
    static const double DETUNE[3] = {-0.006, 0.0, 0.0055};
    float filteredLeft = 0.0f;
    float filteredRight = 0.0f;
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double left = 0.0;
        double right = 0.0;
        for (int n = 0; n < count; ++n) {
            double base = noteFrequency(notes[n]) * t;
            for (int d = 0; d < 3; ++d) {
                double p = base * (1.0 + DETUNE[d]);
                double saw = 2.0 * (p - std::floor(p)) - 1.0;
                (d == 0 ? left : d == 2 ? right : left) += saw;
                if (d == 1)
                    right += saw;
            }
        }
        filteredLeft += 0.06f * (static_cast<float>(left) - filteredLeft);
        filteredRight += 0.06f * (static_cast<float>(right) - filteredRight);
        double duration = static_cast<double>(length) / SAMPLE_RATE;
        double envelope = std::min(1.0, t / 0.4) * std::min(1.0, (duration - t) / 0.3 + 0.0);
        envelope = std::max(0.0, envelope);
        float g = static_cast<float>(envelope) * gain / static_cast<float>(count * 2);
        mix(at + i, filteredLeft * g, filteredRight * g);
    }
}

void Song::renderBar(int bar, const Section& section, int barInSection)
{
    const int* chord = CHORDS[bar % 4];
    const std::string& name = section.name;
    bool drums = name == "groove" || name == "theme" || name == "drop";
    bool snare = name == "theme" || name == "drop";
    bool lead = name == "theme" || name == "break" || name == "drop";
    bool bass = name != "intro" && name != "break";
    int64_t barStart = stepSample(bar, 0);
    int64_t barLength = stepSample(bar + 1, 0) - barStart;

    float padGain = name == "drop" ? 0.22f : 0.3f;
    if (name == "outro")
        padGain *= 1.0f - static_cast<float>(barInSection) / section.bars;
    int padNotes[3] = {chord[0] - 12, chord[1], chord[2]};
    addPad(barStart, barLength + SAMPLE_RATE / 4, padNotes, 3, padGain);

    for (int step = 0; step < 16; ++step) {
        int64_t at = stepSample(bar, step);
        if (drums) {
            if (step % 4 == 0)
                addKick(at, 0.9f);
            if (snare && step % 8 == 4)
                addSnare(at, 0.55f);
            if (step % 2 == 0)
                addHat(at, step % 4 == 2 ? 0.35f : 0.2f, step == 14 && barInSection % 2 == 1);
            else if (name == "drop")
                addHat(at, 0.12f, false);
        } else if (name == "intro" && barInSection >= 4 && step % 4 == 2) {
            addHat(at, 0.15f, false);
        } else if (name == "break" && barInSection >= 6 && step % 2 == 0) {
            addSnare(at, 0.1f + 0.03f * step / 2.0f);  // a roll into the drop
        }
        if (bass && step % 2 == 0) {
            int note = chord[0] - 24 + (step % 8 == 6 ? 12 : 0);
            addBass(at, stepSample(bar, step + 2) - at - 200, noteFrequency(note), 0.34f);
        }
    }

    if (lead) {
        const int* phrase = PHRASES[(bar / 2 + (name == "drop" ? 1 : 0)) % 3];
        int offset = (bar % 2) * 16;
        for (int step = 0; step < 16; ++step) {
            int degree = phrase[offset + step];
            if (degree < 0)
                continue;
            int end = step + 1;
            while (end < 16 && phrase[offset + end] < 0)
                ++end;
            int64_t at = stepSample(bar, step);
            float gain = name == "break" ? 0.12f : 0.16f;
            addLead(at, stepSample(bar, end) - at - 300, noteFrequency(scaleNote(degree) - (name == "break" ? 12 : 0)), gain);
        }
    }
}

const std::vector<float>& Song::render()
{
    int64_t frames = static_cast<int64_t>(std::llround(getDuration() * SAMPLE_RATE));
    samples.assign(static_cast<size_t>(frames) * 2, 0.0f);
    randomState = 0x2545F491u;
    for (const Section& section : sections)
        for (int b = 0; b < section.bars; ++b)
            renderBar(section.firstBar + b, section, b);

    // Normalise to -1.5 dBFS so that the encoded peaks stay below full scale too.
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    float scale = peak > 0.0f ? 0.84f / peak : 1.0f;
    for (float& s : samples)
        s *= scale;
    return samples;
}

std::vector<Song::Beat> Song::getBeats() const
{
    std::vector<Beat> beats;
    for (const Section& section : sections)
        for (int b = 0; b < section.bars; ++b)
            for (int beat = 0; beat < BEATS_PER_BAR; ++beat) {
                int bar = section.firstBar + b;
                beats.push_back({(bar * BEATS_PER_BAR + beat) * 60.0 / BPM, bar, beat, section.name});
            }
    return beats;
}

std::string Song::beatsText() const
{
    std::string text = "# time bar beat section (120 BPM, 4/4)\n";
    char line[96];
    for (const Beat& beat : getBeats()) {
        std::snprintf(line, sizeof line, "%.3f %d %d %s\n", beat.time, beat.bar, beat.beatInBar, beat.section.c_str());
        text += line;
    }
    return text;
}
