#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/GameHeap.h"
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

    GAME_HEAP_OPERATORS

    char* m_playerName;
    char* m_lastLevel;
    int32_t m_screenLayout;
    int32_t m_terrainDetail;
    int32_t m_fieldOfView;
    int32_t m_viewDistance;
    int32_t m_dynamicLights;
    int32_t m_skyLayer;
    int32_t m_spotLights;
    int32_t m_shadows;
    int32_t m_smokePuffs;
    int32_t m_debris;
    int32_t m_sprites;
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
    void KeepUsableFactors();
};

extern Settings* gSettings;
extern char gPlayerName[32];
// The name a player goes by who has typed none.
constexpr const char* kDefaultPlayerName = "PLAYER";

int32_t OpenSettings();
int32_t CloseSettings();

// Length-prefixed texts and three-float records, shared with the campaign saves.
// Writes report 1 when every byte went out.
int32_t WriteString(const char* text, FILE** stream);
// 1 when a whole text was read; a bad or missing length gives an empty text and 0. A text that
// *text still holds is released first. A refused text never leaves the stream inside its bytes: one
// the heap has no room for is skipped, one that the file cannot hold moves to the file's end.
int32_t ReadString(char** text, FILE** stream);
void FreeString(char** text);
// Three floats, little-endian; a short read leaves the values as they were and gives 0.
int32_t WriteVector3(const float* values, FILE** stream);
int32_t ReadVector3(float* values, FILE** stream);
