#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The player's preferences, read from "fonts\\settings.cfg" when the front end starts and
// written back when the program quits.
class Settings {
public:
    Settings();
    ~Settings();

    int32_t Load();
    int32_t Save();
    void SetLastLevel(const char* text);

    static void* operator new(std::size_t bytes) noexcept;
    static void operator delete(void* p);

    char* m_playerName;
    char* m_lastLevel;
    int32_t m_option0;
    int32_t m_option2;
    int32_t m_fieldOfView;
    int32_t m_horizonDistance;
    int32_t m_option5;
    int32_t m_backgroundBitmap;
    int32_t m_option7;
    int32_t m_shadows;
    int32_t m_smokeLevel;
    int32_t m_debris;
    int32_t m_option11;
    int32_t m_screenSize;
    int32_t m_hudType;
    int32_t m_hintIndex;
    int32_t m_reserved;
    int32_t m_invertMouse;
    float m_mouseSensitivity;
    float m_mouseAcceleration;
    int32_t m_controlDevice;
    int32_t m_cdVolume;
    int32_t m_waveVolume;
    char* m_thirdText;
    char* m_fourthText;

private:
    void SetMissingFileDefaults();
    void ClampValues();
};

extern Settings* gSettings;
extern char gPlayerName[32];

// Longest text a settings or save file may hold; longer lengths read as an empty text.
constexpr int32_t kStoredTextLimit = 4096;

int32_t OpenSettings();
int32_t CloseSettings();

// Length-prefixed texts and raw three-value records, shared with the campaign saves.
// Writes report 1 when every byte went out.
int32_t WriteString(const char* text, FILE** stream);
// 1 when a whole text was read; a bad or missing length gives an empty text and 0. A text that
// *text still holds is released first.
int32_t ReadString(char** text, FILE** stream);
void FreeString(char** text);
int32_t WriteVector3(const void* values, FILE** stream);
int32_t ReadVector3(void* values, FILE** stream);
