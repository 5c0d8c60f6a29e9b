/*
 * Fills a model set with the model, collision data and attachment points of one prototype. Each
 * loader tries the binary model first and returns at once when that succeeds; otherwise it parses
 * the text files, centres the visible parts and uses the resulting offsets to line up the other
 * data. An empty string means success. On failure the name of the first required file found
 * missing comes back, and the set has been freed and reset. The free routines release whatever a
 * set holds, including one that was only partly filled.
 */
#include "world/PrototypeModels.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/GameHeap.h"
#include "platform/fs/GameFs.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/SdfParser.h"
#include "world/WreckModels.h"

namespace {

// Moves the tree so that the root's centre is the origin and measures the root: the offset the
// tree moved by, the root's half extents and radius.
void CentreRoot(ModelArt* root, float offset[3], float halfExtents[3], float* radius) {
    // The tree is moved before its root is measured, and measured before the half extents and
    // radius are read.
    root->CentreTree(offset);
    root->m_mesh->ComputeExtents();
    root->GetHalfExtents(halfExtents);
    *radius = root->GetRadius();
}

// Centres a part's mesh on its own pivot and measures it.
void CentrePart(ModelArt* part, float pivot[3]) {
    // The pivot comes back in the frame of the whole tree; for a part that hangs from another part
    // the loaders subtract the parent's pivot themselves.
    part->CentreMesh(pivot);
    part->m_mesh->ComputeExtents();
}

// Handed to the parser: required files ask for a report, while files that have a fallback are
// tried quietly.
constexpr int32_t kReportMissing = 1;
constexpr int32_t kQuiet = 0;

// The stem takes the place of %s, so "itb" with the pattern of a model file gives
// models2\itbmdl.sdf. A name over 63 characters is cut to fit the buffer.
std::string FileName(const char* pattern, const char* stem) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, stem);
    return name;
}

// One model file read into a temporary root of its own.
struct ParsedFile {
    ModelArt* root = nullptr;
    bool read = false;
    ParsedFile(const char* pattern, const char* stem, const char* nodeName, int32_t report)
        : root(new ModelArt(nodeName)), name(FileName(pattern, stem)) {
        // The parse runs in the body because name is declared last and is therefore initialised
        // after root and read.
        if (root) read = ParseSDFFile(name.c_str(), root, report) == 1;
    }
    // Frees whatever was not taken out of the tree, so a collision tree lives just until its
    // loader returns.
    ~ParsedFile() { DestroyModelTree(root); }
    ParsedFile(const ParsedFile&) = delete;
    ParsedFile& operator=(const ParsedFile&) = delete;

    // The file's first mesh node, taken out of its tree; null when the file gave none.
    ModelArt* TakeModel() {
        ModelArt* node = root ? FindFirstMesh(root) : nullptr;
        // Without the unlink the destructor would destroy the node along with the root. From here
        // on the caller owns it and must link it into a model or destroy it.
        if (node) node->Unlink();
        return node;
    }

    std::string name;
};

// Remembers the first required file that gave nothing.
struct Missing {
    std::string name;
    // Passes the node through, so a loader can take a model and check it in one expression. A name
    // already noted is kept, which makes the order of the calls decide which file is reported.
    ModelArt* Need(ModelArt* node, const ParsedFile& file) {
        if (!node && name.empty()) name = file.name;
        return node;
    }
    // For files used as a whole tree: one that parsed but left its root without children counts as
    // missing too.
    void Need(const ParsedFile& file) {
        if ((!file.read || !file.root || !file.root->m_firstChild) && name.empty()) name = file.name;
    }
};

void Add(float* a, const float* b) {
    for (int k = 0; k < 3; ++k) a[k] += b[k];
}

void Copy3(float* to, const float* from) {
    std::memcpy(to, from, 3 * sizeof(float));
}

