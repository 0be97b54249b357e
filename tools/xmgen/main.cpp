// Writes the credits music, an original piece in A minor, as an Extended
// Module:  qv_xmgen <output.xm>
// Every instrument is synthesised here; the notes are written out below.

#include "XmWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Each pattern has 64 rows: four bars of 16, or 32 melody tokens of two rows each.
constexpr int Rows = 64;
constexpr int RowsPerToken = 2;  // one melody token is an eighth note
constexpr int RowsPerBar = 16;

// Each value is a column index within a pattern row, and ChannelCount becomes the module's channel
// count, so a channel added before ChannelCount widens every pattern.
enum Channel { Lead, Arp, Bass, Kick, Snare, Hat, Echo, Bell, ChannelCount };
// IDs are 1-based positions in the list instruments() returns, which keeps the same order: lead,
// pad, bass, kick, snare, hat, bell.
enum InstrumentId { InsLead = 1, InsPad, InsBass, InsKick, InsSnare, InsHat, InsBell };

// Clamps to -127..127, then rounds to the nearest integer: 130.4 becomes 127 and -3.6 becomes -4.
std::int8_t clip(double v)
{
    return static_cast<std::int8_t>(std::lround(std::fmax(-127.0, std::fmin(127.0, v))));
}

// Deterministic noise, so that the module comes out the same every time.
struct Noise {
    std::uint32_t state = 0x2468ACE1u;
    // A linear congruential step modulo 2^32. The top 24 bits divided by 2^24 give a value in
    // [0,1), which is then scaled to [-1,1). Each new Noise starts from the same seed, so the
    // output repeats from run to run; hat sets its own seed so that it differs from snare.
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }
};

// A single looped cycle of 64 samples; relative note +12 makes C-4 sound as C4.
xm::Instrument cycle(const std::string &name, double (*wave)(double), double amplitude)
{
    xm::Instrument ins;
    ins.name = name;
    for (int i = 0; i < 64; ++i)
        ins.sample.push_back(clip(amplitude * wave(i / 64.0)));
    ins.loopStart = 0;
    ins.loopLength = 64;
    ins.relativeNote = 12;
    return ins;
}

double leadWave(double t)
{
    // A square and a falling saw mixed: 1.0 at t=0, -0.55 at t=0.5, and close to -1.0 near the end
    // of the cycle.
    const double square = t < 0.5 ? 1.0 : -1.0;
    const double saw = 1.0 - 2.0 * t;
    return 0.55 * square + 0.45 * saw;
}
double padWave(double t) { return std::sin(2 * Pi * t) + 0.3 * std::sin(6 * Pi * t); }
double bassWave(double t)
{
    // A triangle rising from -1 at t=0 to 1 at t=0.5 and falling back, mixed with a falling saw.
    const double tri = t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
    return 0.6 * tri + 0.4 * (1.0 - 2.0 * t);
}
double bellWave(double t)
{
    return std::sin(2 * Pi * t) + 0.5 * std::sin(4 * Pi * t) + 0.25 * std::sin(8 * Pi * t);
}

// Drums are one-shots recorded at 16726 Hz and played at C-4.
constexpr double DrumRate = 16726.0;

xm::Instrument kick()
{
    xm::Instrument ins;
    ins.name = "kick";
    ins.relativeNote = 12;
    double phase = 0;
    // 0.22 s gives 3679 samples. The pitch falls from 160 Hz toward 45 Hz; adding phase sample by
    // sample keeps the wave continuous while the frequency changes.
    const int n = static_cast<int>(DrumRate * 0.22);
    for (int i = 0; i < n; ++i) {
        const double t = i / DrumRate;
        const double freq = 45.0 + 115.0 * std::exp(-t * 30.0);
        phase += 2 * Pi * freq / DrumRate;
        ins.sample.push_back(clip(120.0 * std::sin(phase) * std::exp(-t * 11.0)));
    }
    return ins;
}

