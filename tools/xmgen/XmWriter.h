#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A small writer of Extended Module files (format version 1.04): linear
// frequency table, packed patterns, one sample per instrument, 8-bit delta
// sample data. Enough for the program's own credits music.
namespace xm {

constexpr std::uint8_t KeyOff = 97;

// One pattern cell; zeros mean "nothing in this column".
struct Cell {
    std::uint8_t note = 0;        // 1 = C-0 ... 96 = B-7, 97 = key off
    std::uint8_t instrument = 0;  // 1-based
    std::uint8_t volume = 0;      // volume column byte (0x10 + 0..64 sets the volume)
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
    bool empty() const { return !note && !instrument && !volume && !effect && !param; }
};

struct Pattern {
    int rows = 64;
    std::vector<std::vector<Cell>> cells;  // [row][channel]
};

struct EnvelopePoint {
    std::uint16_t tick;
    std::uint16_t value;  // 0..64
};

struct Instrument {
    std::string name;
    std::vector<std::int8_t> sample;  // 8-bit signed PCM
    std::uint32_t loopStart = 0;
    std::uint32_t loopLength = 0;     // 0: no loop
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::uint8_t panning = 128;
    std::int8_t relativeNote = 0;
    std::vector<EnvelopePoint> volumeEnvelope;  // empty: no envelope
    int sustainPoint = -1;
    std::uint16_t fadeout = 0;
    std::uint8_t vibratoDepth = 0;
    std::uint8_t vibratoRate = 0;
    std::uint8_t vibratoSweep = 0;
};

struct Module {
    std::string name;
    int channels = 8;
    int tempo = 6;    // ticks per row
    int bpm = 125;
    int restart = 0;
    std::vector<std::uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

std::vector<std::uint8_t> write(const Module &module);

// Note number from a name such as "C-4", "A#3" or "E5"; 0 for an unknown name.
std::uint8_t noteNumber(const std::string &name);

}  // namespace xm
