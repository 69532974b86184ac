/*
 * Synthesizes a whole stereo track from code alone into one float buffer. A fixed list of sections
 * gives the bars. Each bar is planned once (chord, drums, fill, breakdown) and then rendered step
 * by step by drum, bass and arpeggio helpers. After a section's bars, its melody is laid over
 * them. Every voice adds into samples through mix. render clears the buffer and reseeds the noise,
 * so each call gives the same samples. It then fades the end and levels the mix with LoudnessMeter
 * and PeakLimiter. getBeats lists beat times from the same sections and tempo.
 */
#include "tools/musicgen/Song.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "tools/musicgen/LoudnessMeter.h"
#include "tools/musicgen/PeakLimiter.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// A triad voiced around middle C and the bass note under it (MIDI numbers).
struct Chord {
    int notes[3];
    // In each chord shown the bass lies one or two octaves below the triad: AM has 33 under 57,
    // two octaves down.
    int bass;
};

// A minor.
constexpr Chord AM{{57, 60, 64}, 33};
constexpr Chord G{{55, 59, 62}, 31};
constexpr Chord F{{53, 57, 60}, 29};
constexpr Chord E{{52, 56, 59}, 28};
constexpr Chord EM{{52, 55, 59}, 28};
constexpr Chord DM{{53, 57, 62}, 38};
constexpr Chord C{{55, 60, 64}, 36};
// B minor, a whole tone up, for the drop.
constexpr Chord BM{{54, 59, 62}, 35};
constexpr Chord D{{54, 57, 62}, 38};
constexpr Chord A{{52, 57, 61}, 33};
// The last chord: A major, the minor key's picardy third.
constexpr Chord A_END{{57, 61, 64}, 33};

// One chord per bar, repeated over the section.
struct Progression {
    const char* section;
    Chord chords[8];
    // How many of chords are used; renderBar cycles through them by bar, so a four-chord
    // progression repeats every four bars.
    int count;
};
// Looked up by section name; "end" has no entry and is rendered by renderEnding instead.
const Progression PROGRESSIONS[] = {
    {"intro", {AM, AM, G, G, F, F, E, E}, 8}, // i VII VI V, two bars each
    {"groove", {AM, G, F, E}, 4},             // the same descent, a bar each
    {"theme", {F, G, EM, AM}, 4},             // VI VII v i
    {"break", {DM, DM, G, G, C, C, E, E}, 8}, // iv VII III V: the turn back home
    {"drop", {BM, G, D, A}, 4},               // B minor: i VI III VII
    {"outro", {F, G, AM, AM, F, G, E, E}, 8}, // ends on the dominant, resolved by the last chord
};

// Melodies: note name with octave and a length in sixteenths, "r" for a rest.
const char* const GROOVE_RIFF = "A4:2 r:2 C5:2 E5:2 r:2 A5:2 G5:2 E5:2  D5:2 r:2 B4:2 D5:2 r:2 G5:2 F5:2 D5:2 "
                                "C5:2 r:2 A4:2 C5:2 r:2 F5:2 E5:2 C5:2  B4:2 r:2 G#4:2 B4:2 r:2 E5:2 D5:2 B4:2";
// Lengths total 128 sixteenths, eight bars, so the 16-bar theme plays it twice; BREAK_LINE and
// OUTRO_LINE also total eight bars and fill their sections once.
const char* const THEME = "A4:4 C5:4 F5:6 E5:2  D5:4 B4:4 G4:4 D5:4  E5:6 D5:2 B4:4 G4:4  A4:12 r:4 "
                          "C5:4 F5:4 A5:6 G5:2  G5:4 F5:2 E5:2 D5:4 B4:4  B4:4 E5:4 G5:4 E5:4  C5:4 B4:2 C5:2 A4:8";
const char* const BREAK_LINE = "F4:8 A4:8  D5:12 C5:4  B4:8 D5:8  G4:16  E4:8 G4:8  C5:12 B4:4  G#4:8 B4:8  E5:12 r:4";
const char* const DROP_LINE = "F#5:2 D5:2 B4:2 D5:2 F#5:4 B5:4  G5:2 D5:2 B4:2 D5:2 G5:4 B5:2 A5:2 "
                              "F#5:2 D5:2 A4:2 D5:2 F#5:4 A5:4  E5:4 A5:4 G5:2 F#5:2 E5:2 C#5:2 "
                              "B5:6 A5:2 F#5:4 D5:4  G5:6 F#5:2 D5:4 B4:4  A5:6 G5:2 F#5:4 E5:2 D5:2  C#5:4 E5:4 A5:8";