xm::Instrument snare()
{
    xm::Instrument ins;
    ins.name = "snare";
    ins.relativeNote = 12;
    Noise noise;
    // 0.18 s gives 3010 samples of decaying noise, mixed with a 190 Hz tone that dies away faster.
    const int n = static_cast<int>(DrumRate * 0.18);
    for (int i = 0; i < n; ++i) {
        const double t = i / DrumRate;
        const double body = std::sin(2 * Pi * 190.0 * t) * std::exp(-t * 30.0);
        ins.sample.push_back(clip(110.0 * (0.75 * noise.next() * std::exp(-t * 18.0) + 0.45 * body)));
    }
    return ins;
}

xm::Instrument hat()
{
    xm::Instrument ins;
    ins.name = "hat";
    ins.relativeNote = 12;
    ins.volume = 40;
    Noise noise;
    noise.state = 0x13579BDFu;
    double previous = 0;
    const int n = static_cast<int>(DrumRate * 0.05);
    for (int i = 0; i < n; ++i) {
        const double t = i / DrumRate;
        const double v = noise.next();
        // The difference between successive noise values emphasises high frequencies. It spans
        // -2..2, and the 0.5 brings it back to -1..1 before scaling. The sample is 836 long (0.05
        // s).
        ins.sample.push_back(clip(90.0 * (v - previous) * 0.5 * std::exp(-t * 70.0)));
        previous = v;
    }
    return ins;
}

// Lead, bass and bell get volume envelopes given as (tick, level) pairs; the pad and the drums
// have none.
std::vector<xm::Instrument> instruments()
{
    xm::Instrument lead = cycle("lead", leadWave, 80);
    lead.volumeEnvelope = {{0, 64}, {6, 52}, {20, 44}, {60, 36}, {120, 28}};
    lead.fadeout = 0x300;
    lead.vibratoDepth = 3;
    lead.vibratoRate = 0x18;
    lead.vibratoSweep = 0x20;
    lead.panning = 150;

    xm::Instrument pad = cycle("pad", padWave, 85);
    pad.panning = 96;

    xm::Instrument bass = cycle("bass", bassWave, 110);
    bass.volumeEnvelope = {{0, 64}, {10, 48}, {40, 36}};
    bass.fadeout = 0x800;

    xm::Instrument bell = cycle("bell", bellWave, 70);
    bell.volumeEnvelope = {{0, 64}, {10, 30}, {60, 8}, {120, 0}};
    bell.panning = 176;

    xm::Instrument k = kick();
    xm::Instrument s = snare();
    xm::Instrument h = hat();
    s.panning = 120;
    h.panning = 160;
    return {lead, pad, bass, k, s, h, bell};
}

struct Chord {
    const char *bassRoot;
    const char *arpBase;
    std::uint8_t arpeggio;  // 0x37 minor, 0x47 major
    // bell1 sounds on the first row of the bar and bell2 on row 8.
    const char *bell1;
    const char *bell2;
};

// Fields are note names for xm::noteNumber; a name it does not know gives note 0, which leaves
// that column empty.
const Chord Am{"A2", "A4", 0x37, "C6", "E6"};
const Chord F{"F2", "F4", 0x47, "A5", "C6"};
const Chord C{"C3", "C5", 0x47, "E6", "G6"};
const Chord G{"G2", "G4", 0x47, "D6", "B5"};
const Chord Em{"E2", "E4", 0x37, "G5", "B5"};
const Chord E{"E2", "E4", 0x47, "G#5", "B5"};

xm::Pattern emptyPattern()
{
    xm::Pattern p;
    p.rows = Rows;
    // Every row gets ChannelCount empty cells, so the [row][channel] indexing below stays in
    // range.
    p.cells.assign(Rows, std::vector<xm::Cell>(ChannelCount));
    return p;
}

