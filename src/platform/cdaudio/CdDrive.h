#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// The values of the system's CD audio device that the game's CD code is written against.
constexpr uint32_t kCdModeNotReady = 524;
constexpr uint32_t kCdModeStopped = 525;
constexpr uint32_t kCdModePlaying = 526;
constexpr uint32_t kCdModePaused = 529;
constexpr uint32_t kCdModeOpen = 530;
// Notification flags, posted to the game window as message 953 with the device id as lParam.
constexpr uintptr_t kCdNotifySuccessful = 1;
constexpr uintptr_t kCdNotifyAborted = 4;
constexpr uintptr_t kCdNotifyFailure = 8;
constexpr uint32_t kCdDeviceTypeAudio = 516;
constexpr uint32_t kCdFramesPerSecond = 75;
// Errors (0 is success).
constexpr uint32_t kCdErrHardware = 262;       // a data track cannot be played
constexpr uint32_t kCdErrNoDevice = 263;       // no CD drive on this machine
constexpr uint32_t kCdErrNotOpen = 257;        // the device was not opened
constexpr uint32_t kCdErrNotReady = 276;       // no disc, or the door is open
constexpr uint32_t kCdErrOutOfRange = 282;     // a track or position the disc does not have
constexpr uint32_t kCdErrUnreadableDisc = 277; // the disc's audio cannot be read

struct CdTrack {
    bool audio = false;
    uint32_t lengthMs = 0;
    std::string file; // the audio track's file, for a drive that plays it
};

struct CdDisc {
    std::string label;
    std::string folder;          // the host folder holding the disc's files
    std::vector<CdTrack> tracks; // track 1 first
};

// The machine's CD audio device: a drive that may hold a disc, plays a range of its audio tracks,
// and posts 953 to the game window when a play ends (successful), is stopped or replaced (aborted)
// or breaks off (failure). Every call is safe from any thread. The disc in the drive also stands in
// the drive table as the CD-ROM "D:\", so its files are found there.
class CdDrive {
public:
    static constexpr uint32_t kDeviceId = 1;

    virtual ~CdDrive() = default;

    // 0 or an error; the id is kDeviceId.
    uint32_t Open(uint32_t* deviceId);
    void Close();
    uint32_t DeviceType(uint32_t* type);
    uint32_t CanEject(uint32_t* can);
    uint32_t SetAudio(bool on);
    uint32_t MediaPresent(uint32_t* present);
    uint32_t TrackCount(uint32_t* count);
    uint32_t TrackIsAudio(uint32_t track, uint32_t* audio);
    // Minutes in the low byte, seconds in the next, frames in the third.
    uint32_t TrackLength(uint32_t track, uint32_t* msf);
    uint32_t Ready(uint32_t* ready);
    uint32_t Mode(uint32_t* mode);
    // Track, minutes, seconds and frames from the low byte up.
    uint32_t Position(uint32_t* tmsf);
    // Plays from the start of `fromTrack` to the start of `toTrack`, or with 0 to the end of the disc.
    uint32_t Play(uint32_t fromTrack, uint32_t toTrack);
    uint32_t Stop();
    uint32_t Seek(uint32_t tmsf);
    uint32_t SetDoor(bool open);
    // The system's text for an error; empty for a number it does not know.
    static std::string ErrorText(uint32_t error);

    // The disc: inserting it closes the door.
    void Insert(const CdDisc& disc);
    void Eject();
    bool HasDisc() const;
    // How many plays were started, and the range of the last (tests and the scripted disc).
    uint32_t PlaysStarted() const;

protected:
    // The backend's part: make tracks [from, to) heard (to is past the last track for the disc's
    // end), then call PlayEnded(serial) once `durationMs` have passed. StopSound ends any sound.
    virtual void StartSound(const CdDisc& disc, uint32_t from, uint32_t to, uint64_t serial,
                            uint32_t durationMs) = 0;
    virtual void StopSound() = 0;
    // The play numbered `serial` has run to its end (nothing when another play has replaced it).
    void PlayEnded(uint64_t serial);
    // The same from a thread that must not wait for the drive: false when the drive was busy.
    bool TryPlayEnded(uint64_t serial);

private:
    bool ValidTrack(uint32_t track) const; // lock held
    uint32_t ElapsedMs() const;            // lock held
    void EndPlay(uintptr_t notify);        // lock held

    mutable std::mutex m_mutex;
    bool m_open = false;
    bool m_hasDisc = false;
    bool m_doorOpen = false;
    CdDisc m_disc;
    bool m_playing = false;
    uint64_t m_serial = 0;
    uint32_t m_playStart = 0; // clock time of the play's start
    uint32_t m_playFrom = 1;
    uint32_t m_playTo = 0;
    uint32_t m_lastFrom = 0, m_lastTo = 0;
    uint32_t m_position = 0; // stopped position, as track + ms into it
    uint32_t m_plays = 0;
};

// The CD drive of the backend in use; null when the machine has none.
CdDrive* CdAudioDrive();
void SetCdAudioDrive(CdDrive* drive);

} // namespace plat