const char* const OUTRO_LINE = "A4:4 C5:4 F5:8  D5:4 B4:4 G4:8  A4:8 E5:8  A4:12 r:4 "
                               "A4:4 C5:4 F5:8  G5:4 F5:4 D5:8  B4:8 G#4:8  E4:12 r:4";

const Progression& progressionOf(const std::string& section)
{
    for (const Progression& p : PROGRESSIONS)
        if (section == p.section)
            return p;
    // "end" would reach this, which is why render never passes it to renderBar.
    throw std::logic_error("no chords for section " + section);
}

} // namespace

Song::Song()
{
    // 16-bar phrases from bar 0; every section starts on an 8-bar boundary.
    sections = {
        {"intro", 0, 8},  {"groove", 8, 16}, {"theme", 24, 16}, {"break", 40, 8},
        {"drop", 48, 16}, {"outro", 64, 8},  {"end", 72, 2},
    };
}

// The last section must be the one that ends latest: 72 + 2 gives 74 bars.
int Song::getTotalBars() const { return sections.back().firstBar + sections.back().bars; }

double Song::getDuration() const { return barTime(getTotalBars()); }

int64_t Song::stepSample(int bar, int sixteenth)
{
    // A sixteenth lasts 15 / BPM seconds, a quarter of a beat; at 120 BPM bar 1 step 0 is 16 *
    // 0.125 = 2 s.
    double seconds = (bar * 16 + sixteenth) * 15.0 / BPM;
    // Rounding from the absolute position keeps steps from drifting; note lengths are then taken
    // as differences of two such positions.
    return static_cast<int64_t>(std::llround(seconds * SAMPLE_RATE));
}

// MIDI 69 is 440 Hz and every 12 notes double it: 57 gives 220 Hz.
double Song::noteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

std::vector<Song::Note> Song::parseMelody(const char* text)
{
    // Semitones above C, indexed by the note letter minus 'A'.
    static const int PITCH[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    std::vector<Note> notes;
    int step = 0;
    const char* p = text;
    while (*p) {
        if (std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        int midi = -1;
        if (*p == 'r') {
            ++p;
        } else {
            if (*p < 'A' || *p > 'G')
                throw std::logic_error(std::string("bad note in melody: ") + p);
            int pitch = PITCH[*p++ - 'A'];
            if (*p == '#')
                ++pitch, ++p;
            else if (*p == 'b')
                --pitch, ++p;
            const int octave = *p++ - '0';
            // A4 gives 12 * 5 + 9 = 69; G#4 gives 12 * 5 + 8 = 68; the octave is a single digit.
            midi = 12 * (octave + 1) + pitch;
        }
        // Rests need a length too.
        if (*p++ != ':')
            throw std::logic_error(std::string("melody note without a length: ") + text);
        // strtol moves p past the digits it read.
        const int length = static_cast<int>(std::strtol(p, const_cast<char**>(&p), 10));
        if (midi >= 0)
            notes.push_back({step, length, midi});
        // Rests also advance the step, so they only delay the next note.
        step += length;
    }
    return notes;
}

float Song::noise()
{
    // Linear congruential update; render resets the state to RANDOM_SEED, so every noise-based
    // drum comes out the same on each render.
    randomState = randomState * 1664525u + 1013904223u;
    // Takes 16 bits from bit 8 up, 0 to 65535, and scales them to -1 up to about 0.99997.
    return static_cast<float>((randomState >> 8) & 0xFFFF) / 32768.0f - 1.0f;
}

void Song::mix(int64_t index, float left, float right)
{
    // Frames before the start or past the end are dropped, so tails and echoes that run past the
    // buffer are cut off.
    if (index < 0 || 2 * index + 1 >= static_cast<int64_t>(samples.size()))
        return;
    samples[2 * index] += left;
    samples[2 * index + 1] += right;
}

void Song::addKick(int64_t at, float gain)
{
    // The kick lasts 0.35 s.
    const int length = SAMPLE_RATE * 35 / 100;
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        // The pitch sweeps from 158 Hz toward 48 Hz; the phase is accumulated because the
        // frequency changes on every sample.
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
        // A one-pole low pass over the noise.
        low += 0.35f * (n - low);
        float body = static_cast<float>(std::sin(2.0 * PI * 185.0 * t) * std::exp(-t * 30.0));
        // Filtered noise mixed with a 185 Hz body, a little quieter on the left.
        float v = (0.55f * low + 0.45f * body) * static_cast<float>(std::exp(-t * 18.0)) * gain;
        mix(at + i, v * 0.9f, v);
    }
}

void Song::addClap(int64_t at, float gain)
{
    // Three quick bursts and a short tail, as hands never meet at once.
    const int length = SAMPLE_RATE / 6;
    float previous = 0.0f;
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float n = noise();
        // Subtracting part of the previous sample favours high frequencies.
        float band = n - 0.6f * previous;
        previous = n;
        // On for 4 ms out of every 11 ms during the first 30 ms, which gives three bursts, at 0,
        // 11 and 22 ms.
        double burst = std::fmod(t, 0.011) < 0.004 && t < 0.03 ? 1.0 : 0.0;
        double envelope = t < 0.03 ? burst : std::exp(-(t - 0.03) * 22.0);
        float v = band * static_cast<float>(envelope) * gain * 0.5f;
        mix(at + i, v, v * 0.85f);
    }
}