// Volume-column byte 0x10 + level: vol(64) is 0x50 and vol(18) is 0x22.
std::uint8_t vol(int v) { return static_cast<std::uint8_t>(0x10 + v); }

// Melody tokens: a note name, "-" to hold, "." to release.
void melody(xm::Pattern &p, const std::string &tokens, bool echo)
{
    // Each token takes two rows, so 32 tokens fill the pattern and any further tokens are ignored.
    // "-" writes nothing, so the note keeps ringing, and "." writes a key off with no instrument.
    // With echo, each note is repeated three rows later on the Echo channel at volume 18; a key
    // off is echoed without a volume, and a token on row 62 has no echo.
    std::istringstream in(tokens);
    std::string token;
    int row = 0;
    while (in >> token && row < Rows) {
        std::uint8_t note = 0;
        if (token == ".")
            note = xm::KeyOff;
        else if (token != "-")
            note = xm::noteNumber(token);
        if (note) {
            xm::Cell &c = p.cells[row][Lead];
            c.note = note;
            c.instrument = note == xm::KeyOff ? 0 : InsLead;
            if (echo && row + 3 < Rows) {
                xm::Cell &e = p.cells[row + 3][Echo];
                e.note = note;
                e.instrument = c.instrument;
                e.volume = note == xm::KeyOff ? 0 : vol(18);
            }
        }
        row += RowsPerToken;
    }
}

void harmony(xm::Pattern &p, const std::vector<Chord> &bars, bool bells)
{
    for (int bar = 0; bar < static_cast<int>(bars.size()); ++bar) {
        const Chord &ch = bars[bar];
        const int first = bar * RowsPerBar;
        for (int r = 0; r < RowsPerBar; ++r) {
            xm::Cell &a = p.cells[first + r][Arp];
            if (r == 0) {
                a.note = xm::noteNumber(ch.arpBase);
                a.instrument = InsPad;
                a.volume = vol(26);
            }
            a.param = ch.arpeggio;  // arpeggio runs only on rows that carry it
        }
        // Bass: root, octave, root on a syncopated eighth grid.
        const std::uint8_t root = xm::noteNumber(ch.bassRoot);
        // Steps are eighth-note positions within the bar, so the bass plays on rows 0, 4, 6, 10
        // and 12. For Am the root A2 is note 34 and the octave notes are 46.
        const int steps[] = {0, 2, 3, 5, 6};
        const int octave[] = {0, 12, 0, 0, 12};
        for (int i = 0; i < 5; ++i) {
            xm::Cell &b = p.cells[first + steps[i] * RowsPerToken][Bass];
            b.note = static_cast<std::uint8_t>(root + octave[i]);
            b.instrument = InsBass;
            b.volume = vol(i == 0 ? 56 : 44);
        }
        // Bells sound on rows 0 and 8 of each bar.
        if (bells) {
            xm::Cell &b1 = p.cells[first][Bell];
            b1.note = xm::noteNumber(ch.bell1);
            b1.instrument = InsBell;
            b1.volume = vol(30);
            xm::Cell &b2 = p.cells[first + 8][Bell];
            b2.note = xm::noteNumber(ch.bell2);
            b2.instrument = InsBell;
            b2.volume = vol(24);
        }
    }
}

