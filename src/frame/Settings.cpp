#include "frame/Settings.h"

#include <cmath>
#include <cstring>

#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/HudLink.h"
#include "frame/LittleEndian.h"
#include "frame/TextCopy.h"
#include "platform/fs/GameFs.h"

Settings* gSettings = nullptr;
char gPlayerName[32] = "";

static const char kSettingsFile[] = "fonts\\settings.cfg";
// Written first and moved over the settings file only when whole.
static const char kSettingsScratch[] = "fonts\\settings.cfg.new";

static char* CopyText(const char* text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(GameAlloc(static_cast<uint32_t>(length + 1)));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

Settings::Settings()
    : m_playerName(nullptr), m_lastLevel(nullptr), m_screenLayout(0), m_terrainDetail(1), m_fieldOfView(60),
      m_viewDistance(16000), m_dynamicLights(0), m_skyLayer(1), m_spotLights(1), m_shadows(0),
      m_smokePuffs(1), m_debris(1), m_sprites(1), m_screenSize(100), m_hudType(3), m_hintIndex(0),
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
    m_playerName = CopyText(kDefaultPlayerName);
    ResetGameOptions();
    m_screenLayout = GetGameOption(kOptionScreenLayout);
    m_terrainDetail = GetGameOption(kOptionTerrainDetail);
    m_fieldOfView = GetGameOption(kOptionFieldOfView);
    m_viewDistance = GetGameOption(kOptionViewDistance);
    m_dynamicLights = GetGameOption(kOptionDynamicLights);
    m_skyLayer = GetGameOption(kOptionSkyLayer);
    m_spotLights = GetGameOption(kOptionSpotLights);
    m_shadows = GetGameOption(kOptionShadows);
    m_smokePuffs = GetGameOption(kOptionSmokePuffs);
    m_debris = GetGameOption(kOptionDebris);
    m_sprites = GetGameOption(kOptionSprites);
    m_screenSize = GetGameOption(kOptionScreenSize);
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

// The values are kept as the file holds them and written back the same: where a use cannot take one
// (a view wider than a tangent, a hint past the count), the use holds it. Only a mouse factor that is
// no number at all is replaced: the input code turns its products into whole steps, and NaN or an
// infinity has none.
void Settings::KeepUsableFactors() {
    if (!std::isfinite(m_mouseSensitivity)) m_mouseSensitivity = 0.5f;
    if (!std::isfinite(m_mouseAcceleration)) m_mouseAcceleration = 0.25f;
}

int32_t Settings::Load() {
    FILE* f = plat::Fs().Open(kSettingsFile, "rb");
    if (!f) {
        SetMissingFileDefaults();
        return 1;
    }
    // The leading values a file holds whole are taken; where it ends among them, the others keep what
    // the record held, and the texts and trailing values after them read as a file's end gives them.
    int32_t* const lead[10] = {&m_screenLayout,  &m_terrainDetail, &m_fieldOfView, &m_viewDistance,
                               &m_dynamicLights, &m_skyLayer,      &m_spotLights,  &m_shadows,
                               &m_smokePuffs,    &m_debris};
    int32_t leadRead = 0;
    while (leadRead < 10 && ReadLeInt(f, lead[leadRead])) ++leadRead;
    FreeString(&m_playerName);
    FreeString(&m_lastLevel);
    FreeString(&m_thirdText);
    bool textsRead = ReadString(&m_playerName, &f) != 0;
    textsRead = ReadString(&m_lastLevel, &f) != 0 && textsRead;
    textsRead = ReadString(&m_thirdText, &f) != 0 && textsRead;
    // The values after the texts, each with its default when the file ends before it.
    bool whole = true;
    auto readInt = [&](int32_t* value, int32_t fallback) {
        if (ReadLeInt(f, value)) return;
        *value = fallback;
        whole = false;
    };
    auto readFloat = [&](float* value, float fallback) {
        if (ReadLeFloat(f, value)) return;
        *value = fallback;
        whole = false;
    };
    readInt(&m_sprites, 1);
    readInt(&m_screenSize, 100);
    readInt(&m_hudType, 3);
    readInt(&m_hintIndex, 0);
    readInt(&m_reserved, 14000);
    readInt(&m_invertMouse, 0);
    readFloat(&m_mouseAcceleration, 0.25f);
    readFloat(&m_mouseSensitivity, 0.5f);
    readInt(&m_controlDevice, 1);
    readInt(&m_cdVolume, -1);
    readInt(&m_waveVolume, -1);
    if (leadRead < 10)
        DebugPrint("%s ends inside its leading values: %d of 10 were read, the others are kept as they were; "
                   "the texts are empty and the last values take their defaults\n",
                   kSettingsFile, leadRead);
    else if (!textsRead)
        DebugPrint("%s is damaged: a text's length does not fit the file; the values after it take their "
                   "defaults\n",
                   kSettingsFile);
    else if (!whole)
        DebugPrint("%s ends before its last values: they take their defaults\n", kSettingsFile);
    KeepUsableFactors();
    SetGameOption(kOptionScreenLayout, m_screenLayout);
    const int32_t values[10] = {m_terrainDetail, m_fieldOfView, m_viewDistance, m_dynamicLights, m_skyLayer,
                                m_spotLights,    m_shadows,     m_smokePuffs,   m_debris,        m_sprites};
    for (int k = kOptionTerrainDetail; k <= kOptionSprites; ++k)
        SetGameOption(k, values[k - kOptionTerrainDetail]);
    Hud().SetMode(m_hudType > 1 ? 1 : m_hudType);
    SetGameOption(kOptionScreenSize, m_screenSize);
    std::fclose(f);
    return 1;
}

int32_t Settings::Save() {
    // Written beside the old file and moved over it, so a failed write keeps the old one.
    FILE* f = plat::Fs().Open(kSettingsScratch, "wb");
    if (!f) return 0;
    bool ok = true;
    const int32_t lead[10] = {m_screenLayout, m_terrainDetail, m_fieldOfView, m_viewDistance, m_dynamicLights,
                              m_skyLayer,     m_spotLights,    m_shadows,     m_smokePuffs,   m_debris};
    for (int32_t v : lead) ok = WriteLeInt(f, v) && ok;
    ok = WriteString(m_playerName, &f) && ok;
    ok = WriteString(m_lastLevel, &f) && ok;
    ok = WriteString(m_thirdText, &f) && ok;
    for (int32_t v : {m_sprites, m_screenSize, m_hudType, m_hintIndex, m_reserved, m_invertMouse})
        ok = WriteLeInt(f, v) && ok;
    ok = WriteLeFloat(f, m_mouseAcceleration) && ok;
    ok = WriteLeFloat(f, m_mouseSensitivity) && ok;
    for (int32_t v : {m_controlDevice, m_cdVolume, m_waveVolume}) ok = WriteLeInt(f, v) && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok && plat::Fs().Rename(kSettingsScratch, kSettingsFile)) return 1;
    plat::Fs().Delete(kSettingsScratch);
    return 0;
}