void Song::addHat(int64_t at, float gain, bool open)
{
    // 0.18 s for an open hat and 0.05 s for a closed one.
    const int length = SAMPLE_RATE * (open ? 18 : 5) / 100;
    float previous = 0.0f;
    double decay = open ? 14.0 : 70.0;
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float n = noise();
        float high = n - previous; // first difference: a cheap high-pass
        previous = n;
        float v = high * static_cast<float>(std::exp(-t * decay)) * gain * 0.5f;
        mix(at + i, v, v * 0.7f);
    }
}

void Song::addCrash(int64_t at, float gain)
{
    const int length = SAMPLE_RATE * 2;
    float previous = 0.0f, shimmer = 0.0f;
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float n = noise();
        float high = n - previous;
        previous = n;
        shimmer += 0.5f * (high - shimmer);
        // Rises over the first 0.5 ms, then two decays overlap: a slow one and a quick one.
        double envelope = std::min(1.0, t * 2000.0) * (0.6 * std::exp(-t * 2.2) + 0.4 * std::exp(-t * 9.0));
        float v = static_cast<float>(envelope) * gain * 0.4f;
        // The right channel blends in the smoothed shimmer, so the two sides differ.
        mix(at + i, high * v, (0.6f * high + 0.4f * shimmer) * v);
    }
}

void Song::addTom(int64_t at, double frequency, float gain)
{
    const int length = SAMPLE_RATE * 3 / 10;
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        // Starts at 1.6 times the frequency and settles to it.
        phase += 2.0 * PI * frequency * (1.0 + 0.6 * std::exp(-t * 30.0)) / SAMPLE_RATE;
        float v = static_cast<float>(std::sin(phase) * std::exp(-t * 11.0)) * gain;
        // Toms above 120 Hz lean right and lower ones lean left: in renderFill 196 and 147 Hz go
        // right and 98 Hz goes left.
        mix(at + i, v * (frequency > 120 ? 0.7f : 1.0f), v * (frequency > 120 ? 1.0f : 0.7f));
    }
}

void Song::addRiser(int64_t at, int64_t length, float gain)
{
    // Noise whose band and level rise toward the downbeat it leads into.
    float low = 0.0f;
    for (int64_t i = 0; i < length; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(length);
        float n = noise();
        // The smoothing factor grows from 0.02 to 0.52 as k runs to 1, opening the band while the
        // level rises with k squared.
        low += (0.02f + 0.5f * k * k) * (n - low);
        float v = low * k * k * gain;
        mix(at + i, v, v);
    }
}