float Distance(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

PointList MeshCentres(const ModelArt* tree, const float reference[3]) {
    PointList list;
    list.count = GetMeshCentres(tree, &list.points, reference);
    return list;
}

PointList OnePoint(float x, float y, float z) {
    PointList list;
    list.points = static_cast<float*>(GameAlloc(3 * sizeof(float)));
    // When there is no room the list goes back without its count being set, so it does not promise
    // a point it lacks.
    if (!list.points) return list;
    list.points[0] = x;
    list.points[1] = y;
    list.points[2] = z;
    list.count = 1;
    return list;
}

// The spheres of several collision trees in one list, in the order given (each tree's own largest first).
CollisionSphere* JoinSpheres(const ModelArt* const* trees, int32_t* const* counts, const int32_t* repeats,
                             int32_t parts) {
    // Room for eight trees, so parts must not exceed 8; the loaders here pass 3 and 4.
    CollisionSphere* lists[8] = {};
    int32_t total = 0;
    for (int32_t i = 0; i < parts; ++i) {
        *counts[i] = LoadCollisionSpheres(trees[i], &lists[i], 0);
        // The count handed back is that of a single copy, while the total includes the repeats.
        total += *counts[i] * repeats[i];
    }
    CollisionSphere* joined =
        total > 0
            ? static_cast<CollisionSphere*>(GameAlloc(static_cast<uint32_t>(total * sizeof(CollisionSphere))))
            : nullptr;
    int32_t at = 0;
    for (int32_t i = 0; i < parts; ++i) {
        for (int32_t r = 0; joined && r < repeats[i]; ++r) {
            if (*counts[i] > 0) std::memcpy(joined + at, lists[i], *counts[i] * sizeof(CollisionSphere));
            at += *counts[i];
        }
        // The joined list holds copies, so the separate lists are freed whether or not there was
        // room for it.
        GameFree(lists[i]);
    }
    return joined;
}

void FreeLists(PointList* points, WreckList* wreck) {
    // points may be null, as it is for plunger and building sets; wreck is dereferenced without a
    // test and must be given.
    if (points) {
        GameFree(points->points);
        *points = PointList{};
    }
    GameFree(wreck->pieces);
    *wreck = WreckList{};
}

} // namespace

// A selection sort, ascending by z, with at most one swap per pass. Centres at 30, -10 and 5
// become -10, 30, 5 after the first pass and -10, 5, 30 after the second. A count of 0 or 1
// changes nothing.
void SortCollisionSpheresByZ(CollisionSphere* spheres, int32_t count) {
    for (int32_t j = 0; j + 1 < count; ++j) {
        int32_t best = j;
        for (int32_t i = j + 1; i < count; ++i)
            if (spheres[i].m_centre[2] < spheres[best].m_centre[2]) best = i;
        if (best != j) {
            const CollisionSphere t = spheres[j];
            spheres[j] = spheres[best];
            spheres[best] = t;
        }
    }
}

