/*
 * Turns an xm::Module into the bytes of an Extended Module file. write emits the module header and
 * the 256-entry order table, then each pattern as a short header followed by packPattern's packed
 * cells, then each instrument through writeInstrument, which adds its sample header and
 * delta-coded sample bytes. All of these append to one Bytes buffer, which stores every number low
 * byte first. noteNumber stands apart: it turns a note name into the 1-based note value that
 * pattern cells hold.
 */
#include "XmWriter.h"

#include <algorithm>
#include <cctype>

namespace xm {

namespace {

// Growing byte buffer; multi-byte values are split low byte first, so u32(0x12345678) appends 78
// 56 34 12.
class Bytes {
public:
    std::vector<std::uint8_t> data;
    void u8(unsigned v) { data.push_back(static_cast<std::uint8_t>(v)); }
    void u16(unsigned v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Fixed-width text, padded with zeros (or spaces where the format wants them).
    void text(const std::string &s, std::size_t width, char pad = '\0')
    {
        // Writes exactly width bytes: longer text is cut and shorter text is padded, so a
        // 25-character name in a 22-byte field loses its last three characters.
        for (std::size_t i = 0; i < width; ++i)
            u8(i < s.size() ? static_cast<unsigned char>(s[i]) : static_cast<unsigned char>(pad));
    }
    void zeros(std::size_t n) { data.insert(data.end(), n, 0); }
    void append(const std::vector<std::uint8_t> &more)
    {
        data.insert(data.end(), more.begin(), more.end());
    }
};

// Each cell gets a flag byte with bit 0x80 set and one bit per non-zero column, followed only by
// those columns in note, instrument, volume, effect, param order. An all-zero cell is therefore
// the single byte 0x80, and a cell holding only the note C-4 is 0x81 0x31. Rows or channels
// missing from pattern.cells are written as empty cells, so the output always has rows × channels
// cells.
std::vector<std::uint8_t> packPattern(const Pattern &pattern, int channels)
{
    Bytes out;
    for (int row = 0; row < pattern.rows; ++row) {
        for (int ch = 0; ch < channels; ++ch) {
            Cell c;
            if (row < static_cast<int>(pattern.cells.size())
                && ch < static_cast<int>(pattern.cells[row].size()))
                c = pattern.cells[row][ch];
            unsigned flags = 0x80;
            if (c.note)
                flags |= 0x01;
            if (c.instrument)
                flags |= 0x02;
            if (c.volume)
                flags |= 0x04;
            if (c.effect)
                flags |= 0x08;
            if (c.param)
                flags |= 0x10;
            out.u8(flags);
            if (c.note)
                out.u8(c.note);
            if (c.instrument)
                out.u8(c.instrument);
            if (c.volume)
                out.u8(c.volume);
            if (c.effect)
                out.u8(c.effect);
            if (c.param)
                out.u8(c.param);
        }
    }
    return out.data;
}

void writeInstrument(Bytes &out, const Instrument &ins)
{
    // 263 is the sum of the writes from this size field through the 22 reserved bytes below
    // (4+22+1+2+4+96+48+48+8+6+2+22), so adding or removing a field here means changing it.
    constexpr std::uint32_t headerSize = 263;
    out.u32(headerSize);
    out.text(ins.name, 22);
    out.u8(0);   // type
    out.u16(1);  // one sample
    out.u32(40);            // sample header size
    out.zeros(96);          // every note plays sample 0
    // At most 12 envelope points fit; extra points are dropped and unused slots are written as
    // zero pairs.
    const std::size_t points = std::min<std::size_t>(ins.volumeEnvelope.size(), 12);
    for (std::size_t i = 0; i < 12; ++i) {
        out.u16(i < points ? ins.volumeEnvelope[i].tick : 0);
        out.u16(i < points ? ins.volumeEnvelope[i].value : 0);
    }
    out.zeros(48);  // panning envelope
    out.u8(static_cast<unsigned>(points));
    out.u8(0);      // panning points
    out.u8(ins.sustainPoint >= 0 ? static_cast<unsigned>(ins.sustainPoint) : 0);
    out.u8(0);      // volume loop start
    out.u8(0);      // volume loop end
    out.u8(0);
    out.u8(0);
    out.u8(0);
    unsigned volumeType = 0;
    if (points > 0)
        volumeType |= 1;
    // Bit 0 turns the volume envelope on and bit 1 adds sustain; sustain is set only when there
    // are points, so a sustainPoint without an envelope has no effect here.
    if (points > 0 && ins.sustainPoint >= 0)
        volumeType |= 2;
    out.u8(volumeType);
    out.u8(0);      // panning type
    out.u8(0);      // vibrato: sine
    out.u8(ins.vibratoSweep);
    out.u8(ins.vibratoDepth);
    out.u8(ins.vibratoRate);
    out.u16(ins.fadeout);
    out.zeros(22);  // reserved

    // Sample header.
    out.u32(static_cast<std::uint32_t>(ins.sample.size()));
    out.u32(ins.loopStart);
    out.u32(ins.loopLength);
    out.u8(ins.volume);
    // Signed fields are stored as their two's-complement byte, so a finetune of -16 is written as
    // 0xF0.
    out.u8(static_cast<std::uint8_t>(ins.finetune));
    out.u8(ins.loopLength > 0 ? 1 : 0);  // forward loop, 8-bit
    out.u8(ins.panning);
    out.u8(static_cast<std::uint8_t>(ins.relativeNote));
    out.u8(0);
    out.text(ins.name, 22);

    // Sample data, each byte the difference from the one before.
    std::int8_t previous = 0;
    for (std::int8_t s : ins.sample) {
        // The subtraction wraps modulo 256: samples 100 then -100 give a difference of -200,
        // stored as 56, and a decoder that sums in 8 bits gets -100 back.
        out.u8(static_cast<std::uint8_t>(static_cast<std::int8_t>(s - previous)));
        previous = s;
    }
}

}  // namespace

std::vector<std::uint8_t> write(const Module &m)
{
    Bytes out;
    out.text("Extended Module: ", 17);
    out.text(m.name, 20);
    out.u8(0x1A);
    out.text("qv_xmgen", 20, ' ');
    out.u16(0x0104);
    // 276 counts the size field itself and the eight 16-bit fields after it (20 bytes), plus the
    // 256-byte order table.
    out.u32(20 + 256);  // header size from here on
    out.u16(static_cast<unsigned>(m.orders.size()));
    out.u16(static_cast<unsigned>(m.restart));
    out.u16(static_cast<unsigned>(m.channels));
    out.u16(static_cast<unsigned>(m.patterns.size()));
    out.u16(static_cast<unsigned>(m.instruments.size()));
    out.u16(1);  // linear frequency table
    out.u16(static_cast<unsigned>(m.tempo));
    out.u16(static_cast<unsigned>(m.bpm));
    // The order table is always 256 bytes; positions past m.orders are zero.
    for (std::size_t i = 0; i < 256; ++i)
        out.u8(i < m.orders.size() ? m.orders[i] : 0);

    for (const Pattern &p : m.patterns) {
        const std::vector<std::uint8_t> packed = packPattern(p, m.channels);
        // Pattern header: its own length 9 (4+1+2+2 bytes), packing type 0, the row count, then
        // the size of the packed data that follows.
        out.u32(9);
        out.u8(0);
        out.u16(static_cast<unsigned>(p.rows));
        out.u16(static_cast<unsigned>(packed.size()));
        out.append(packed);
    }
    for (const Instrument &ins : m.instruments)
        writeInstrument(out, ins);
    return out.data;
}

// The letter's semitone is its index in letters, where spaces fill the sharp positions and are
// rejected. A '#' adds one, a '-' is skipped, and the octave is one digit. "A#3" gives 3*12 + 10 +
// 1 = 47 and "C-4" gives 49. Results outside 1..96, such as "B8" (108), return 0 like an unknown
// name.
std::uint8_t noteNumber(const std::string &name)
{
    static const char *const letters = "C D EF G A B";
    if (name.size() < 2)
        return 0;
    const char *pos = std::char_traits<char>::find(letters, 12, static_cast<char>(std::toupper(
                                                                   static_cast<unsigned char>(name[0]))));
    if (!pos || *pos == ' ')
        return 0;
    int semitone = static_cast<int>(pos - letters);
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == '-') {
        ++i;
    }
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
        return 0;
    const int octave = name[i] - '0';
    const int note = octave * 12 + semitone + 1;
    return note >= 1 && note <= 96 ? static_cast<std::uint8_t>(note) : 0;
}

}  // namespace xm
