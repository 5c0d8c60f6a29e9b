#include "frame/Settings.h"

#include <cmath>
#include <cstring>
#include <string>

#include "frame/Display.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "tank/HudMode.h"

Settings* gSettings = nullptr;
char gPlayerName[32] = "";

static const char kSettingsFile[] = "fonts\\settings.cfg";

static char* CopyText(const char* text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(GameAlloc(static_cast<uint32_t>(length + 1)));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

void* Settings::operator new(std::size_t bytes) noexcept {
    return GameAlloc(static_cast<uint32_t>(bytes));
}
void Settings::operator delete(void* p) {
    GameFree(p);
}

Settings::Settings()
    : m_playerName(nullptr), m_lastLevel(nullptr), m_option0(0), m_option2(1), m_fieldOfView(60),
      m_horizonDistance(16000), m_option5(0), m_backgroundBitmap(1), m_option7(1), m_shadows(0),
      m_smokeLevel(1), m_debris(1), m_option11(1), m_screenSize(100), m_hudType(3), m_hintIndex(0),
      m_reserved(14000), m_invertMouse(0), m_mouseSensitivity(0.5f), m_mouseAcceleration(0.25f),
      m_controlDevice(1), m_cdVolume(-1), m_waveVolume(-1), m_thirdText(nullptr), m_fourthText(nullptr) {}

Settings::~Settings() {
    FreeString(&m_playerName);
    FreeString(&m_lastLevel);
    FreeString(&m_thirdText);
    FreeString(&m_fourthText);
}

void Settings::SetLastLevel(const char* text) {
    FreeString(&m_lastLevel);
    m_lastLevel = CopyText(text);
}

void Settings::SetMissingFileDefaults() {
    FreeString(&m_playerName);
    m_playerName = CopyText("PLAYER");
    ResetGameOptions();
    m_option0 = GetGameOption(0);
    m_option2 = GetGameOption(2);
    m_fieldOfView = GetGameOption(3);
    m_horizonDistance = GetGameOption(4);
    m_option5 = GetGameOption(5);
    m_backgroundBitmap = GetGameOption(6);
    m_option7 = GetGameOption(7);
    m_shadows = GetGameOption(8);
    m_smokeLevel = GetGameOption(9);
    m_debris = GetGameOption(10);
    m_option11 = GetGameOption(11);
    m_screenSize = GetGameOption(1);
    m_hudType = 3;
    m_hintIndex = 0;
    m_reserved = 14000;
    m_invertMouse = 0;
    m_mouseSensitivity = 0.5f;
    m_mouseAcceleration = 0.25f;
    m_controlDevice = 1;
    m_cdVolume = -1;
    m_waveVolume = -1;
}

// The option screens keep these in range; a file may not, and the renderer's buffers are sized
// for the largest view the screens allow.
void Settings::ClampValues() {
    auto clamp = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
    m_fieldOfView = clamp(m_fieldOfView, 20, 89);
    m_horizonDistance = clamp(m_horizonDistance, 7000, 20000);
    m_smokeLevel = clamp(m_smokeLevel, 0, 2);
    if (m_cdVolume != -1) m_cdVolume = clamp(m_cdVolume, 0, 65535);
    if (m_waveVolume != -1) m_waveVolume = clamp(m_waveVolume, 0, 65535);
    if (m_hintIndex < -1) m_hintIndex = -1;
    if (!std::isfinite(m_mouseSensitivity)) m_mouseSensitivity = 0.5f;
    if (!std::isfinite(m_mouseAcceleration)) m_mouseAcceleration = 0.25f;
}

static bool ReadInt(FILE* f, int32_t* value) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    *value = static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
    return true;
}

static bool ReadFloat(FILE* f, float* value) {
    int32_t bits;
    if (!ReadInt(f, &bits)) return false;
    std::memcpy(value, &bits, 4);
    return true;
}

static bool WriteInt(FILE* f, int32_t value) {
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return std::fwrite(b, 1, 4, f) == 4;
}

static bool WriteFloat(FILE* f, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return WriteInt(f, bits);
}