// Takes the ports from the stem's own file and falls back on built-in points when that cannot be
// read. The reference applies to the file's points alone; the built-in ones are copied as they
// stand. A stem shorter than three letters, or one that matches no row, leaves ports as the caller
// passed it.
void LoadGunPort(const char* const* stems, int16_t modelIndex, PointList* ports, const float reference[3]) {
    const char* stem = stems[modelIndex];
    ParsedFile file("models2\\%sgpo.sdf", stem, "gPort", kQuiet);
    if (file.read) {
        *ports = MeshCentres(file.root, reference);
        return;
    }
    struct Default {
        char second, third;
        int32_t count;
        float points[4][3];
    };
    // Rows with fewer than four points are padded with zeros; count limits the copy, so the
    // padding does not reach the ports.
    static const Default kDefaults[] = {
        {'a', 'v', 2, {{60, 40, 0}, {-60, 40, 0}}},
        {'p', 't', 4, {{24, -60, 0}, {-24, -60, 0}, {74, 0, 0}, {-74, 0, 0}}},
        {'c', 'y', 2, {{57, 0, 432}, {-57, 0, 432}}},
        {'t', 't', 2, {{32, 0, 100}, {-32, 0, 100}}},
        {'l', 't', 2, {{210, -47, 307}, {-210, -47, 307}}},
        {'h', 't', 1, {{0, 0, 573}}},
        {'s', 'm', 2, {{132, 0, 414}, {-132, 0, 414}}},
        {'s', 't', 2, {{296, 0, 420}, {-296, 0, 420}}},
    };
    if (std::strlen(stem) < 3) return;
    for (const Default& d : kDefaults) {
        // The first letter is not compared, so stems that differ only there share a row. Any stem
        // with "tt" as its second and third letters gets two ports, at x 32 and -32 with z 100.
        if (stem[1] != d.second || stem[2] != d.third) continue;
        ports->points = static_cast<float*>(GameAlloc(static_cast<uint32_t>(d.count * 3 * sizeof(float))));
        if (!ports->points) return;
        std::memcpy(ports->points, d.points, d.count * 3 * sizeof(float));
        ports->count = d.count;
        return;
    }
}

std::string LoadModelAndCollision(int16_t modelIndex, const char* const* stems, SimpleModelSet* out,
                                  ModelSetWants wants) {
    // A null stands for a list the caller does not want.
    if (LoadBinaryModel(modelIndex, stems, out->extents, &out->radius, &out->spheres, &out->sphereCount,
                        &out->model, wants.ports ? &out->ports.count : nullptr,
                        wants.ports ? &out->ports.points : nullptr, wants.wreck ? &out->wreck.count : nullptr,
                        wants.wreck ? &out->wreck.pieces : nullptr))
        return {};
    const char* stem = stems[modelIndex];
    Missing missing;
    ParsedFile modelFile("models2\\%smdl.sdf", stem, "model", kReportMissing);
    ParsedFile collisionFile("models2\\%scll.sdf", stem, "collData", kReportMissing);
    // The model leaves its file's tree and moves into the set, while the collision tree stays with
    // collisionFile and serves only to have its spheres and radius read.
    out->model = missing.Need(modelFile.TakeModel(), modelFile);
    missing.Need(collisionFile);
    if (!missing.name.empty()) {
        // The model may already be in the set when just the collision file is missing, so the
        // whole set is freed and not merely abandoned.
        FreeSimpleModelSet(out);
        return missing.name;
    }
    float offset[3];
    // Centring comes first because the collision tree, the wreck and the ports all take the offset
    // it yields; without it they would not line up with the moved model.
    out->model->CentreTree(offset);
    out->model->m_mesh->ComputeExtents();
    Copy3(out->extents, out->model->m_mesh->m_halfExtents);
    collisionFile.root->Translate(offset);
    if (wants.wreck) LoadWreckModel(stem, &out->wreck.count, &out->wreck.pieces, offset);
    out->sphereCount = LoadCollisionSpheres(collisionFile.root, &out->spheres, 1);
    // The radius is that of the collision tree, whereas the half extents above are those of the
    // visible mesh.
    out->radius = ModelRadius(collisionFile.root);
    if (wants.orderByZ) SortCollisionSpheresByZ(out->spheres, out->sphereCount);
    if (wants.ports) LoadGunPort(stems, modelIndex, &out->ports, offset);
    return {};
}

