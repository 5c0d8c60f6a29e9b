/*
 * Models a CD audio drive: door, disc, play state and the notifications a play ends with. Calls
 * lock m_mutex and most return 0 or an error code, checking that the device is open before they
 * look at the disc. Play times itself by the clock and hands the sound to StartSound under a new
 * serial; the end comes back through PlayEnded or TryPlayEnded with that serial. However a play
 * ends, it goes through EndPlay, which posts the reason to the game window.
 */
#include "platform/cdaudio/CdDrive.h"

#include <algorithm>
#include <atomic>

#include "platform/clock/Clock.h"
#include "platform/fs/DriveTable.h"
#include "platform/window/Window.h"

namespace plat {

namespace {

std::atomic<CdDrive*> gDrive{nullptr};
const char kCdRoot[] = "D:\\";

uint32_t PackMsf(uint32_t ms) {
    const uint32_t seconds = ms / 1000;
    const uint32_t frames = (ms % 1000) * kCdFramesPerSecond / 1000;
    // Minutes go in the low byte, seconds in the next, frames in the third: 125500 ms gives 2, 5
    // and half a second's worth of frames.
    return (seconds / 60 & 0xFF) | (seconds % 60) << 8 | frames << 16;
}

// The drive table lists the disc as the CD-ROM while it is in the drive.
void ListDisc(const CdDisc* disc) {
    std::vector<Drive> drives;
    // The old entry is left out first, so inserting one disc after another lists only the latest.
    for (const Drive& d : ListDrives())
        if (d.root != kCdRoot) drives.push_back(d);
    if (disc) drives.push_back(Drive{kCdRoot, DriveType::CdRom, disc->label, disc->folder});
    SetDrives(std::move(drives));
}

} // namespace

CdDrive* CdAudioDrive() {
    return gDrive.load();
}

void SetCdAudioDrive(CdDrive* drive) {
    gDrive.store(drive);
}

uint32_t CdDrive::Open(uint32_t* deviceId) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_open = true;
    if (deviceId) *deviceId = kDeviceId;
    return 0;
}

void CdDrive::Close() {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Ends the play while the device still counts as open, so its notification is not lost.
    if (m_playing) EndPlay(kCdNotifyAborted);
    m_open = false;
}

uint32_t CdDrive::DeviceType(uint32_t* type) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    *type = kCdDeviceTypeAudio;
    return 0;
}

uint32_t CdDrive::CanEject(uint32_t* can) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    *can = 1;
    return 0;
}

uint32_t CdDrive::SetAudio(bool) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // The flag is ignored; only the open check matters.
    return m_open ? 0 : kCdErrNotOpen;
}

uint32_t CdDrive::MediaPresent(uint32_t* present) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    *present = m_hasDisc && !m_doorOpen ? 1 : 0;
    return 0;
}

uint32_t CdDrive::TrackCount(uint32_t* count) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    if (!m_hasDisc || m_doorOpen) return kCdErrNotReady;
    *count = static_cast<uint32_t>(m_disc.tracks.size());
    return 0;
}

bool CdDrive::ValidTrack(uint32_t track) const {
    // Tracks count from 1. Eject empties the list, so without a disc no track is valid.
    return track >= 1 && track <= m_disc.tracks.size();
}

uint32_t CdDrive::TrackIsAudio(uint32_t track, uint32_t* audio) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    if (!m_hasDisc || m_doorOpen) return kCdErrNotReady;
    if (!ValidTrack(track)) return kCdErrOutOfRange;
    *audio = m_disc.tracks[track - 1].audio ? 1 : 0;
    return 0;
}

uint32_t CdDrive::TrackLength(uint32_t track, uint32_t* msf) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    if (!m_hasDisc || m_doorOpen) return kCdErrNotReady;
    if (!ValidTrack(track)) return kCdErrOutOfRange;
    *msf = PackMsf(m_disc.tracks[track - 1].lengthMs);
    return 0;
}

uint32_t CdDrive::Ready(uint32_t* ready) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    *ready = m_hasDisc && !m_doorOpen ? 1 : 0;
    return 0;
}

uint32_t CdDrive::ElapsedMs() const {
    // Means something only during a play, as m_playStart is set by Play.
    return NowMs() - m_playStart;
}

uint32_t CdDrive::Mode(uint32_t* mode) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    if (m_doorOpen)
        *mode = kCdModeOpen;
    else if (!m_hasDisc)
        *mode = kCdModeNotReady;
    else
        *mode = m_playing ? kCdModePlaying : kCdModeStopped;
    return 0;
}

uint32_t CdDrive::Position(uint32_t* tmsf) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    if (!m_hasDisc || m_doorOpen) return kCdErrNotReady;
    // m_position keeps the track in the top byte and milliseconds below it. After Insert it is 0,
    // which reads as track 1.
    uint32_t track = m_position >> 24 ? m_position >> 24 : 1;
    uint32_t into = m_position & 0xFFFFFF;
    if (m_playing) {
        track = m_playFrom;
        into = ElapsedMs();
        // Takes off whole tracks to find the current one: 200000 ms into a play from track 2,
        // which lasts 180000, is 20000 ms into track 3. It stops at the disc's last track.
        while (ValidTrack(track + 1) && into >= m_disc.tracks[track - 1].lengthMs)
            into -= m_disc.tracks[track - 1].lengthMs, ++track;
    }
    *tmsf = track | PackMsf(into) << 8;
    return 0;
}