int32_t Settings::Load() {
    FILE* f = OpenGameFile(kSettingsFile, "rb");
    if (!f) {
        SetMissingFileDefaults();
        return 1;
    }
    int32_t lead[10];
    for (int i = 0; i < 10; ++i) {
        if (!ReadInt(f, &lead[i])) {
            // Too short to hold even the options: treat it like no file at all.
            std::fclose(f);
            SetMissingFileDefaults();
            return 1;
        }
    }
    m_option0 = lead[0];
    m_option2 = lead[1];
    m_fieldOfView = lead[2];
    m_horizonDistance = lead[3];
    m_option5 = lead[4];
    m_backgroundBitmap = lead[5];
    m_option7 = lead[6];
    m_shadows = lead[7];
    m_smokeLevel = lead[8];
    m_debris = lead[9];
    FreeString(&m_playerName);
    FreeString(&m_lastLevel);
    FreeString(&m_thirdText);
    ReadString(&m_playerName, &f);
    ReadString(&m_lastLevel, &f);
    ReadString(&m_thirdText, &f);
    if (!ReadInt(f, &m_option11)) m_option11 = 1;
    if (!ReadInt(f, &m_screenSize)) m_screenSize = 100;
    if (!ReadInt(f, &m_hudType)) m_hudType = 3;
    if (!ReadInt(f, &m_hintIndex)) m_hintIndex = 0;
    if (!ReadInt(f, &m_reserved)) m_reserved = 14000;
    if (!ReadInt(f, &m_invertMouse)) m_invertMouse = 0;
    if (!ReadFloat(f, &m_mouseAcceleration)) m_mouseAcceleration = 0.25f;
    if (!ReadFloat(f, &m_mouseSensitivity)) m_mouseSensitivity = 0.5f;
    if (!ReadInt(f, &m_controlDevice)) m_controlDevice = 1;
    if (!ReadInt(f, &m_cdVolume)) m_cdVolume = -1;
    if (!ReadInt(f, &m_waveVolume)) m_waveVolume = -1;
    ClampValues();
    SetGameOption(0, m_option0);
    const int32_t values[10] = {m_option2, m_fieldOfView, m_horizonDistance, m_option5, m_backgroundBitmap,
                                m_option7, m_shadows,     m_smokeLevel,      m_debris,  m_option11};
    for (int k = 2; k <= 11; ++k) SetGameOption(k, values[k - 2]);
    SetHudMode(m_hudType > 1 ? 1 : m_hudType);
    SetGameOption(1, m_screenSize);
    std::fclose(f);
    return 1;
}

int32_t Settings::Save() {
    // Written beside the old file and renamed over it, so a failed write keeps the old one.
    std::string target = ResolveGamePath(kSettingsFile);
    if (target.empty()) return 1; // no folder to write into
    std::string temporary = target + ".new";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return 1;
    bool ok = true;
    const int32_t lead[10] = {m_option0,          m_option2, m_fieldOfView, m_horizonDistance, m_option5,
                              m_backgroundBitmap, m_option7, m_shadows,     m_smokeLevel,      m_debris};
    for (int32_t v : lead) ok = WriteInt(f, v) && ok;
    ok = WriteString(m_playerName, &f) && ok;
    ok = WriteString(m_lastLevel, &f) && ok;
    ok = WriteString(m_thirdText, &f) && ok;
    for (int32_t v : {m_option11, m_screenSize, m_hudType, m_hintIndex, m_reserved, m_invertMouse})
        ok = WriteInt(f, v) && ok;
    ok = WriteFloat(f, m_mouseAcceleration) && ok;
    ok = WriteFloat(f, m_mouseSensitivity) && ok;
    for (int32_t v : {m_controlDevice, m_cdVolume, m_waveVolume}) ok = WriteInt(f, v) && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) std::remove(temporary.c_str());
    return 1;
}

int32_t OpenSettings() {
    if (!gSettings) {
        gSettings = new Settings();
        if (!gSettings) return 0;
    }
    gSettings->Load();
    std::strncpy(gPlayerName, gSettings->m_playerName ? gSettings->m_playerName : "", 31);
    gPlayerName[31] = 0;
    return 1;
}

int32_t CloseSettings() {
    if (!gSettings) return 0;
    FreeString(&gSettings->m_playerName);
    gSettings->m_playerName = CopyText(gPlayerName);
    gSettings->Save();
    delete gSettings;
    gSettings = nullptr;
    return 1;
}

int32_t WriteString(const char* text, FILE** stream) {
    int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    bool ok = WriteInt(*stream, length);
    if (length > 0)
        ok = std::fwrite(text, 1, static_cast<size_t>(length), *stream) == static_cast<size_t>(length) && ok;
    return ok ? 1 : 0;
}

int32_t ReadString(char** text, FILE** stream) {
    FILE* f = *stream;
    int32_t length = 0;
    bool ok = ReadInt(f, &length);
    // The length must be sane and fit in what is left of the file.
    if (ok && (length < 0 || length > kStoredTextLimit)) ok = false;
    if (ok && length > 0) {
        long at = std::ftell(f);
        if (at >= 0 && std::fseek(f, 0, SEEK_END) == 0) {
            long end = std::ftell(f);
            std::fseek(f, at, SEEK_SET);
            if (end - at < length) ok = false;
        }
    }
    if (!ok) length = 0;
    // A text the caller still holds is of unknown size: it is released and the read gets its own.
    FreeString(text);
    *text = static_cast<char*>(GameAlloc(static_cast<uint32_t>(length + 1)));
    if (!*text) return 0;
    if (length > 0 && std::fread(*text, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
        length = 0;
        ok = false;
    }
    (*text)[length] = 0;
    return ok ? 1 : 0;
}

void FreeString(char** text) {
    if (*text) GameFree(*text);
    *text = nullptr;
}

int32_t WriteVector3(const void* values, FILE** stream) {
    return std::fwrite(values, 1, 12, *stream) == 12 ? 1 : 0;
}
int32_t ReadVector3(void* values, FILE** stream) {
    return std::fread(values, 1, 12, *stream) == 12 ? 1 : 0;
}