std::string LoadTurretModels(int16_t modelIndex, const char* const* stems, TurretModelSet* out,
                             ModelSetWants wants) {
    if (LoadTurretBinaryModel(
            modelIndex, stems, out->extents, &out->radius, &out->spheres, &out->baseSpheres,
            &out->turretSpheres, &out->gunSpheres, out->turretPivot, out->gunPivot, out->hinge, &out->model,
            wants.ports ? &out->ports.count : nullptr, wants.ports ? &out->ports.points : nullptr,
            wants.wreck ? &out->wreck.count : nullptr, wants.wreck ? &out->wreck.pieces : nullptr))
        return {};
    const char* stem = stems[modelIndex];
    Missing missing;
    ParsedFile baseFile("models2\\%sbmdl.sdf", stem, "baseChar", kReportMissing);
    ParsedFile baseColl("models2\\%sbcll.sdf", stem, "baseColl", kReportMissing);
    ParsedFile turretFile("models2\\%stmdl.sdf", stem, "turrChar", kReportMissing);
    ParsedFile turretColl("models2\\%stcll.sdf", stem, "turrColl", kReportMissing);
    ParsedFile gunFile("models2\\%sgmdl.sdf", stem, "gunChar", kReportMissing);
    ParsedFile gunColl("models2\\%sgcll.sdf", stem, "gunColl", kReportMissing);
    ParsedFile hingeFile("models2\\%spiv.sdf", stem, "hingeTmp", kReportMissing);
    ModelArt* base = missing.Need(baseFile.TakeModel(), baseFile);
    ModelArt* turret = missing.Need(turretFile.TakeModel(), turretFile);
    ModelArt* gun = missing.Need(gunFile.TakeModel(), gunFile);
    ModelArt* hinge = missing.Need(hingeFile.TakeModel(), hingeFile);
    missing.Need(baseColl);
    missing.Need(turretColl);
    missing.Need(gunColl);
    if (!missing.name.empty()) {
        // These nodes have left their files but are not yet in out->model, so freeing the set
        // would miss them.
        for (ModelArt* n : {base, turret, gun, hinge}) DestroyModelTree(n);
        FreeTurretModelSet(out);
        return missing.name;
    }
    // The gun hangs from the turret and the turret from the base. They are linked before the
    // centring so that the offset moves the whole chain.
    turret->PushChild(gun);
    base->PushChild(turret);
    out->model = base;

    float offset[3];
    CentreRoot(base, offset, out->extents, &out->radius);
    CentrePart(turret, out->turretPivot);
    float gunCentre[3];
    CentrePart(gun, gunCentre);
    // Both centres were measured in the frame of the tree, so the difference places the gun
    // relative to the turret: a turret centre at y 50 and a gun centre at y 70 give a gun pivot of
    // 20.
    for (int k = 0; k < 3; ++k) out->gunPivot[k] = gunCentre[k] - out->turretPivot[k];

    // Each collision tree takes the same chain of moves as the part it covers. The gun needs both
    // pivots because its own is relative to the turret.
    baseColl.root->Translate(offset);
    turretColl.root->Translate(offset);
    turretColl.root->Translate(out->turretPivot);
    gunColl.root->Translate(offset);
    gunColl.root->Translate(out->turretPivot);
    gunColl.root->Translate(out->gunPivot);
    const ModelArt* trees[] = {baseColl.root, turretColl.root, gunColl.root};
    int32_t* counts[] = {&out->baseSpheres, &out->turretSpheres, &out->gunSpheres};
    const int32_t repeats[] = {1, 1, 1};
    // The counts mark where a part's run starts in the joined list: with 4, 2 and 1 spheres the
    // turret's begin at index 4 and the gun's at 6.
    out->spheres = JoinSpheres(trees, counts, repeats, 3);

    // Everything hangs from the gun's centre: the turret pivot, the offset and the gun pivot.
    float gunReference[3];
    Copy3(gunReference, out->turretPivot);
    Add(gunReference, offset);
    Add(gunReference, out->gunPivot);
    float hingeCentre[3];
    hinge->CentreMesh(hingeCentre);
    // The hinge file was not moved with the model, so the reference includes the offset. On one
    // axis, an offset of 10 and pivots of 50 and 20 give 80, and a hinge centre at 95 ends up at
    // 15.
    for (int k = 0; k < 3; ++k) out->hinge[k] = hingeCentre[k] - gunReference[k];
    DestroyModelTree(hinge);
    // The wreck is placed by the offset of the whole model, the ports by the gun's centre, since
    // they belong to the gun.
    if (wants.wreck) LoadWreckModel(stem, &out->wreck.count, &out->wreck.pieces, offset);
    if (wants.ports) LoadGunPort(stems, modelIndex, &out->ports, gunReference);
    return {};
}

