/*
 * Writes a script's state into a saved game and reads it back over tables that already exist. The
 * settings go first as one raw block; integer variables, location variables and the named-object
 * list follow through a SaveStream, each table led by its count. Reading walks the same order into
 * temporary vectors and copies them to the live tables once every count has matched and the stream
 * has not failed. Saved names are read past without comparison, so entries pair up by position and
 * the tables must stand in the order they had at saving.
 */
#include "mission/ScriptState.h"

#include <cstring>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/LittleEndian.h"
#include "frame/SaveStream.h"
#include "mission/ScriptEngine.h"
#include "mission/ScriptNames.h"
#include "mission/ScriptValues.h"
#include "world/PlayerBase.h"

namespace {

// Settings 27 to 30 go in this order; the rest by index.
int32_t SettingAt(int32_t position) {
    // Position 27 holds setting 28, position 28 holds 30, 29 holds 29 and 30 holds 27. Storing and
    // applying share this mapping, so a change here would shift these values in saves already
    // written.
    static const int32_t kMiddle[4] = {28, 30, 29, 27};
    return position >= 27 && position <= 30 ? kMiddle[position - 27] : position;
}

int32_t EntryCount() {
    int32_t n = 0;
    for (ScriptNameEntry* e = gScriptNames; e; e = e->next) ++n;
    return n;
}

} // namespace

int32_t SaveScriptSettings(std::FILE* file) {
    uint8_t bytes[kScriptSettingsBytes];
    StoreScriptSettings(bytes);
    return file && std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes ? 1 : 0;
}

// The switch fills bytes 0 to 3 and position p starts at 4 + 4 * p, so the last one, 38, fills
// bytes 156 to 159.
void StoreScriptSettings(uint8_t* bytes) {
    Put32(bytes, static_cast<uint32_t>(gUseDefaultVictory));
    for (int32_t position = 0; position < kLflSettingCount; ++position) {
        const int32_t index = SettingAt(position);
        uint8_t* at = bytes + 4 + 4 * position;
        if (const float* setting = LflFloatSetting(index)) {
            PutFloat(at, *setting);
        } else {
            // Dereferenced without a test: LflIntSetting has an address for each index that
            // LflFloatSetting refuses.
            Put32(at, static_cast<uint32_t>(*LflIntSetting(index)));
        }
    }
}

