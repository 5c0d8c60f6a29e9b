#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// The General MIDI font the system's sound-font package links to.
constexpr const char* kDefaultMidiFont = "/usr/share/sounds/sf2/default-GM.sf2";

// A software General MIDI synthesizer (FluidSynth with one sound font): channel messages in, stereo
// samples out. Not locked: its owner keeps the calls of one thread at a time.
class MidiSynth {
public:
    // Null (and why on stderr) when the font cannot be loaded.
    static std::unique_ptr<MidiSynth> Create(uint32_t rate, const std::string& fontPath);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    uint32_t Rate() const { return m_rate; }
    const std::string& FontPath() const { return m_fontPath; }
    // A channel message packed as status | data1 << 8 | data2 << 16; system messages are ignored.
    void Send(uint32_t message);
    // Sound off on every channel.
    void AllNotesOff();
    // Every channel back to its start: notes off, controllers and programs reset.
    void Reset();
    // `frames` interleaved stereo frames, full scale +-1.
    void Render(float* out, uint32_t frames);

private:
    MidiSynth() = default;
    struct Fluid;
    std::unique_ptr<Fluid> m_fluid;
    uint32_t m_rate = 0;
    std::string m_fontPath;
};

} // namespace plat
