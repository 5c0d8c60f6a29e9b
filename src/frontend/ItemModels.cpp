#include "frontend/ItemModels.h"

#include <cstring>
#include <strings.h>

#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "world/ObjectKindTable.h"
#include "world/PrototypeModels.h"

namespace {

constexpr char kFolder[] = "models\\";
constexpr char kExtension[] = ".bdm";
constexpr size_t kFolderLength = sizeof kFolder - 1, kExtensionLength = sizeof kExtension - 1;

struct KindModel {
    const ObjectKindEntry* entry = nullptr;
    int16_t index = 0;
};

// The kind and model index whose binary file the name is: "<stem>.bdm" for a simple set,
// "<stem>t.bdm" for a turreted one, "<stem>p.bdm" for a plunger's (as the mission's loaders name
// them; the pack's names are not case-sensitive).
KindModel FindKindModel(const char* file) {
    if (!file || strncasecmp(file, kFolder, kFolderLength) != 0) return {};
    const char* name = file + kFolderLength;
    const size_t length = std::strlen(name);
    if (length <= kExtensionLength || strcasecmp(name + length - kExtensionLength, kExtension) != 0)
        return {};
    const size_t bare = length - kExtensionLength;
    int32_t count = 0;
    const ObjectKindEntry* kinds = ObjectKindTable(&count);
    for (int32_t k = 0; k < count; ++k) {
        const ObjectKindEntry& e = kinds[k];
        const char suffix = e.set == ModelSet::kTurret ? 't' : e.set == ModelSet::kPlunger ? 'p' : 0;
        for (int16_t i = 0; e.stems && i < e.capacity; ++i) {
            const size_t stem = std::strlen(e.stems[i]);
            if (stem + (suffix ? 1 : 0) != bare || strncasecmp(name, e.stems[i], stem) != 0) continue;
            if (suffix && name[stem] != suffix && name[stem] != suffix - 'a' + 'A') continue;
            return KindModel{&e, i};
        }
    }
    return {};
}

template <typename Set> ModelArt* TakeModel(Set* set) {
    ModelArt* model = set->model;
    set->model = nullptr;
    return model;
}

// A part of a set comes centred on its own pivot, where a mission's object puts it every frame; the
// screen puts it there once.
void Mount(ModelArt* part, const float at[3]) {
    if (!part) return;
    for (int a = 0; a < 3; ++a) part->m_modelMatrix.m[a][3] += at[a];
}

// The turret on the base, the gun on the turret.
void MountTurret(const TurretModelSet& set) {
    ModelArt* turret = set.model ? set.model->m_firstChild : nullptr;
    Mount(turret, set.turretPivot);
    Mount(turret ? turret->m_firstChild : nullptr, set.gunPivot);
}

// The plunger and the three arms on the base, each arm's second segment on its first.
void MountPlunger(const PlungerModelSet& set) {
    ModelArt* part = set.model ? set.model->m_firstChild : nullptr;
    Mount(part, set.plungerPivot);
    for (part = part ? part->m_next : nullptr; part; part = part->m_next) {
        Mount(part, set.firstPivot);
        Mount(part->m_firstChild, set.secondPivot);
    }
}

// The kind's model as its set's loader builds it for a mission; null when a file is missing.
ModelArt* LoadKindModel(const KindModel& found) {
    const ModelSetWants wants;
    const char* const* stems = found.entry->stems;
    ModelArt* model = nullptr;
    switch (found.entry->set) {
    case ModelSet::kSimple: {
        SimpleModelSet set;
        if (LoadModelAndCollision(found.index, stems, &set, wants).empty()) model = TakeModel(&set);
        FreeSimpleModelSet(&set);
        break;
    }
    case ModelSet::kTurret: {
        TurretModelSet set;
        if (LoadTurretModels(found.index, stems, &set, wants).empty()) {
            MountTurret(set);
            model = TakeModel(&set);
        }
        FreeTurretModelSet(&set);
        break;
    }
    case ModelSet::kPlunger: {
        PlungerModelSet set;
        if (LoadPlungerModels(found.index, stems, &set, wants).empty()) {
            MountPlunger(set);
            model = TakeModel(&set);
        }
        FreePlungerModelSet(&set);
        break;
    }
    case ModelSet::kBuilding: {
        BuildingModelSet set;
        if (LoadShotModels(found.index, stems, &set, wants).empty()) model = TakeModel(&set);
        FreeBuildingModelSet(&set);
        break;
    }
    case ModelSet::kNone:
        break;
    }
    return model;
}

} // namespace

int32_t LoadItemModel(ModelArt** model, const char* file) {
    if (!model || !file) return 0;
    *model = nullptr;
    if (LoadDisplayModel(model, file, -1) && *model) return 1;
    *model = nullptr;
    const KindModel found = FindKindModel(file);
    if (!found.entry) return 0;
    *model = LoadKindModel(found);
    return *model ? 1 : 0;
}

const char* ItemModelKindStem(const char* file) {
    const KindModel found = FindKindModel(file);
    return found.entry ? found.entry->stems[found.index] : nullptr;
}
