/*
 * Plays audio tracks from a CD through plat::CdDrive, following a play order built from the tracks
 * that the last scan found playable. ScanTracks fills m_playable and its count, an order method
 * turns them into m_order, and PlayTrack sends the entry at m_index to the drive. The drive's
 * end-of-play notices arrive in OnNotify, which picks the next entry and plays again. When the
 * player is not ready, a watcher thread looks for a disc and does the scan, order and play itself.
 * CdAudioInit comes first, since the watcher quits when gCdAudio is null.
 */
#include "audio/CdAudio.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/cdaudio/CdDrive.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Thread.h"
#include "platform/process/CrtRandom.h"

CdAudio* gCdAudio = nullptr;

namespace {

constexpr int32_t kShortestPlayableSeconds = 6;
constexpr int32_t kNotCdDevice = -1;
// A hardware error from the drive is taken to mean a data track, so RecordError gives it a text of
// its own.
constexpr uint32_t kDataTrackError = plat::kCdErrHardware;
constexpr uint32_t kWatchIntervalMs = 500;
constexpr auto kWatchPoll = std::chrono::milliseconds(2);
constexpr size_t kErrorNumberChars = 20;
constexpr size_t kErrorMessageChars = 256;

// The one CD lock: every operation of the player holds it, on whichever thread.
std::recursive_mutex gCdLock;

// gWatchRun asks the watcher to go on; gWatchAlive says that its procedure has not ended yet.
// StartCdShuffleThread needs both clear.
std::atomic<bool> gWatchRun{false};
std::atomic<bool> gWatchAlive{false};
plat::Thread gWatchThread;

plat::CdDrive* Drive() {
    return plat::CdAudioDrive();
}

// The watcher waits on the game's clock (the virtual one in a headless run) without moving it.
bool WaitOnClock(uint32_t ms) {
    const uint32_t start = plat::NowMs();
    while (gWatchRun && plat::NowMs() - start < ms) std::this_thread::sleep_for(kWatchPoll);
    return gWatchRun;
}

// Holds the lock for a whole pass, so the player cannot be deleted between the null test and the
// play. The watcher's job ends with the first disc it finds: it clears gWatchRun itself, and
// another disc is watched for only after a new StartCdShuffleThread.
void CdShuffleThreadProc() {
    while (gWatchRun && WaitOnClock(kWatchIntervalMs)) {
        std::lock_guard<std::recursive_mutex> hold(gCdLock);
        if (!gCdAudio) break;
        if (gCdAudio->m_state == kCdNotReady && gCdAudio->ScanTracks() > 0) {
            gWatchRun = false;
            if (gCdAudio->m_random)
                gCdAudio->MakeShuffledOrder();
            else
                gCdAudio->MakeSequentialOrder();
            gCdAudio->m_index = 0;
            gCdAudio->PlayTrack(-1);
            break;
        }
    }
    gWatchAlive = false;
}

} // namespace

CdAudio::CdAudio() = default;
CdAudio::~CdAudio() = default;

// The longest text fits m_errorText: 6 characters for "Error ", up to 20 for the number, 2 for the
// separator and 256 for the message make 284, under the 300 available.
void CdAudio::RecordError(uint32_t error) {
    m_lastError = static_cast<int32_t>(error);
    char number[kErrorNumberChars + 1];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(m_lastError));
    std::string message =
        error == kDataTrackError ? "Cannot play DATA tracks." : plat::CdDrive::ErrorText(error);
    if (message.empty()) message = "Unknown Error.";
    std::snprintf(m_errorText, sizeof m_errorText, "Error %s: %.*s", number,
                  static_cast<int>(kErrorMessageChars), message.c_str());
}