void Song::addBass(int64_t at, int64_t length, double frequency, float gain)
{
    double phase = 0.0;
    float filtered = 0.0f;
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        phase += frequency / SAMPLE_RATE;
        // The phase is kept in cycles within [0, 1), so the saw runs from -1 to 1.
        phase -= std::floor(phase);
        float saw = static_cast<float>(2.0 * phase - 1.0);
        // The filter closes from 0.29 toward 0.04 as the note ages.
        float cutoff = static_cast<float>(0.04 + 0.25 * std::exp(-t * 12.0));
        filtered += cutoff * (saw - filtered);
        double sub = 0.5 * std::sin(2.0 * PI * phase);
        double envelope = std::min(1.0, t * 400.0) * std::exp(-t * 3.0);
        // A ramp to zero over the last hundredth of a second keeps the cut-off from clicking.
        double release = std::min(1.0, static_cast<double>(length - i) / (SAMPLE_RATE * 0.01));
        float v = static_cast<float>((filtered + sub) * envelope * release) * gain;
        mix(at + i, v, v);
    }
}

void Song::addLead(int64_t at, int64_t length, double frequency, float gain, float pan)
{
    double phase = 0.0;
    // The echo lags by three sixteenths.
    const int64_t echo = stepSample(0, 3); // dotted-eighth echo, panned to the other side
    // Runs a quarter second past the note so its decay and echo ring out.
    for (int64_t i = 0; i < length + SAMPLE_RATE / 4; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double vibrato = 1.0 + 0.004 * std::sin(2.0 * PI * 5.5 * t) * std::min(1.0, t * 4.0);
        phase += frequency * vibrato / SAMPLE_RATE;
        phase -= std::floor(phase);
        double pulse = phase < 0.3 ? 1.0 : -1.0;
        double triangle = 4.0 * std::fabs(phase - 0.5) - 1.0;
        double envelope = std::min(1.0, t * 200.0) *
                          (i < length ? 1.0 : std::exp(-(t - static_cast<double>(length) / SAMPLE_RATE) * 25.0));
        float v = static_cast<float>((0.35 * pulse + 0.65 * triangle) * envelope) * gain;
        // With pan -0.3 the left gain is 1.12 and the right is 0.88 * 0.75 = 0.66.
        mix(at + i, v * (1.0f - pan * 0.4f), v * (1.0f + pan * 0.4f) * 0.75f);
        mix(at + i + echo, v * 0.15f, v * 0.3f);
    }
}

void Song::addPluck(int64_t at, double frequency, float gain, float pan)
{
    const int length = SAMPLE_RATE * 4 / 10;
    double phase = 0.0;
    float filtered = 0.0f;
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        phase += frequency / SAMPLE_RATE;
        phase -= std::floor(phase);
        float square = phase < 0.5 ? 1.0f : -1.0f;
        // The filter opens at 0.45 and closes toward 0.05, so the tone darkens after the attack.
        filtered += static_cast<float>(0.05 + 0.4 * std::exp(-t * 20.0)) * (square - filtered);
        float v = filtered * static_cast<float>(std::min(1.0, t * 500.0) * std::exp(-t * 9.0)) * gain;
        // Full-width pan: 0.35 gives 0.65 on the left and 1.35 on the right.
        mix(at + i, v * (1.0f - pan), v * (1.0f + pan));
    }
}

void Song::addPad(int64_t at, int64_t length, const int* notes, int count, float gain, double release)
{
    // Three saws per note: the left gets the flat and centre ones, the right the centre and sharp
    // ones, which widens the pad.
    static const double DETUNE[3] = {-0.006, 0.0, 0.0055};
    float filteredLeft = 0.0f;
    float filteredRight = 0.0f;
    const double duration = static_cast<double>(length) / SAMPLE_RATE;
    std::vector<double> frequencies(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n)
        frequencies[n] = noteFrequency(notes[n]);
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double left = 0.0;
        double right = 0.0;
        for (int n = 0; n < count; ++n) {
            // The phase comes straight from t because these frequencies never change.
            double base = frequencies[n] * t;
            for (int d = 0; d < 3; ++d) {
                double p = base * (1.0 + DETUNE[d]);
                double saw = 2.0 * (p - std::floor(p)) - 1.0;
                if (d != 2)
                    left += saw;
                if (d != 0)
                    right += saw;
            }
        }
        filteredLeft += 0.06f * (static_cast<float>(left) - filteredLeft);
        filteredRight += 0.06f * (static_cast<float>(right) - filteredRight);
        // A 0.4 s fade-in and a fade-out over the last release seconds.
        double envelope = std::min(1.0, t / 0.4) * std::clamp((duration - t) / release, 0.0, 1.0);
        // Dividing by count * 2 matches the two saws per note summed on each side.
        float g = static_cast<float>(envelope) * gain / static_cast<float>(count * 2);
        mix(at + i, filteredLeft * g, filteredRight * g);
    }
}