int32_t LoadScriptSettings(std::FILE* file) {
    uint8_t bytes[kScriptSettingsBytes];
    if (!file || std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return 0;
    // Taken as saved: a level file's settings hold any value, and the game plays on with what it had.
    ApplyScriptSettings(bytes);
    return 1;
}

void ApplyScriptSettings(const uint8_t* bytes) {
    gUseDefaultVictory = static_cast<int32_t>(Le32(bytes));
    for (int32_t position = 0; position < kLflSettingCount; ++position) {
        const int32_t index = SettingAt(position);
        const uint8_t* at = bytes + 4 + 4 * position;
        if (float* setting = LflFloatSetting(index)) {
            *setting = LeFloat(at);
        } else {
            *LflIntSetting(index) = static_cast<int32_t>(Le32(at));
        }
    }
}

// Single writes go unchecked and the result rests on m_failed at the end, so a failed save can
// leave a partial record in the file.
int32_t WriteScriptState(std::FILE* file) {
    if (!SaveScriptSettings(file)) return 0;
    SaveStream stream;
    stream.m_file = file;
    uint8_t name[kScriptNameSize];
    stream.WriteInt(gIntVariableCount);
    for (int32_t i = 0; i < gIntVariableCount; ++i) {
        // Copies the whole fixed-size field, whatever its text length, so each record has the same
        // size.
        std::memcpy(name, gIntVariables[i]->name, sizeof name);
        stream.WriteUCharArray(name, kScriptNameSize);
        stream.WriteInt(gIntVariables[i]->value);
    }
    stream.WriteInt(gLocVariableCount);
    for (int32_t i = 0; i < gLocVariableCount; ++i) {
        const ScriptLocVariable* v = gLocVariables[i];
        std::memcpy(name, v->name, sizeof name);
        stream.WriteUCharArray(name, kScriptNameSize);
        const float point[3] = {v->x, v->y, v->z};
        stream.WriteFloatArray(point, 3);
    }
    stream.WriteInt(EntryCount());
    for (ScriptNameEntry* e = gScriptNames; e; e = e->next) {
        std::memcpy(name, e->name, sizeof name);
        stream.WriteUCharArray(name, kScriptNameSize);
        // The object pointer is not saved; loading finds it again from this id.
        stream.WriteLong(e->objectId);
        stream.WriteChar(static_cast<char>(e->flags));
    }
    return stream.m_failed ? 0 : 1;
}

int32_t ReadScriptState(std::FILE* file) {
    // Everything is read aside first and taken over only when the whole record reads.
    uint8_t kept[kScriptSettingsBytes];
    // LoadScriptSettings applies its values at once, before the tables are known to match, so the
    // old ones are kept for a later refusal.
    StoreScriptSettings(kept);
    auto restoreSettings = [&]() { ApplyScriptSettings(kept); };
    if (!LoadScriptSettings(file)) {
        restoreSettings();
        return 0;
    }
    SaveStream stream;
    stream.m_file = file;
    uint8_t name[kScriptNameSize];
    int32_t count = -1;
    int32_t counts[3] = {-1, -1, -1};
    stream.ReadInt(count);
    counts[0] = count;
    std::vector<int32_t> values(static_cast<size_t>(gIntVariableCount));
    // Stays false after the first mismatch: the remaining loops are skipped, and a later count
    // that happens to agree cannot revive the load.
    bool matches = count == gIntVariableCount;
    for (int32_t i = 0; matches && i < gIntVariableCount; ++i) {
        // Read to move the stream past the name; the text is not used.
        stream.ReadUCharArray(name, kScriptNameSize);
        stream.ReadInt(values[i]);
    }
    stream.ReadInt(count);
    counts[1] = count;
    matches = matches && count == gLocVariableCount;
    std::vector<float> points(static_cast<size_t>(gLocVariableCount) * 3);
    for (int32_t i = 0; matches && i < gLocVariableCount; ++i) {
        stream.ReadUCharArray(name, kScriptNameSize);
        stream.ReadFloatArray(&points[static_cast<size_t>(i) * 3], 3);
    }
    stream.ReadInt(count);
    counts[2] = count;
    matches = matches && count == EntryCount();
    std::vector<int32_t> ids(static_cast<size_t>(EntryCount()));
    std::vector<char> flags(ids.size());
    for (size_t i = 0; matches && i < ids.size(); ++i) {
        stream.ReadUCharArray(name, kScriptNameSize);
        stream.ReadLong(ids[i]);
        stream.ReadChar(flags[i]);
    }
    if (!matches || stream.m_failed) {
        // A count read before the fault says which table is out of step with the rebuilt script.
        if (!matches)
            DebugPrint("Saved script holds %d, %d and %d entries where the script has %d, %d and %d\n",
                       counts[0], counts[1], counts[2], gIntVariableCount, gLocVariableCount, EntryCount());
        restoreSettings();
        return 0;
    }
    // From here nothing can refuse the record, so the live tables change together.
    for (int32_t i = 0; i < gIntVariableCount; ++i) gIntVariables[i]->value = values[i];
    for (int32_t i = 0; i < gLocVariableCount; ++i) {
        gLocVariables[i]->x = points[static_cast<size_t>(i) * 3];
        gLocVariables[i]->y = points[static_cast<size_t>(i) * 3 + 1];
        gLocVariables[i]->z = points[static_cast<size_t>(i) * 3 + 2];
    }
    size_t i = 0;
    for (ScriptNameEntry* e = gScriptNames; e; e = e->next, ++i) {
        // An id from the file is looked up, never trusted: one that names nothing binds nothing.
        e->object = ids[i] ? FindObjectById(ids[i]) : nullptr;
        // The saved id is kept whatever the lookup found.
        e->objectId = ids[i];
        e->flags = static_cast<uint8_t>(flags[i]); // the byte as saved; bit 0 alone has a meaning
    }
    return 1;
}