// Runs with m_mutex held and a play in progress. The position goes back to the start of the track
// the play began with.
void CdDrive::EndPlay(uintptr_t notify) {
    m_playing = false;
    m_position = m_playFrom << 24;
    StopSound();
    GameWindow().Post(MM_MCINOTIFY, notify, kDeviceId);
}

uint32_t CdDrive::Play(uint32_t fromTrack, uint32_t toTrack) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    if (!m_hasDisc || m_doorOpen) return kCdErrNotReady;
    // toTrack is the first track not played, and 0 means to the end. On a disc of 5 tracks, from 3
    // to 6 plays 3, 4 and 5, just as 0 does.
    if (!ValidTrack(fromTrack) ||
        (toTrack != 0 && (toTrack <= fromTrack || toTrack > m_disc.tracks.size() + 1)))
        return kCdErrOutOfRange;
    if (!m_disc.tracks[fromTrack - 1].audio) return kCdErrHardware;
    // A play that replaces a notifying one ends that one as aborted.
    if (m_playing) EndPlay(kCdNotifyAborted);
    const uint32_t to = toTrack ? toTrack : static_cast<uint32_t>(m_disc.tracks.size()) + 1;
    uint32_t duration = 0;
    for (uint32_t t = fromTrack; t < to; ++t) duration += m_disc.tracks[t - 1].lengthMs;
    m_playing = true;
    m_playFrom = fromTrack;
    m_playTo = to;
    m_lastFrom = fromTrack;
    // Keeps the caller's value, 0 included, where m_playTo holds the resolved end.
    m_lastTo = toTrack;
    m_playStart = NowMs();
    ++m_plays;
    // The new serial makes a late end report from an earlier play harmless. m_mutex is held here,
    // so StartSound must not call PlayEnded itself: that would deadlock.
    StartSound(m_disc, fromTrack, to, ++m_serial, duration);
    return 0;
}

uint32_t CdDrive::Stop() {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    if (m_playing) EndPlay(kCdNotifyAborted);
    return 0;
}

uint32_t CdDrive::Seek(uint32_t tmsf) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    if (!m_hasDisc || m_doorOpen) return kCdErrNotReady;
    const uint32_t track = tmsf & 0xFF;
    // Checked before the play is ended, so a bad seek leaves the sound running.
    if (!ValidTrack(track)) return kCdErrOutOfRange;
    // Must come before m_position is set, because EndPlay overwrites it.
    if (m_playing) EndPlay(kCdNotifyAborted);
    // Minute 1, second 30, frame 15 gives 90000 + 200 = 90200 ms.
    const uint32_t ms = ((tmsf >> 8 & 0xFF) * 60 + (tmsf >> 16 & 0xFF)) * 1000 + (tmsf >> 24) * 1000 / 75;
    // The limit keeps a long time from spilling into the track byte.
    m_position = track << 24 | std::min<uint32_t>(ms, 0xFFFFFF);
    return 0;
}

uint32_t CdDrive::SetDoor(bool open) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_open) return kCdErrNotOpen;
    if (open && m_playing) EndPlay(kCdNotifyAborted);
    m_doorOpen = open;
    return 0;
}

void CdDrive::PlayEnded(uint64_t serial) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // A play already stopped or replaced has sent its notification, so its report is dropped.
    if (m_playing && serial == m_serial) EndPlay(kCdNotifySuccessful);
}

bool CdDrive::TryPlayEnded(uint64_t serial) {
    // For a thread that must not wait on m_mutex. False means nothing was done and the caller has
    // to try again; true also covers a report that was out of date.
    std::unique_lock<std::mutex> hold(m_mutex, std::try_to_lock);
    if (!hold.owns_lock()) return false;
    if (m_playing && serial == m_serial) EndPlay(kCdNotifySuccessful);
    return true;
}

void CdDrive::Insert(const CdDisc& disc) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Done while m_disc is still the disc being played.
    if (m_playing) EndPlay(kCdNotifyAborted);
    m_disc = disc;
    m_hasDisc = true;
    m_doorOpen = false;
    m_position = 0;
    ListDisc(&m_disc);
}

void CdDrive::Eject() {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Taking the disc out counts as a failure, where stopping or opening the door counts as
    // aborted.
    if (m_playing) EndPlay(kCdNotifyFailure);
    m_hasDisc = false;
    m_disc = CdDisc{};
    ListDisc(nullptr);
}

bool CdDrive::HasDisc() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_hasDisc;
}

uint32_t CdDrive::PlaysStarted() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_plays;
}

std::string CdDrive::ErrorText(uint32_t error) {
    switch (error) {
    case kCdErrNotOpen:
        return "The device has not been opened.";
    case kCdErrHardware:
        return "The device cannot play this part of the disc.";
    case kCdErrNoDevice:
        return "There is no CD audio device on this machine.";
    case kCdErrNotReady:
        return "The device is not ready: there is no disc in the drive.";
    case kCdErrUnreadableDisc:
        return "The audio of the disc cannot be read.";
    case kCdErrOutOfRange:
        return "The track or position is not on the disc.";
    // Codes without a text of their own give an empty string.
    default:
        return "";
    }
}

} // namespace plat