void Song::renderFill(int bar, float gain)
{
    // The last two beats before a phrase: toms falling from high to low, then a snare pair.
    static const double TOMS[3] = {196.0, 147.0, 98.0};
    // (step - 8) / 2 gives 0, 0, 1, 1, 2, 2, so each tom plays twice, falling 196, 147, 98 Hz,
    // while the gain rises from 0.55 to 0.80.
    for (int step = 8; step < 14; ++step)
        addTom(stepSample(bar, step), TOMS[(step - 8) / 2], gain * (0.55f + 0.05f * (step - 8)));
    addSnare(stepSample(bar, 14), gain * 0.7f);
    addSnare(stepSample(bar, 15), gain * 0.85f);
}

void Song::renderMelody(const std::vector<Note>& melody, int firstBar, int bars, int transpose, float gain,
                        bool doubled)
{
    int phraseSteps = 0;
    for (const Note& note : melody)
        phraseSteps = std::max(phraseSteps, note.step + note.length);
    // The phrase is rounded up to whole bars, 60 steps to 64, so each repeat starts on a downbeat.
    phraseSteps = (phraseSteps + 15) / 16 * 16;
    for (int start = 0; start < bars * 16; start += phraseSteps)
        for (const Note& note : melody) {
            const int step = start + note.step;
            // Notes are in step order, so the first one past the section ends this pass.
            if (step >= bars * 16)
                break;
            const int64_t at = stepSample(firstBar, step);
            // The note stops 300 samples before its slot ends so that consecutive notes stay
            // apart.
            const int64_t length = stepSample(firstBar, step + note.length) - at - 300;
            addLead(at, length, noteFrequency(note.midi + transpose), gain, -0.3f);
            // The double is an octave down, detuned by 0.3 % and panned the other way.
            if (doubled)
                addLead(at, length, noteFrequency(note.midi + transpose - 12) * 1.003, gain * 0.6f, 0.4f);
        }
}

// What one bar of a section plays, decided once for its sixteen steps.
struct Song::BarPlan {
    int bar;
    int barInSection;
    // Refers to the Section's own string, so a plan only lives while its bar renders.
    const std::string& name;
    const Chord& chord;
    bool drop;
    int64_t barLength;
    bool drums;
    bool fill;
    bool breakdown;
};

void Song::renderBar(int bar, const Section& section, int barInSection)
{
    const Progression& progression = progressionOf(section.name);
    // Groove's four chords cycle four times over its 16 bars; intro's eight chords play once each.
    const Chord& chord = progression.chords[barInSection % progression.count];
    const std::string& name = section.name;
    const bool drop = name == "drop";
    const int64_t barStart = stepSample(bar, 0);
    const int64_t barLength = stepSample(bar + 1, 0) - barStart;
    const bool lastOfPhrase = barInSection % 8 == 7;
    // Sections start on 8-bar boundaries, so this agrees with lastOfPhrase; bar 39, the theme's
    // last, is followed by bar 40 and gets a fill.
    const bool nextIsPhrase = bar + 1 < getTotalBars() && (bar + 1) % 8 == 0;

    // Pads: softer under the drums, widest in the drop (the chord doubled an octave up).
    float padGain = name == "intro" || name == "break" ? 0.34f : drop ? 0.4f : 0.24f;
    // The fourth note, the root an octave up, is used only in the drop.
    int padNotes[4] = {chord.notes[0] - 12, chord.notes[1], chord.notes[2], chord.notes[0] + 12};
    // Lasting a quarter second past the bar lets the 0.3 s release overlap the next bar's pad.
    addPad(barStart, barLength + SAMPLE_RATE / 4, padNotes, drop ? 4 : 3, padGain, 0.3);

    // Crashes on the downbeats of the 16-bar phrases and wherever a section begins.
    if ((bar % 16 == 0 && bar > 0) || (barInSection == 0 && bar > 0))
        addCrash(barStart, drop ? 0.6f : 0.5f);

    // The outro keeps the full kit only for its first four bars.
    bool drums = name == "groove" || name == "theme" || drop || (name == "outro" && barInSection < 4);
    bool fill = drums && lastOfPhrase && nextIsPhrase;
    // Every 8 bars the long sections breathe: bars 4 and 5 of each eight drop the kick and
    // the bass (a breakdown under the melody), so the phrase swells back into its fill.
    const bool breathing = name == "groove" || name == "theme" || drop;
    // In groove this is bars 12, 13, 20 and 21 of the song.
    const bool breakdown = breathing && (barInSection % 8 == 4 || barInSection % 8 == 5);
    const BarPlan plan{bar, barInSection, name, chord, drop, barLength, drums, fill, breakdown};
    // Drums, crashes, fills and risers take values from the one noise sequence in call order, so
    // reordering these calls changes the samples.
    for (int step = 0; step < 16; ++step) {
        const int64_t at = stepSample(bar, step);
        renderDrumStep(plan, step, at);
        renderBassStep(plan, step, at);
        renderArpStep(plan, step, at);
    }
    renderBarEnd(plan);
}