uint32_t CdAudio::Open() {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (m_open) return m_device;
    plat::CdDrive* drive = Drive();
    uint32_t id = 0;
    uint32_t error = drive ? drive->Open(&id) : plat::kCdErrNoDevice;
    if (error) {
        RecordError(error);
        return 0;
    }
    uint32_t type = 0;
    error = drive->DeviceType(&type);
    if (error) RecordError(error);
    if (error || type != plat::kCdDeviceTypeAudio) {
        drive->Close();
        m_device = 0;
        m_lastError = kNotCdDevice;
        std::snprintf(m_errorText, sizeof m_errorText, "Error %ld: %s", static_cast<long>(kNotCdDevice),
                      "Selected device is not valid CD-Audio device.");
        return 0;
    }
    if ((error = drive->SetAudio(true)) != 0) {
        RecordError(error);
        drive->Close();
        m_device = 0;
        return 0;
    }
    // Not knowing whether the drive can eject does not stop the music: the error is recorded and
    // the device still opens.
    if ((error = drive->CanEject(&m_canEject)) != 0) {
        RecordError(error);
        m_canEject = 0;
    }
    m_device = id;
    m_open = 1;
    return m_device;
}

void CdAudio::Close() {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (m_open && Drive()) Drive()->Close();
    m_open = 0;
    m_device = 0;
}

int32_t CdAudio::ScanTracks() {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    plat::CdDrive* drive = Drive();
    if (!m_open || !drive) {
        m_state = kCdNotReady;
        return 0;
    }
    uint32_t present = 0;
    uint32_t error = drive->MediaPresent(&present);
    if (error) RecordError(error);
    // The second answer decides. If it fails too, the scan goes on, and a missing disc then shows
    // up as a failing track count.
    error = drive->MediaPresent(&present);
    if (error) {
        RecordError(error);
    } else if (!present) {
        m_state = kCdNotReady;
        return 0;
    }
    // A running play is not disturbed: the track table and m_index stay as they are. The value
    // returned is not zero, so callers that test for 0 see a usable disc.
    if (m_state == kCdPlaying) return kCdPlaying;
    uint32_t count = 0;
    if ((error = drive->TrackCount(&count)) != 0) {
        // A disc that cannot say how many tracks it has is treated as not ready.
        RecordError(error);
        m_state = kCdNotReady;
        return 0;
    }
    m_trackCount = static_cast<int32_t>(count);
    // Having no current entry makes the next PlayTrack build a new order, unless the caller makes
    // one first.
    m_index = -1;
    // One slot more than the tracks, because slot 0 stays unused and track numbers start at 1.
    m_playable.assign(count + 1, 0);
    m_playableCount = 0;
    for (uint32_t t = 1; t <= count; ++t) {
        uint32_t audio = 0, length = 0;
        if ((error = drive->TrackIsAudio(t, &audio)) != 0) {
            RecordError(error);
            continue;
        }
        if (!audio) continue;
        if ((error = drive->TrackLength(t, &length)) != 0) {
            RecordError(error);
            continue;
        }
        // The low byte holds minutes and the next one seconds: 0x1E03 is 3 minutes 30 seconds,
        // which gives 210. A track of exactly 6 seconds is left out.
        const int32_t seconds =
            static_cast<int32_t>(length & 0xFF) * 60 + static_cast<int32_t>(length >> 8 & 0xFF);
        if (seconds > kShortestPlayableSeconds) {
            m_playable[t] = 1;
            ++m_playableCount;
        }
    }
    m_state = m_playableCount ? kCdStopped : kCdNotReady;
    return m_playableCount;
}

void CdAudio::MakeSequentialOrder() {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (!m_playableCount) return;
    m_order.clear();
    for (size_t t = 1; t < m_playable.size(); ++t)
        if (m_playable[t]) m_order.push_back(static_cast<uint8_t>(t));
    m_index = 0;
}

// With tracks 2, 3 and 5 playable this gives 1, 2, 3, where the disc order gives 2, 3, 5. The
// length equals the playable count, so PlayTrack keeps the order and does not rebuild it.
void CdAudio::MakeCountedOrder() {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (!m_playableCount) return;
    m_order.clear();
    for (int32_t t = 1; t <= m_playableCount; ++t) m_order.push_back(static_cast<uint8_t>(t));
    m_index = 0;
}

