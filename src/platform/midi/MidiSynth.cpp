/*
 * Turns packed MIDI channel messages into FluidSynth calls and renders the sound as interleaved
 * stereo floats. Create makes the settings, the synthesizer and the font in that order and returns
 * null if one fails, so the other methods use m_fluid->synth without checking it.
 */
#include "platform/midi/MidiSynth.h"

#include <fluidsynth.h>

#include <cstdio>

namespace plat {

struct MidiSynth::Fluid {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    // Either pointer may still be null when Create gives up early. The synthesizer goes before the
    // settings it was made from.
    ~Fluid() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

namespace {

// FluidSynth's chatter (missing presets, the font's notes) stays off the console; its errors do not.
void QuietFluidOnce() {
    static const bool quiet = [] {
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        return true;
    }();
    (void)quiet;
}

} // namespace

std::unique_ptr<MidiSynth> MidiSynth::Create(uint32_t rate, const std::string& fontPath) {
    QuietFluidOnce();
    std::unique_ptr<MidiSynth> synth(new MidiSynth());
    synth->m_fluid = std::make_unique<Fluid>();
    synth->m_rate = rate;
    synth->m_fontPath = fontPath;
    Fluid& f = *synth->m_fluid;
    f.settings = new_fluid_settings();
    if (!f.settings) return nullptr;
    fluid_settings_setnum(f.settings, "synth.sample-rate", static_cast<double>(rate));
    // The owner serialises the calls; FluidSynth's own lock would only cost time.
    fluid_settings_setint(f.settings, "synth.threadsafe-api", 0);
    f.synth = new_fluid_synth(f.settings);
    if (!f.synth) {
        std::fprintf(stderr, "No MIDI synthesizer could be made\n");
        return nullptr;
    }
    if (fluid_synth_sfload(f.synth, fontPath.c_str(), 1) == FLUID_FAILED) {
        std::fprintf(stderr, "No MIDI music: the sound font %s cannot be loaded\n", fontPath.c_str());
        return nullptr;
    }
    return synth;
}

// Defined here because unique_ptr needs the complete Fluid to delete it, and the header only
// declares that type.
MidiSynth::~MidiSynth() = default;

// For example, 0x643C90 is status 0x90 on channel 0 with key 0x3C = 60 and velocity 0x64 = 100.
void MidiSynth::Send(uint32_t message) {
    fluid_synth_t* s = m_fluid->synth;
    const int status = message & 0xF0;
    const int channel = message & 0x0F;
    const int data1 = (message >> 8) & 0x7F;
    const int data2 = (message >> 16) & 0x7F;
    switch (status) {
    case 0x80:
        fluid_synth_noteoff(s, channel, data1);
        break;
    case 0x90:
        // In MIDI a note-on with velocity 0 means note-off.
        if (data2 == 0)
            fluid_synth_noteoff(s, channel, data1);
        else
            fluid_synth_noteon(s, channel, data1, data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(s, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(s, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(s, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(s, channel, data1);
        break;
    case 0xE0:
        // The first data byte holds the low 7 bits of a 14-bit value: 0x00 and 0x40 give 0x40 << 7
        // = 8192, the centre.
        fluid_synth_pitch_bend(s, channel, data1 | data2 << 7);
        break;
    default:
        break;
    }
}

void MidiSynth::AllNotesOff() {
    fluid_synth_all_sounds_off(m_fluid->synth, -1);
}

void MidiSynth::Reset() {
    fluid_synth_system_reset(m_fluid->synth);
}

void MidiSynth::Render(float* out, uint32_t frames) {
    // Both channels write into one buffer, left from index 0 and right from index 1, in steps of
    // 2.
    fluid_synth_write_float(m_fluid->synth, static_cast<int>(frames), out, 0, 2, out, 1, 2);
}

} // namespace plat
