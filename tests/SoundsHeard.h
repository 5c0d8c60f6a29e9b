// The names of the sound rows the headless mixer has started since the last look.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/headless/HeadlessAudio.h"

inline std::vector<std::string> SoundsHeard() {
    std::vector<std::string> names;
    if (!plat::HeadlessSound()) return names;
    for (const plat::AudioEvent& e : plat::HeadlessSound()->m_mixer.TakeEvents())
        if (e.kind == plat::AudioEventKind::Play) names.push_back(e.label);
    return names;
}