// Fills the order from its end, each time drawing the r-th track still left. With tracks 2, 3 and
// 5, a draw of r = 2 puts track 3 last; r = 1 then puts track 2 before it, and track 5 comes
// first. Exactly i + 1 tracks are left at each step, so the search always finds one and t stays
// inside the table.
void CdAudio::MakeShuffledOrder() {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (!m_playableCount) return;
    std::vector<uint8_t> left = m_playable;
    m_order.assign(static_cast<size_t>(m_playableCount), 0);
    for (int32_t i = m_playableCount - 1; i >= 0; --i) {
        int32_t r = plat::CrtRand() % (i + 1) + 1;
        size_t t = 1;
        for (; t < left.size(); ++t)
            if (left[t] && --r == 0) break;
        m_order[static_cast<size_t>(i)] = static_cast<uint8_t>(t);
        left[t] = 0;
    }
    m_index = 0;
}

void CdAudio::RebuildOrder() {
    if (m_random)
        MakeShuffledOrder();
    else
        MakeSequentialOrder();
}

// Calls ScanTracks and the order methods while holding the lock, and they take it again, so the
// lock has to be recursive.
uint32_t CdAudio::PlayTrack(int32_t index) {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (m_state == kCdNotReady && ScanTracks() == 0) return 0;
    // A scan forgets the current entry, and a new disc may not hold the old order's tracks.
    if (m_index < 0 || m_order.size() != static_cast<size_t>(m_playableCount)) RebuildOrder();
    if (index >= 0 && index < m_playableCount) m_index = index;
    plat::CdDrive* drive = Drive();
    if (!drive || m_order.empty() || m_index < 0) return 0;
    const uint32_t from = m_order[static_cast<size_t>(m_index)];
    const bool last = m_index == m_playableCount - 1;
    m_paused = 0;
    uint32_t ready = 1;
    // A drive that fails to answer is treated as ready, and Play then shows whether it works. Only
    // a clear "not ready" gives up here, leaving m_state unchanged.
    if (uint32_t error = drive->Ready(&ready)) {
        RecordError(error);
        ready = 1;
    }
    if (!ready) return 0;
    // With the order 2, 3, 5, entry 1 is sent as Play(3, 4) and the last entry as Play(5, 0).
    const uint32_t error = drive->Play(from, last ? 0 : from + 1);
    if (error) {
        RecordError(error);
        return error;
    }
    m_state = kCdPlaying;
    return 0;
}

uint32_t CdAudio::Stop() {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    m_paused = 0;
    if (m_state != kCdPlaying && m_state != kCdPaused) return 0;
    plat::CdDrive* drive = Drive();
    const uint32_t error = drive ? drive->Stop() : plat::kCdErrNoDevice;
    // When the drive refuses to stop, m_state stays as it was, so a later Stop tries again.
    if (error)
        RecordError(error);
    else
        m_state = kCdStopped;
    return error;
}

// The caller holds the lock. A stopped drive counts as paused while m_paused is set, and an open
// drive or a failed query counts as not ready, the state in which PlayTrack and the watcher scan
// again.
void CdAudio::ReadMode() {
    plat::CdDrive* drive = Drive();
    uint32_t mode = kCdNotReady;
    if (uint32_t error = drive ? drive->Mode(&mode) : plat::kCdErrNoDevice) {
        RecordError(error);
        mode = kCdNotReady;
    }
    if (mode == plat::kCdModeStopped && m_paused) mode = kCdPaused;
    if (mode != kCdPaused) m_paused = 0;
    if (mode == plat::kCdModeOpen) mode = kCdNotReady;
    m_state = static_cast<int32_t>(mode);
}

void CdAudio::UpdateMode() {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    ReadMode();
}