std::string LoadPlungerModels(int16_t modelIndex, const char* const* stems, PlungerModelSet* out,
                              ModelSetWants wants) {
    // These arrays are handed over without names, so the order of their entries is part of the
    // call and must not change on one side alone.
    int32_t* sphereCounts[4] = {&out->baseSpheres, &out->plungerSpheres, &out->firstSpheres,
                                &out->secondSpheres};
    float* vectors[6] = {out->firstPivot, out->secondPivot, out->plungerPivot,
                         out->hinge1,     out->hinge2,      out->plungerCentre};
    float* values[2] = {&out->arm1Length, &out->arm2Length};
    if (LoadPlungerBinaryModel(modelIndex, stems, out->extents, &out->radius, &out->spheres, sphereCounts,
                               vectors, values, &out->model, wants.wreck ? &out->wreck.count : nullptr,
                               wants.wreck ? &out->wreck.pieces : nullptr))
        return {};
    const char* stem = stems[modelIndex];
    Missing missing;
    ParsedFile baseFile("models2\\%sbmdl.sdf", stem, "baseChar", kReportMissing);
    ParsedFile baseColl("models2\\%sbcll.sdf", stem, "baseColl", kReportMissing);
    ParsedFile plungerFile("models2\\%spmdl.sdf", stem, "plungerChar", kReportMissing);
    ParsedFile plungerColl("models2\\%spcll.sdf", stem, "plungerColl", kReportMissing);
    // The three arms share their model files, but each file is parsed three times so that an arm
    // has nodes of its own to link into the tree.
    ParsedFile first1("models2\\%stmdl.sdf", stem, "part1_1Char", kReportMissing);
    ParsedFile first2("models2\\%stmdl.sdf", stem, "part1_2Char", kReportMissing);
    ParsedFile first3("models2\\%stmdl.sdf", stem, "part1_3Char", kReportMissing);
    ParsedFile second1("models2\\%sgmdl.sdf", stem, "part2_1Char", kReportMissing);
    ParsedFile second2("models2\\%sgmdl.sdf", stem, "part2_2Char", kReportMissing);
    ParsedFile second3("models2\\%sgmdl.sdf", stem, "part2_3Char", kReportMissing);
    ParsedFile firstColl("models2\\%stcll.sdf", stem, "part1Coll", kReportMissing);
    ParsedFile secondColl("models2\\%sgcll.sdf", stem, "part2Coll", kReportMissing);
    ParsedFile hinge1File("models2\\%s1piv.sdf", stem, "hinge1", kReportMissing);
    ParsedFile hinge2File("models2\\%s2piv.sdf", stem, "hinge2", kReportMissing);
    ParsedFile hinge3File("models2\\%s3piv.sdf", stem, "hinge3", kReportMissing);
    ParsedFile centreFile("models2\\%s4piv.sdf", stem, "centerOfPlunger", kReportMissing);
    ModelArt* base = missing.Need(baseFile.TakeModel(), baseFile);
    ModelArt* plunger = missing.Need(plungerFile.TakeModel(), plungerFile);
    ModelArt* first[3] = {missing.Need(first1.TakeModel(), first1), missing.Need(first2.TakeModel(), first2),
                          missing.Need(first3.TakeModel(), first3)};
    ModelArt* second[3] = {missing.Need(second1.TakeModel(), second1),
                           missing.Need(second2.TakeModel(), second2),
                           missing.Need(second3.TakeModel(), second3)};
    ModelArt* hinges[3] = {missing.Need(hinge1File.TakeModel(), hinge1File),
                           missing.Need(hinge2File.TakeModel(), hinge2File),
                           missing.Need(hinge3File.TakeModel(), hinge3File)};
    ModelArt* centre = missing.Need(centreFile.TakeModel(), centreFile);
    for (const ParsedFile* f : {&baseColl, &plungerColl, &firstColl, &secondColl}) missing.Need(*f);
    // These give points and do not join the model, so the failure path and the normal end both
    // have to destroy them.
    ModelArt* loose[] = {hinges[0], hinges[1], hinges[2], centre};
    if (!missing.name.empty()) {
        for (ModelArt* n : {base, plunger, first[0], first[1], first[2], second[0], second[1], second[2]})
            DestroyModelTree(n);
        for (ModelArt* n : loose) DestroyModelTree(n);
        FreePlungerModelSet(out);
        return missing.name;
    }
    // An arm is a first segment with its second segment as child; the base then carries the
    // plunger and the three arms.
    for (int k = 0; k < 3; ++k) first[k]->PushChild(second[k]);
    base->AppendChild(plunger);
    for (ModelArt* f : first) base->AppendChild(f);
    out->model = base;

    float offset[3];
    CentreRoot(base, offset, out->extents, &out->radius);
    CentrePart(plunger, out->plungerPivot);
    float ignored[3];
    // The arms come from the same file, so one pivot stands for all three. The other two meshes
    // still have to be centred, and their pivots are dropped.
    for (int k = 0; k < 3; ++k) CentrePart(first[k], k == 0 ? out->firstPivot : ignored);
    for (int k = 0; k < 3; ++k) {
        float c[3];
        CentrePart(second[k], c);
        // Made relative to the first segment, as the gun's pivot is to the turret.
        if (k == 0)
            for (int a = 0; a < 3; ++a) out->secondPivot[a] = c[a] - out->firstPivot[a];
    }

    baseColl.root->Translate(offset);
    plungerColl.root->Translate(offset);
    plungerColl.root->Translate(out->plungerPivot);
    firstColl.root->Translate(offset);
    firstColl.root->Translate(out->firstPivot);
    secondColl.root->Translate(offset);
    secondColl.root->Translate(out->firstPivot);
    secondColl.root->Translate(out->secondPivot);
    const ModelArt* trees[] = {baseColl.root, plungerColl.root, firstColl.root, secondColl.root};
    int32_t* counts[] = {&out->baseSpheres, &out->plungerSpheres, &out->firstSpheres, &out->secondSpheres};
    // The arm segments occur three times. With 2, 3, 4 and 5 spheres in a single copy, the first
    // segments start at index 5, the second ones at 17, and the list holds 32.
    const int32_t repeats[] = {1, 1, 3, 3};
    out->spheres = JoinSpheres(trees, counts, repeats, 4);

    float h[3][3], c[3];
    for (int k = 0; k < 3; ++k) hinges[k]->CentreMesh(h[k]);
    centre->CentreMesh(c);
    // The hinges form a chain, and a distance does not depend on the offset, so the raw centres
    // will do. Hinges at (0, 0, 0) and (0, 30, 40) give a length of 50.
    out->arm1Length = Distance(h[0], h[1]);
    out->arm2Length = Distance(h[1], h[2]);
    for (int a = 0; a < 3; ++a) {
        // The hinge centres are still in the files' frame. Taking away the offset and the pivots
        // leaves the first hinge relative to the first segment and the second relative to the
        // second segment, while the plunger's centre stays relative to the base.
        out->hinge1[a] = h[0][a] - (out->firstPivot[a] + offset[a]);
        out->hinge2[a] = h[1][a] - (out->firstPivot[a] + offset[a] + out->secondPivot[a]);
        out->plungerCentre[a] = c[a] - offset[a];
    }
    for (ModelArt* n : loose) DestroyModelTree(n);
    if (wants.wreck) LoadWreckModel(stem, &out->wreck.count, &out->wreck.pieces, offset);
    return {};
}