void Song::renderDrumStep(const BarPlan& plan, int step, int64_t at)
{
    const std::string& name = plan.name;
    if (plan.drums) {
        renderKitStep(plan, step, at);
    } else if (name == "intro" && plan.barInSection >= 4 && step % 2 == 0) {
        addHat(at, step % 4 == 2 ? 0.16f : 0.08f, false);
    } else if (name == "outro" && step % 4 == 0) {
        // The drums thin to a heartbeat.
        addKick(at, step == 0 ? 0.7f : 0.35f);
        if (step == 8)
            addHat(at, 0.12f, true);
    }
}

void Song::renderKitStep(const BarPlan& plan, int step, int64_t at)
{
    const std::string& name = plan.name;
    const bool drop = plan.drop;
    const int barInSection = plan.barInSection;
    // The second half of a fill bar belongs to renderFill.
    const bool inFill = plan.fill && step >= 8;
    const float accent = drop ? 1.3f : 1.0f;
    // A kick on every beat, except in breakdowns and fills.
    if (step % 4 == 0 && !inFill && !plan.breakdown)
        addKick(at, 0.9f * accent);
    // Snare on beats two and four; softer in the groove's first eight bars.
    if (step % 8 == 4 && !inFill) {
        addSnare(at, (name == "groove" && barInSection < 8 ? 0.4f : 0.55f) * accent);
        if (drop)
            addClap(at, 0.7f);
    }
    // Hats every eighth; open on every off-beat eighth in the drop, elsewhere only on the last
    // eighth of odd bars.
    if (step % 2 == 0 && !inFill)
        addHat(at, step % 4 == 2 ? 0.35f : 0.2f, drop ? step % 4 == 2 : step == 14 && barInSection % 2 == 1);
    else if ((drop || name == "theme") && !inFill)
        addHat(at, drop ? 0.2f : 0.08f, false);
}

void Song::renderBassStep(const BarPlan& plan, int step, int64_t at)
{
    const std::string& name = plan.name;
    const bool drop = plan.drop;
    const int barInSection = plan.barInSection;
    // No bass in the intro, the break or the breakdowns.
    const bool bass = name != "intro" && name != "break" && !plan.breakdown;
    // In the outro's last two bars only step 0 plays, a held note.
    if (bass && step % 2 == 0 && !(name == "outro" && barInSection >= 6 && step > 0)) {
        // Jumps an octave on the off-beat eighths in the drop, elsewhere only on steps 6 and 14.
        const int note = plan.chord.bass + (drop ? (step % 4 == 2 ? 12 : 0) : (step % 8 == 6 ? 12 : 0));
        const int64_t end =
            name == "outro" && barInSection >= 6 ? plan.barLength : stepSample(plan.bar, step + 2) - at - 200;
        addBass(at, end, noteFrequency(note), drop ? 0.5f : 0.34f);
    }
}