int32_t CdAudio::OnNotify(uintptr_t flags, intptr_t device) {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (static_cast<uint32_t>(device) != m_device) return 0;
    if (m_state == kCdStopped) {
        if (flags == plat::kCdNotifyAborted || flags == plat::kCdNotifySuccessful) ReadMode();
    } else if (m_state == kCdPlaying) {
        if (flags == plat::kCdNotifyAborted) {
            ReadMode();
        } else if (flags == plat::kCdNotifyFailure) {
            m_paused = 0;
            if (Drive() && Drive()->Stop() == 0) m_state = kCdStopped;
            ReadMode();
        } else if (flags == plat::kCdNotifySuccessful) {
            // With either flag the order goes round: of three entries, index 2 is followed by 0.
            // With neither flag m_index stays, so the same track repeats.
            if ((m_continuous || m_random) && m_playableCount)
                m_index = m_index + 1 >= m_playableCount ? 0 : m_index + 1;
            PlayTrack(-1);
        }
    }
    return 1;
}

int32_t CdAudio::GetIndex() {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    return m_index;
}

int32_t CdAudio::CurrentTrack() {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (m_index < 0 || static_cast<size_t>(m_index) >= m_order.size()) return -1;
    return m_order[static_cast<size_t>(m_index)];
}

int32_t CdAudioInit(int32_t startIndex) {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (!gCdAudio) gCdAudio = new CdAudio();
    if (!gCdAudio) return 0;
    if (!gCdAudio->Open() || !gCdAudio->ScanTracks()) return 0;
    gCdAudio->MakeSequentialOrder();
    // A start index outside the order falls back to the first entry.
    gCdAudio->m_index = startIndex >= 0 && startIndex < gCdAudio->m_playableCount ? startIndex : 0;
    gCdAudio->PlayTrack(-1);
    return 1;
}

void CdAudioShutdown() {
    // Must come before the lock is taken: the watcher needs that lock to finish its pass, and
    // joining it while holding the lock would hang.
    StopCdShuffleThread();
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (!gCdAudio) return;
    gCdAudio->m_paused = 0;
    if (gCdAudio->m_state == kCdPlaying || gCdAudio->m_state == kCdPaused) gCdAudio->Stop();
    gCdAudio->Close();
    delete gCdAudio;
    gCdAudio = nullptr;
}

void StartCdShuffleThread() {
    if (gWatchRun || gWatchAlive) return;
    gWatchThread.Join(); // the one before has ended
    gWatchRun = true;
    // Set before the thread exists, so that a second call made before the procedure runs does not
    // start another watcher.
    gWatchAlive = true;
    gWatchThread = plat::Thread(CdShuffleThreadProc);
}

void StopCdShuffleThread() {
    // Breaks the watcher's wait at its next 2 ms poll, so the join need not sit out the 500 ms
    // interval.
    gWatchRun = false;
    gWatchThread.Join();
    gWatchAlive = false;
}

void CdAudio::ChoosePlayMode(int32_t continuous, int32_t random, bool countedOrder) {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    // The flags are stored first because PlayTrack may scan and rebuild the order, and
    // RebuildOrder reads m_random.
    m_continuous = continuous;
    m_random = random;
    if (m_playableCount != 0) {
        if (random)
            MakeShuffledOrder();
        else if (countedOrder)
            MakeCountedOrder();
        else
            MakeSequentialOrder();
        m_index = 0;
    }
    PlayTrack(-1);
}

// Any direction other than 1 steps down. At an end the index is held, so stepping up from entry 2
// of three plays entry 2 again from its start.
void CdAudio::StepEntry(int32_t direction) {
    std::lock_guard<std::recursive_mutex> hold(gCdLock);
    if (!m_order.empty()) {
        if (direction == 1) {
            if (++m_index >= m_playableCount) m_index = m_playableCount - 1;
        } else if (--m_index < 0) {
            m_index = 0;
        }
    }
    PlayTrack(-1);
}