std::string LoadShotModels(int16_t modelIndex, const char* const* stems, BuildingModelSet* out,
                           ModelSetWants wants) {
    if (LoadShotBinaryModel(modelIndex, stems, out->extents, &out->radius, &out->collisionCount,
                            &out->collision, &out->model, &out->shots.count, &out->shots.points,
                            &out->fires.count, &out->fires.points, wants.wreck ? &out->wreck.count : nullptr,
                            wants.wreck ? &out->wreck.pieces : nullptr))
        return {};
    const char* stem = stems[modelIndex];
    Missing missing;
    ParsedFile modelFile("models2\\%smdl.sdf", stem, "model", kReportMissing);
    ParsedFile shotFile("models2\\%ssho.sdf", stem, "shot", kQuiet);
    ParsedFile fireFile("models2\\%slfr.sdf", stem, "fire", kQuiet);
    out->model = missing.Need(modelFile.TakeModel(), modelFile);
    const std::string collisionName = FileName("models2\\%scll.asc", stem);
    // The collision data is a text file of another format and does not go through ParsedFile, so
    // it is looked for here. A missing model keeps its place as the name reported.
    if (missing.name.empty() && !plat::Fs().Exists(collisionName)) missing.name = collisionName;
    if (!missing.name.empty()) {
        FreeBuildingModelSet(out);
        return missing.name;
    }
    float offset[3];
    out->model->CentreTree(offset);
    out->model->m_mesh->ComputeExtents();
    // Has to run before the fire point is chosen, because the default height below is a share of
    // the half extents passed here.
    out->collision =
        ParseCollisionFile(collisionName.c_str(), &out->radius, out->extents, &out->collisionCount);
    // Without a shot file the building gets a single shot point at the origin of the centred
    // model.
    out->shots = shotFile.read ? MeshCentres(shotFile.root, offset) : OnePoint(0, 0, 0);
    if (fireFile.read) {
        out->fires = MeshCentres(fireFile.root, offset);
    } else {
        // The fire rises from a height that suits each family of buildings.
        float share = 0.3f;
        // With a half extent of 200 in y the fire sits at 60 by default, at 50 for these two stems
        // and at 130 for the four below.
        if (!std::strncmp(stem, "iib", 3) || !std::strncmp(stem, "pib", 3)) share = 0.25f;
        for (const char* p : {"itb", "ptb", "iab", "pab"})
            if (!std::strncmp(stem, p, 3)) share = 0.65f;
        out->fires = OnePoint(0, share * out->extents[1], 0);
    }
    if (wants.wreck) LoadWreckModel(stem, &out->wreck.count, &out->wreck.pieces, offset);
    return {};
}

void FreeSimpleModelSet(SimpleModelSet* set) {
    // The reset at the end drops the freed pointers, so the same set can be loaded again.
    DestroyModelTree(set->model);
    GameFree(set->spheres);
    FreeLists(&set->ports, &set->wreck);
    *set = SimpleModelSet{};
}

void FreeTurretModelSet(TurretModelSet* set) {
    DestroyModelTree(set->model);
    GameFree(set->spheres);
    FreeLists(&set->ports, &set->wreck);
    *set = TurretModelSet{};
}

void FreePlungerModelSet(PlungerModelSet* set) {
    DestroyModelTree(set->model);
    GameFree(set->spheres);
    // A plunger set has no ports, hence the null.
    FreeLists(nullptr, &set->wreck);
    *set = PlungerModelSet{};
}

void FreeBuildingModelSet(BuildingModelSet* set) {
    DestroyModelTree(set->model);
    // The polygons are freed by their count, so the reset of the set has to come last.
    FreeCollisionPolygons(set->collision, set->collisionCount);
    // The two point lists are freed here by hand, since FreeLists takes just one.
    GameFree(set->shots.points);
    GameFree(set->fires.points);
    FreeLists(nullptr, &set->wreck);
    *set = BuildingModelSet{};
}