void Song::renderArpStep(const BarPlan& plan, int step, int64_t at)
{
    // Arpeggio: the chord an octave up, eighths in the intro and break, sixteenths in the drop.
    const std::string& name = plan.name;
    const bool drop = plan.drop;
    // The intro's arpeggio starts in its third bar.
    const bool arp = (name == "intro" && plan.barInSection >= 2) || name == "break" || name == "groove" || drop;
    const int every = drop ? 1 : 2;
    if (arp && step % every == 0) {
        static const int ORDER[4] = {0, 1, 2, 1};
        const int k = step / every;
        // ORDER runs root, third, fifth, third; the last four of every eight notes go a further
        // octave up, which is the second half of a bar in eighths.
        const int note = plan.chord.notes[ORDER[k % 4]] + 12 + (k % 8 >= 4 ? 12 : 0);
        const float gain = name == "groove" ? 0.07f : drop ? 0.09f : 0.1f;
        // Pan alternates from note to note.
        addPluck(at, noteFrequency(note), gain, k % 2 ? 0.35f : -0.35f);
    }
}

// After the steps: the theme's counter-melody, the fill, and the entrances into the next section.
void Song::renderBarEnd(const BarPlan& plan)
{
    const std::string& name = plan.name;
    const int bar = plan.bar;
    const int barInSection = plan.barInSection;
    // The theme's second eight bars gain a counter-melody: chord tones two octaves up on the
    // off-beats, answering the lead.
    if (name == "theme" && barInSection >= 8 && barInSection % 8 < 4) {
        // Fifth, third, root, third on steps 2, 6, 10 and 14, in the theme's bars 8 to 11.
        static const int ANSWER[4] = {2, 1, 0, 1};
        for (int k = 0; k < 4; ++k)
            addPluck(stepSample(bar, 4 * k + 2), noteFrequency(plan.chord.notes[ANSWER[k]] + 24), 0.08f,
                     k % 2 ? -0.5f : 0.5f);
    }
    if (plan.fill)
        renderFill(bar, plan.drop ? 1.0f : 0.85f);
    // On the intro's last bar, toms on steps 12 and 14.
    if (name == "intro" && barInSection == 7) {
        // The drums' entrance is announced by two toms.
        addTom(stepSample(bar, 12), 147.0, 0.5f);
        addTom(stepSample(bar, 14), 98.0, 0.6f);
    }
    // The break's bar 6 rolls in eighths and bar 7 in sixteenths; the gain climbs from 0.08 at bar
    // 6 step 0 to 0.08 + 0.2 + 0.18 = 0.46 at bar 7 step 15.
    if (name == "break" && barInSection >= 6) {
        // A snare roll and a riser into the drop.
        for (int step = 0; step < 16; step += barInSection == 6 ? 2 : 1)
            addSnare(stepSample(bar, step), 0.08f + 0.025f * (barInSection - 6) * 8 + 0.012f * step);
        if (barInSection == 6) {
            const int64_t barStart = stepSample(bar, 0);
            // The riser spans two bars and ends at the drop's downbeat.
            addRiser(barStart, stepSample(bar + 2, 0) - barStart, 0.6f);
        }
    }
}

void Song::renderEnding(int bar)
{
    // The home chord, A major after the minor: everything rings out together and fades.
    const int64_t at = stepSample(bar, 0);
    addKick(at, 0.8f);
    addCrash(at, 0.45f);
    const int64_t length = stepSample(bar + 2, 0) - at;
    // The A major triad with its root added an octave below and an octave above.
    int notes[4] = {A_END.notes[0] - 12, A_END.notes[1], A_END.notes[2], A_END.notes[0] + 12};
    addPad(at, length, notes, 4, 0.34f, 1.9);
    // The bass holds one bar and the lead, MIDI 69, half a bar.
    addBass(at, stepSample(bar + 1, 0) - at, noteFrequency(A_END.bass), 0.34f);
    addLead(at, stepSample(bar, 8) - at, noteFrequency(69), 0.12f, 0.0f);
    // Plucks falling through the chord: MIDI 81, 76 and 73.
    addPluck(at, noteFrequency(81), 0.12f, 0.2f);
    addPluck(stepSample(bar, 1), noteFrequency(76), 0.08f, -0.2f);
    addPluck(stepSample(bar, 2), noteFrequency(73), 0.06f, 0.2f);
}