int32_t OpenSettings() {
    if (!gSettings) {
        gSettings = new Settings();
        if (!gSettings) return 0;
    }
    gSettings->Load();
    CopyTextInto(gPlayerName, gSettings->m_playerName);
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
    bool ok = WriteLeInt(*stream, length);
    if (length > 0)
        ok = std::fwrite(text, 1, static_cast<size_t>(length), *stream) == static_cast<size_t>(length) && ok;
    return ok ? 1 : 0;
}

// Bytes between the stream's position and its end; -1 when the stream cannot tell.
static int64_t BytesLeft(FILE* f) {
    const long at = std::ftell(f);
    if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(f);
    std::fseek(f, at, SEEK_SET);
    return end >= at ? end - at : -1;
}

static void SkipBytes(FILE* f, int64_t count) {
    if (std::fseek(f, static_cast<long>(count), SEEK_CUR) == 0) return;
    char scrap[256];
    while (count > 0) {
        const size_t part =
            count < static_cast<int64_t>(sizeof scrap) ? static_cast<size_t>(count) : sizeof scrap;
        if (std::fread(scrap, 1, part, f) != part) return;
        count -= static_cast<int64_t>(part);
    }
}

int32_t ReadString(char** text, FILE** stream) {
    FILE* f = *stream;
    // A text the caller still holds is of unknown size: it is released and the read gets its own.
    FreeString(text);
    int32_t length = 0;
    bool ok = ReadLeInt(f, &length);
    const int64_t left = ok ? BytesLeft(f) : -1;
    if (ok && (length < 0 || (left >= 0 && length > left))) {
        // No file holds such a text: it is damaged from here on. Reading on would take the values
        // that follow out of whatever bytes come next, so the reader goes to the end instead and
        // they take their defaults, as in a file that ends here.
        std::fseek(f, 0, SEEK_END);
        ok = false;
    }
    if (!ok) length = 0;
    *text = static_cast<char*>(GameAlloc(static_cast<uint32_t>(length) + 1));
    if (!*text && length > 0) {
        // A whole text the heap has no room for: read as empty, its bytes passed over so that the
        // values after it are still read in step.
        SkipBytes(f, length);
        length = 0;
        ok = false;
        *text = static_cast<char*>(GameAlloc(1));
    }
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

int32_t WriteVector3(const float* values, FILE** stream) {
    uint8_t bytes[12];
    for (int i = 0; i < 3; ++i) PutFloat(bytes + 4 * i, values[i]);
    return std::fwrite(bytes, 1, 12, *stream) == 12 ? 1 : 0;
}

int32_t ReadVector3(float* values, FILE** stream) {
    uint8_t bytes[12];
    if (std::fread(bytes, 1, 12, *stream) != 12) return 0;
    for (int i = 0; i < 3; ++i) values[i] = LeFloat(bytes + 4 * i);
    return 1;
}