void drums(xm::Pattern &p, bool full, bool fill)
{
    // Every hit is C-4, the note the drum samples are tuned for.
    auto hit = [&](int row, Channel ch, InstrumentId ins, int volume) {
        xm::Cell &c = p.cells[row][ch];
        c.note = xm::noteNumber("C-4");
        c.instrument = ins;
        c.volume = vol(volume);
    };
    for (int row = 0; row < Rows; ++row) {
        const int inBar = row % RowsPerBar;
        const bool fillZone = fill && row >= Rows - 8;
        // Kicks fall on rows 0 and 8 of each bar, and with full also on row 10 of the second and
        // fourth bars.
        if (inBar == 0 || inBar == 8 || (full && inBar == 10 && (row / RowsPerBar) % 2 == 1))
            hit(row, Kick, InsKick, 60);
        // The fill covers rows 56–63: snares on even rows and on every row from 60, rising from
        // volume 24 at row 56 to 52 at row 63. continue skips the regular snare and hats there.
        if (fillZone) {
            if (row % 2 == 0 || row >= Rows - 4)
                hit(row, Snare, InsSnare, 24 + (row - (Rows - 8)) * 4);
            continue;
        }
        if (full && (inBar == 4 || inBar == 12))
            hit(row, Snare, InsSnare, 52);
        // Hats sound on even rows, at 40 on each quarter beat (rows 0, 4, 8 and 12 of the bar) and
        // 24 otherwise.
        if (row % 2 == 0)
            hit(row, Hat, InsHat, inBar % 4 == 0 ? 40 : 24);
    }
}

std::vector<xm::Pattern> patterns()
{
    // Pattern indexes follow the push order (intro 0, a 1, a2 2, b 3, b2 4), and main's order list
    // refers to them. The intro has harmony and sparse drums ending in a fill but no melody; a2
    // and b2 add bells and end in a fill.
    std::vector<xm::Pattern> list;

    xm::Pattern intro = emptyPattern();
    harmony(intro, {Am, F, C, G}, false);
    drums(intro, false, true);
    list.push_back(intro);

    xm::Pattern a = emptyPattern();
    harmony(a, {Am, F, C, G}, false);
    drums(a, true, false);
    melody(a,
           "E5 - A4 C5 E5 - D5 C5 "
           "C5 - A4 - F4 - A4 C5 "
           "G4 - C5 E5 G5 - E5 C5 "
           "D5 - B4 - G4 - . - ",
           true);
    list.push_back(a);

    xm::Pattern a2 = emptyPattern();
    harmony(a2, {Am, F, C, G}, true);
    drums(a2, true, true);
    melody(a2,
           "E5 - A5 - G5 E5 D5 C5 "
           "A4 - C5 D5 F5 - E5 D5 "
           "E5 - G5 - C6 - B5 G5 "
           "B5 - A5 G5 D5 - . - ",
           true);
    list.push_back(a2);

    xm::Pattern b = emptyPattern();
    harmony(b, {F, G, Em, Am}, false);
    drums(b, true, false);
    melody(b,
           "A5 - G5 F5 E5 - F5 - "
           "G5 - F5 E5 D5 - B4 - "
           "E5 - G5 - B5 - G5 E5 "
           "A5 - - - E5 - C5 - ",
           true);
    list.push_back(b);

    xm::Pattern b2 = emptyPattern();
    harmony(b2, {F, G, E, Am}, true);
    drums(b2, true, true);
    melody(b2,
           "C6 - A5 F5 A5 - C6 - "
           "B5 - G5 D5 G5 - B5 - "
           "G#5 - B5 - E6 - D6 B5 "
           "C6 - B5 A5 - - . - ",
           true);
    list.push_back(b2);
    return list;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_xmgen <output.xm>\n");
        return 2;
    }
    xm::Module m;
    m.name = "Quirkvale credits";
    m.channels = ChannelCount;
    m.tempo = 6;
    m.bpm = 125;
    // Order positions index patterns(): intro, a, a2, b, b2, a, a2.
    m.orders = {0, 1, 2, 3, 4, 1, 2};
    m.restart = 1;  // the intro plays once, then the tune loops
    m.patterns = patterns();
    m.instruments = instruments();
    // The whole module is built in memory and written with one fwrite; a short write counts as a
    // failure.
    const std::vector<std::uint8_t> bytes = xm::write(m);
    std::FILE *f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        if (f)
            std::fclose(f);
        return 1;
    }
    std::fclose(f);
    std::printf("%s: %zu bytes\n", argv[1], bytes.size());
    return 0;
}