const std::vector<float>& Song::render()
{
    // The total includes the ending's two bars.
    const int64_t frames = stepSample(getTotalBars(), 0);
    // The buffer is zeroed on every call, because every voice adds into it.
    samples.assign(static_cast<size_t>(frames) * 2, 0.0f);
    randomState = RANDOM_SEED;
    for (const Section& section : sections) {
        // "end" has no progression, so it gets its own chord and no bars.
        if (section.name == "end") {
            renderEnding(section.firstBar);
            continue;
        }
        for (int b = 0; b < section.bars; ++b)
            renderBar(section.firstBar + b, section, b);
        // The groove riff enters only in the groove's second eight bars.
        if (section.name == "groove")
            renderMelody(parseMelody(GROOVE_RIFF), section.firstBar + 8, 8, 0, 0.12f, false);
        else if (section.name == "theme")
            renderMelody(parseMelody(THEME), section.firstBar, section.bars, 0, 0.16f, false);
        else if (section.name == "break")
            renderMelody(parseMelody(BREAK_LINE), section.firstBar, section.bars, -12, 0.13f, false);
        else if (section.name == "drop")
            renderMelody(parseMelody(DROP_LINE), section.firstBar, section.bars, 0, 0.2f, true);
        else if (section.name == "outro")
            renderMelody(parseMelody(OUTRO_LINE), section.firstBar, section.bars, 0, 0.14f, false);
    }

    // The outro fades over its last four bars into the final chord, whose own decay is closed
    // by a short fade so that the last two seconds are silent.
    const int64_t fadeFrom = stepSample(sections.back().firstBar - 4, 0);
    // The outro's last four bars run from fadeFrom to here, where the gain drops from 1 to 0.65
    // and then holds.
    const int64_t fadeTo = stepSample(sections.back().firstBar, 0);
    // The cosine falls from 1 at closeFrom to 0.5 half a second later and to 0 after one second.
    const int64_t closeFrom = frames - 3 * SAMPLE_RATE - SAMPLE_RATE / 4; // silent from a second later
    for (int64_t i = fadeFrom; i < frames; ++i) {
        const double along = static_cast<double>(i - fadeFrom) / static_cast<double>(fadeTo - fadeFrom);
        double gain = i < fadeTo ? 1.0 - 0.35 * along : 0.65;
        if (i >= closeFrom)
            gain *= 0.5 + 0.5 * std::cos(PI * std::min(1.0, static_cast<double>(i - closeFrom) / SAMPLE_RATE));
        samples[2 * i] *= static_cast<float>(gain);
        samples[2 * i + 1] *= static_cast<float>(gain);
    }

    // Bring the mix to the target loudness; the limiter then takes the few drum peaks that
    // would cross the ceiling, which lowers the loudness a little, so repeat until it settles.
    const std::vector<float> mixed = samples;
    const LoudnessMeter meter(SAMPLE_RATE);
    // A window of SAMPLE_RATE / 200 frames is 5 ms.
    const PeakLimiter limiter(static_cast<float>(std::pow(10.0, PEAK_CEILING_DB / 20.0)), SAMPLE_RATE / 200);
    // If the target were -14 LUFS and the mix measured -20, the first pass would raise it by 6 dB.
    double gainDb = TARGET_LUFS - meter.integrated(mixed);
    // At most four passes; after each one the measured error is added to the gain, and a pass
    // within 0.05 LU ends the loop.
    for (int pass = 0; pass < 4; ++pass) {
        const float gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = mixed[i] * gain;
        limiter.apply(samples);
        const double error = TARGET_LUFS - meter.integrated(samples);
        if (std::fabs(error) < 0.05)
            break;
        gainDb += error;
    }
    return samples;
}

std::vector<Song::Beat> Song::getBeats() const
{
    std::vector<Beat> beats;
    for (const Section& section : sections)
        for (int b = 0; b < section.bars; ++b)
            for (int beat = 0; beat < BEATS_PER_BAR; ++beat) {
                int bar = section.firstBar + b;
                // The time is the beat's index in the song times 60 / BPM.
                beats.push_back({(bar * BEATS_PER_BAR + beat) * 60.0 / BPM, bar, beat, section.name});
            }
    return beats;
}

std::string Song::beatsText() const
{
    std::string text = "# time bar beat section (120 BPM, 4/4)\n";
    char line[96];
    for (const Beat& beat : getBeats()) {
        // Each line is cut to the 96-byte buffer, so a very long section name would be truncated.
        std::snprintf(line, sizeof line, "%.3f %d %d %s\n", beat.time, beat.bar, beat.beatInBar, beat.section.c_str());
        text += line;
    }
    return text;
}
