/*
 * Turns the bytes of a binary model file into a tree of ModelArt nodes with meshes, plus
 * collision, port and wreck data. A loader builds the path, LoadLayout reads the pack entry whole,
 * and ReadLayout takes the blocks in file order through one BdmStream into a BdmOutputs. Blocks
 * carry no offsets, so each must be consumed exactly for the next to be found. Any error marks the
 * stream failed, and the caller of ReadLayout then frees what BdmOutputs holds. On success the
 * loader hands the arrays over, freeing those nobody asked for.
 */
#include "render/BinaryModels.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "frame/Matrix34.h"
#include "frame/ResourcePack.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/ModelMesh.h"
#include "render/WreckModelRegistry.h"

namespace {

// The format's own limits: the tables of one block and the wreck table are this large.
constexpr int32_t kMaxBlockFaces = 1500;
constexpr int32_t kMaxBlockBitmaps = 1500;
// ReadWreckPieces sizes a stack array by this, so the count is checked before any offset is read.
constexpr int32_t kMaxWreckPieces = 20;
constexpr int32_t kMinPolygonPoints = 3;
// The largest count that fits the int16_t vertexCount of a CollisionPolygon.
constexpr int32_t kMaxPolygonPoints = 32767;
constexpr size_t kNameLineBytes = 256;
constexpr uint32_t kFlagSoftware = kPolyPerspective;
// The largest tree of any layout; it sizes the node array in ReadLayout.
constexpr int32_t kPlungerBlocks = 8;

// A bounded reader over the file's bytes: a read past the end fails and leaves the reader failed.
struct BdmStream {
    const uint8_t* data;
    size_t size;
    // Never passes size, so size - at cannot wrap below zero.
    size_t at = 0;
    // Sticky: later Bytes calls copy nothing and numbers read as 0, so several fields can be read
    // before one test.
    bool failed = false;
    bool missingBitmap = false; // a block names a bitmap that is in none of its folders

    // A count of 0 reads nothing: its array is null then, which memcpy may not be handed.
    bool Bytes(void* out, size_t n) {
        // Comparing n with what is left, instead of adding it to at, keeps a huge n from
        // overflowing.
        if (failed || n > size - at) {
            failed = true;
            return false;
        }
        if (n == 0) return true;
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    }
    // Tests that count records of each bytes remain, without moving. It divides, so a huge count
    // cannot overflow: with 100 bytes left and 24 a record, 4 pass and 5 fail. Callers use it
    // before allocating, which ties the allocation to the real file size.
    bool Has(size_t count, size_t each) {
        if (failed || (each && count > (size - at) / each)) failed = true;
        return !failed;
    }
    int16_t I16() {
        // A failed read returns this 0, which looks like a stored 0; callers must test failed
        // before trusting a count.
        int16_t v = 0;
        Bytes(&v, 2);
        return v;
    }
    int32_t I32() {
        int32_t v = 0;
        Bytes(&v, 4);
        return v;
    }
    float F32() {
        float v = 0;
        Bytes(&v, 4);
        return v;
    }
    void Floats(float* out, int32_t n) { Bytes(out, static_cast<size_t>(n) * 4); }
    // One name line as fgets reads it into 256 bytes, less its last character.
    bool Line(char* out) {
        size_t n = 0;
        // Takes at most 255 characters; the rest of a longer line is left for the next call.
        while (n < kNameLineBytes - 1 && at < size) {
            const char c = static_cast<char>(data[at++]);
            out[n++] = c;
            if (c == '\n') break;
        }
        if (n == 0) return failed = true, false;
        // Drops the last character whatever it is: "hull\n" gives "hull", but "hull" at the end of
        // the data gives "hul".
        out[n - 1] = '\0';
        return true;
    }
};

// Prints only the first reason, since a stream that has already failed stays quiet. It always
// returns false, so callers can return its result directly.
bool Refuse(BdmStream& s, const char* what) {
    if (!s.failed) DebugPrint("binobj: %s\n", what);
    s.failed = true;
    return false;
}

// Returns zeroed memory, and null both for a count of 0 and for a failed allocation; callers tell
// them apart by testing the count too. No constructors run, so T must be valid as all zero bytes.
template <typename T> T* NewArray(int64_t count) {
    if (count <= 0) return nullptr;
    T* p = static_cast<T*>(GameAlloc(static_cast<uint32_t>(count * static_cast<int64_t>(sizeof(T)))));
    if (p) std::memset(p, 0, static_cast<size_t>(count) * sizeof(T));
    return p;
}

// Indexed by side class, 0 to 2. Classes 1 and 2 try their own folder first and fall back on the
// shared one; null marks an unused place.
const char* const kSideFolders[3][2] = {
    {"bitmaps\\", nullptr}, {"impbmps\\", "bitmaps\\"}, {"rblbmps\\", "bitmaps\\"}};

// The image of a name in the side class's folders, first that loads; null when none does. A
// transparent bitmap gets an alpha channel in a mission, so that its edges blend into what is behind.
const ModelTexture* LoadModelBitmap(int32_t sideClass, const char* name, bool transparent) {
    for (const char* folder : kSideFolders[sideClass]) {
        if (!folder) continue;
        const std::string path = BareNamePath(folder, name);
        // An empty path ends the search at once instead of trying the next folder.
        if (path.empty()) return nullptr;
        if (const ModelTexture* t = LoadedModelBitmap(path.c_str(), transparent)) return t;
    }
    return nullptr;
}

// Reads one mesh block: counts, bitmap names, vertices, corner indices, texture coordinates, a
// bitmap index per face, then the radius, half extents and top. On failure *out may already hold a
// half-built node, which the caller must destroy.
bool ReadBinObj(BdmStream& s, int32_t sideClass, uint32_t extraFlags, ModelArt** out) {
    *out = nullptr;
    const int32_t b = s.I16();
    const int32_t v = s.I32();
    const int32_t f = s.I32();
    // Checked before the ranges, because the zeros of a failed read would pass as an empty block.
    if (s.failed) return false;
    if (v < 0 || f < 0 || f > kMaxBlockFaces || b > kMaxBlockBitmaps)
        return Refuse(s, "a block's counts are out of range");
    if (f > 0 && b <= 0) return Refuse(s, "a block has faces but no bitmaps");
    // A negative bitmap count is accepted for a block without faces and treated as 0.
    const int32_t bitmaps = b > 0 ? b : 0;
    std::vector<const ModelTexture*> images(static_cast<size_t>(bitmaps));
    std::vector<bool> transparent(static_cast<size_t>(bitmaps));
    for (int32_t i = 0; i < bitmaps; ++i) {
        char name[kNameLineBytes];
        if (!s.Line(name)) return false;
        // The name alone decides transparency, by its first five letters in either case:
        // "Trans01.bmp" is transparent.
        transparent[i] = strncasecmp(name, "trans", 5) == 0;
        images[i] = LoadModelBitmap(sideClass, name, transparent[i]);
        if (!images[i]) {
            DebugPrint("Failed to load bitmap %s name from binobj.\n", name);
            s.failed = true;
            // Kept apart from other failures because LoadLayout ends the game for this one.
            s.missingBitmap = true;
            return false;
        }
    }
    // A vertex takes 12 bytes; a face takes 6 of corners, 24 of coordinates and 2 of bitmap index,
    // 32 in all. The two tests are separate, so a file short of both together is still caught by
    // the reads below.
    if (!s.Has(static_cast<size_t>(v), 12) || !s.Has(static_cast<size_t>(f), 3 * 2 + 3 * 8 + 2)) return false;
    ModelArt* node = new ModelArt("chr");
    ModelMesh* mesh = new ModelMesh("mdl");
    if (!node || !mesh) {
        delete node;
        delete mesh;
        return Refuse(s, "out of memory");
    }
    node->SetMesh(mesh);
    *out = node;
    // From here an error return leaves the node in *out, so the caller's cleanup reaches it.
    mesh->m_vertexCount = v;
    mesh->m_faceCount = f;
    mesh->m_vertices = NewArray<float>(3 * static_cast<int64_t>(v));
    // The faces point into m_work and m_uvWork, while m_vertices and m_uv hold the values as read
    // from the file.
    mesh->m_work = NewArray<ScreenVertex>(v);
    mesh->m_uv = NewArray<float>(6 * static_cast<int64_t>(f));
    mesh->m_uvWork = NewArray<float>(6 * static_cast<int64_t>(f));
    mesh->m_corners = NewArray<ScreenVertex*>(3 * static_cast<int64_t>(f));
    mesh->m_faces = NewArray<PolygonRecord>(f);
    // Null is a failure only where the count is not 0; an empty block has null arrays.
    if ((v && (!mesh->m_vertices || !mesh->m_work)) ||
        (f && (!mesh->m_uv || !mesh->m_uvWork || !mesh->m_corners || !mesh->m_faces)))
        return Refuse(s, "out of memory");
    s.Floats(mesh->m_vertices, 3 * v);
    // The file stores indices but the mesh wants pointers, so these are read into temporaries and
    // translated once checked.
    std::vector<int16_t> corners(static_cast<size_t>(3 * f));
    std::vector<int16_t> faceBitmaps(static_cast<size_t>(f));
    if (f) s.Bytes(corners.data(), corners.size() * 2);
    if (f) s.Floats(mesh->m_uv, 6 * f);
    if (f) s.Bytes(faceBitmaps.data(), faceBitmaps.size() * 2);
    mesh->m_radius = s.F32();
    s.Floats(mesh->m_halfExtents, 3);
    mesh->m_top = s.F32();
    if (s.failed) return false;
    for (int32_t i = 0; i < 3 * f; ++i) {
        // The index becomes a raw pointer on the next line, so nothing later can check it.
        if (corners[i] < 0 || corners[i] >= v) return Refuse(s, "a face corner names no vertex");
        // Points into m_work, which therefore must not be moved while the faces are in use.
        mesh->m_corners[i] = &mesh->m_work[corners[i]];
    }
    for (int32_t i = 0; i < f; ++i) {
        const int16_t k = faceBitmaps[i];
        if (k < 0 || k >= bitmaps) return Refuse(s, "a face names no bitmap");
        PolygonRecord& p = mesh->m_faces[i];
        p.vertexCount = 3;
        // Face i owns corners 3i to 3i + 2 and coordinate floats 6i to 6i + 5; face 2 starts at
        // corner 6 and float 12.
        p.vertices = &mesh->m_corners[3 * i];
        p.flags = kPolyTextured | (transparent[k] ? kPolyTransparent : 0u) | extraFlags;
        p.next = nullptr;
        p.coords = &mesh->m_uvWork[6 * i];
        p.texture = images[k];
    }
    // The faces read the working copy, so it must hold the file's coordinates before the first
    // draw.
    if (f) std::memcpy(mesh->m_uvWork, mesh->m_uv, static_cast<size_t>(6 * f) * sizeof(float));
    return true;
}

// Reads the piece count, all the offsets, then one mesh block per piece. A null countOut leaves
// the rest unread, which works only because every layout puts this block last.
bool ReadWreckPieces(BdmStream& s, int32_t sideClass, int32_t* countOut, FragmentRecord** out) {
    const int32_t n = s.I32();
    if (s.failed) return false;
    if (!countOut) return true;
    if (n < 0 || n > kMaxWreckPieces) return Refuse(s, "the wreck block's piece count is out of range");
    float offsets[kMaxWreckPieces][3];
    for (int32_t i = 0; i < n; ++i) s.Floats(offsets[i], 3);
    if (s.failed) return false;
    std::vector<ModelArt*> pieces;
    for (int32_t i = 0; i < n; ++i) {
        ModelArt* piece = nullptr;
        const bool ok = ReadBinObj(s, sideClass, 0, &piece);
        // Kept before ok is tested, because a failed read can still leave a node to destroy.
        if (piece) pieces.push_back(piece);
        if (!ok) {
            for (ModelArt* p : pieces) DestroyModelTree(p);
            return false;
        }
    }
    // Allocated before any piece is registered: up to here a failure can destroy every piece, and
    // after it nothing fails, so a refused file registers nothing.
    FragmentRecord* records = NewArray<FragmentRecord>(n);
    if (n && !records) {
        for (ModelArt* p : pieces) DestroyModelTree(p);
        return Refuse(s, "out of memory");
    }
    // A piece too large for every wreck size class is not registered and gets no record.
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        const ModelMesh* m = pieces[i]->m_mesh;
        const int32_t sizeClass = WreckPieceSizeClass(m->m_vertexCount, m->m_faceCount);
        const int16_t index = RegisterWreckModel(pieces[i], sizeClass);
        if (index < 0) continue;
        // kept advances only for registered pieces, closing the gaps: if the second of three is
        // turned away, records 0 and 1 describe pieces 0 and 2.
        FragmentRecord& r = records[kept++];
        r.m_wreckIndex = index;
        // Uses i, not kept, so that the offset stays with its own piece.
        std::memcpy(r.m_position, offsets[i], sizeof r.m_position);
        r.m_yaw = r.m_pitch = r.m_roll = 0;
        r.m_scale = 0;
        r.m_fling = 1;
    }
    // Keeps the rule that an array with a count of 0 is null.
    if (kept == 0) {
        GameFree(records);
        records = nullptr;
    }
    *countOut = kept;
    *out = records;
    return true;
}

// A counted run of records of `each` floats; null when the count is 0.
bool ReadFloatRecords(BdmStream& s, int32_t each, int32_t* countOut, float** out) {
    const int32_t n = s.I32();
    if (s.failed) return false;
    if (n < 0 || !s.Has(static_cast<size_t>(n), static_cast<size_t>(each) * 4))
        return Refuse(s, "a record count is out of range");
    float* records = NewArray<float>(static_cast<int64_t>(n) * each);
    if (n && !records) return Refuse(s, "out of memory");
    // Read even when the caller wants nothing, to bring the stream to the next block.
    s.Floats(records, n * each);
    if (countOut && out) {
        *countOut = n;
        *out = records;
    } else {
        GameFree(records);
    }
    return !s.failed;
}

void FreePolygons(CollisionPolygon* polygons, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        GameFree(polygons[i].vertices);
        GameFree(polygons[i].edgeNormals);
    }
    GameFree(polygons);
}

// The outputs are written only at the end, so on failure this function frees its own arrays and
// the caller has nothing to release.
bool ReadCollisionPolygons(BdmStream& s, int32_t* countOut, CollisionPolygon** out) {
    const int32_t c = s.I32();
    if (s.failed) return false;
    // Each polygon takes at least its count, its vector and three points twice.
    if (c < 0 || !s.Has(static_cast<size_t>(c), 4 + 12 + 2 * 12 * kMinPolygonPoints))
        return Refuse(s, "the collision polygon count is out of range");
    CollisionPolygon* polygons = NewArray<CollisionPolygon>(c);
    if (c && !polygons) return Refuse(s, "out of memory");
    for (int32_t i = 0; i < c; ++i) {
        const int32_t n = s.I32();
        if (s.failed || n < kMinPolygonPoints || n > kMaxPolygonPoints ||
            !s.Has(static_cast<size_t>(n), 24)) {
            // Polygon i has no arrays yet, so only the i before it are freed.
            FreePolygons(polygons, i);
            return Refuse(s, "a collision polygon's point count is out of range");
        }
        CollisionPolygon& p = polygons[i];
        p.vertexCount = static_cast<int16_t>(n);
        s.Floats(p.normal, 3);
        p.vertices = NewArray<float>(3 * static_cast<int64_t>(n));
        p.edgeNormals = NewArray<float>(3 * static_cast<int64_t>(n));
        if (!p.vertices || !p.edgeNormals) {
            // Includes polygon i, since one of its two arrays may have been allocated.
            FreePolygons(polygons, i + 1);
            return Refuse(s, "out of memory");
        }
        s.Floats(p.vertices, 3 * n);
        s.Floats(p.edgeNormals, 3 * n);
    }
    // The float reads in the loop are first tested on the next pass; this catches a shortage in
    // the last polygon.
    if (s.failed) {
        FreePolygons(polygons, c);
        return false;
    }
    *countOut = c;
    *out = polygons;
    return true;
}

// Everything a layout can give; the loaders point these at their callers' outputs.
struct BdmOutputs {
    float centre[3] = {0, 0, 0};
    float radius = 0;
    CollisionSphere* spheres = nullptr;
    int32_t sphereCount = 0;
    // The turret layouts fill the first three, the last of them derived; the plunger reads all
    // four.
    int32_t partSpheres[4] = {0, 0, 0, 0};
    // The turret uses up to three of these and the plunger all six.
    float vectors[6][3] = {};
    float values[2] = {0, 0};
    ModelArt* model = nullptr;
    int32_t portCount = 0;
    float* ports = nullptr;
    int32_t wreckCount = 0;
    FragmentRecord* wreck = nullptr;
    int32_t polygonCount = 0;
    CollisionPolygon* polygons = nullptr;
    int32_t shotCount = 0;
    float* shots = nullptr;
    int32_t fireCount = 0;
    float* fires = nullptr;
    // When false, ReadLayout passes a null count and the block's reader keeps nothing.
    bool wantPorts = true;
    bool wantWreck = true;

    // Frees what a partial or finished read left here, then resets every field, so no pointer is
    // left to be freed twice. An array already handed on must be set to null first.
    void Free() {
        DestroyModelTree(model);
        GameFree(spheres);
        GameFree(ports);
        GameFree(wreck);
        FreePolygons(polygons, polygonCount);
        GameFree(shots);
        GameFree(fires);
        *this = BdmOutputs{};
    }
};

bool ReadBounds(BdmStream& s, BdmOutputs& o) {
    o.radius = s.F32();
    s.Floats(o.centre, 3);
    const int32_t n = s.I32();
    if (s.failed) return false;
    // The spheres are copied as raw bytes, so the size and field order of CollisionSphere are part
    // of the file format.
    if (n < 0 || !s.Has(static_cast<size_t>(n), sizeof(CollisionSphere)))
        return Refuse(s, "the sphere count is out of range");
    // Stored in o at once, so that Free finds it if a later step fails.
    o.spheres = NewArray<CollisionSphere>(n);
    if (n && !o.spheres) return Refuse(s, "out of memory");
    s.Bytes(o.spheres, static_cast<size_t>(n) * sizeof(CollisionSphere));
    o.sphereCount = n;
    return !s.failed;
}

// The blocks of a tree whose parents are given by index (-1 for the root), linked at the head of
// their parent's children in the order `linkOrder` gives.
bool ReadTree(BdmStream& s, int32_t sideClass, uint32_t extraFlags, int32_t count, const int32_t* parents,
              const int32_t* linkOrder, ModelArt** nodes, ModelArt** root) {
    // Cleared first, so that the failure path can go over all of them, including blocks never
    // reached.
    for (int32_t i = 0; i < count; ++i) nodes[i] = nullptr;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) ok = ReadBinObj(s, sideClass, extraFlags, &nodes[i]);
    if (!ok) {
        // Nothing is linked yet, so each node must be destroyed by itself; once linked, the root
        // stands for the whole tree.
        for (int32_t i = 0; i < count; ++i) DestroyModelTree(nodes[i]);
        return false;
    }
    // There is one link fewer than nodes, because the root has no parent.
    for (int32_t k = 0; k < count - 1; ++k) {
        const int32_t child = linkOrder[k];
        nodes[parents[child]]->PushChild(nodes[child]);
    }
    *root = nodes[0];
    return true;
}

const int32_t kTurretParents[3] = {-1, 0, 1};
// Links node 2 under node 1, then node 1 under the root, making a chain.
const int32_t kTurretLinks[2] = {2, 1};
// Blocks 1..8 as 0..7: 4 under 3, 6 under 5, 8 under 7, then 7, 5, 3, 2 under the root.
const int32_t kPlungerParents[kPlungerBlocks] = {-1, 0, 0, 2, 0, 4, 0, 6};
// Each link goes to the head of the list, so the order is reversed: the root's children end up as
// 1, 2, 4, 6.
const int32_t kPlungerLinks[kPlungerBlocks - 1] = {3, 5, 7, 6, 4, 2, 1};

// Reads one layout's blocks strictly in file order; the short-circuit tests stop at the first
// failure. Whatever was read stays in o, and the caller frees it when this returns false.
bool ReadLayout(BdmStream& s, BdmLayout layout, int32_t sideClass, BdmOutputs& o) {
    ModelArt* nodes[kPlungerBlocks];
    switch (layout) {
    case BdmLayout::kPlain:
        if (!ReadBinObj(s, sideClass, 0, &o.model) || !ReadBounds(s, o)) return false;
        // Ports that are not wanted are still read, because the wreck block follows them.
        if (!ReadFloatRecords(s, 3, o.wantPorts ? &o.portCount : nullptr, &o.ports)) return false;
        return ReadWreckPieces(s, sideClass, o.wantWreck ? &o.wreckCount : nullptr, &o.wreck);
    case BdmLayout::kTurret:
    case BdmLayout::kDisplayTurret: {
        const uint32_t extra = layout == BdmLayout::kDisplayTurret ? kFlagSoftware : 0u;
        if (!ReadTree(s, sideClass, extra, 3, kTurretParents, kTurretLinks, nodes, &o.model)) return false;
        if (!ReadBounds(s, o)) return false;
        o.partSpheres[0] = s.I32();
        o.partSpheres[1] = s.I32();
        if (s.failed) return false;
        // Added as 64-bit, so two large counts cannot wrap round and pass.
        if (o.partSpheres[0] < 0 || o.partSpheres[1] < 0 ||
            static_cast<int64_t>(o.partSpheres[0]) + o.partSpheres[1] > o.sphereCount)
            return Refuse(s, "the part sphere counts exceed the spheres");
        // The file gives only two counts and the last part takes the rest: 10 spheres with 4 and 3
        // leave 3.
        o.partSpheres[2] = o.sphereCount - o.partSpheres[0] - o.partSpheres[1];
        s.Floats(o.vectors[0], 3);
        s.Floats(o.vectors[1], 3);
        if (s.failed) return false;
        if (layout == BdmLayout::kDisplayTurret) {
            // The viewer reads nothing after the two mounts: it moves the turret by its mount and puts
            // the gun behind its own.
            ModelArt* turret = nodes[1];
            ModelArt* gun = nodes[2];
            for (int a = 0; a < 3; ++a) turret->m_modelMatrix.m[a][3] += o.vectors[0][a];
            Matrix34 shift{
                {{1, 0, 0, o.vectors[1][0]}, {0, 1, 0, o.vectors[1][1]}, {0, 0, 1, o.vectors[1][2]}}};
            // The product is written over the gun's matrix, so the old value is passed as a copy.
            const Matrix34 before = gun->m_modelMatrix;
            MultiplyMatrix34(&gun->m_modelMatrix, &shift, &before);
            return true;
        }
        s.Floats(o.vectors[2], 3);
        if (!ReadFloatRecords(s, 3, o.wantPorts ? &o.portCount : nullptr, &o.ports)) return false;
        return ReadWreckPieces(s, sideClass, o.wantWreck ? &o.wreckCount : nullptr, &o.wreck);
    }
    case BdmLayout::kPlunger: {
        if (!ReadTree(s, sideClass, 0, kPlungerBlocks, kPlungerParents, kPlungerLinks, nodes, &o.model))
            return false;
        if (!ReadBounds(s, o)) return false;
        int64_t total = 0;
        for (int32_t& c : o.partSpheres) {
            c = s.I32();
            // A negative count adds more than the sphere total, so the sum is refused. Otherwise
            // -3 and 13 would add up to 10 and pass for 10 spheres.
            total += c < 0 ? o.sphereCount + 1 : c;
        }
        if (s.failed) return false;
        // A smaller total is accepted here, unlike in the turret layout, where the rest goes to
        // the last part.
        if (total > o.sphereCount) return Refuse(s, "the part sphere counts exceed the spheres");
        for (float* v : o.vectors) s.Floats(v, 3);
        s.Floats(o.values, 2);
        if (s.failed) return false;
        return ReadWreckPieces(s, sideClass, o.wantWreck ? &o.wreckCount : nullptr, &o.wreck);
    }
    case BdmLayout::kShot: {
        if (!ReadBinObj(s, sideClass, 0, &o.model) || !ReadBounds(s, o)) return false;
        // This layout's spheres are read past and not kept.
        GameFree(o.spheres);
        o.spheres = nullptr;
        o.sphereCount = 0;
        if (!ReadCollisionPolygons(s, &o.polygonCount, &o.polygons)) return false;
        if (!ReadFloatRecords(s, 3, &o.shotCount, &o.shots)) return false;
        if (!ReadFloatRecords(s, 3, &o.fireCount, &o.fires)) return false;
        return ReadWreckPieces(s, sideClass, o.wantWreck ? &o.wreckCount : nullptr, &o.wreck);
    }
    case BdmLayout::kDisplay:
        return ReadBinObj(s, sideClass, kFlagSoftware, &o.model);
    }
    return false;
}

// Reads the whole pack entry; false (and nothing kept) when the pack has none.
bool ReadEntry(const char* path, std::vector<uint8_t>* bytes) {
    uint32_t size = 0;
    FILE* f = OpenPackEntryStream(path, &size);
    if (!f) return false;
    bytes->resize(size);
    // An empty entry counts as found; the reader then fails on its first field.
    const size_t got = size ? std::fread(bytes->data(), 1, size, f) : 0;
    ClosePackEntryStream(f);
    // After a short read only the bytes that arrived are kept, so the stream's bounds match real
    // data.
    bytes->resize(got);
    return true;
}

// Returns 0 without a message when the pack has no such entry. After a refusal o is empty again,
// so callers can return at once.
int32_t LoadLayout(const char* path, const char* name, BdmLayout layout, int32_t sideClass, BdmOutputs& o) {
    std::vector<uint8_t> bytes;
    if (!ReadEntry(path, &bytes)) return 0;
    // The stream only borrows these bytes; the readers copy what they keep, so the buffer can go
    // on return.
    BdmStream s{bytes.data(), bytes.size()};
    const bool ok = ReadLayout(s, layout, sideClass, o);
    if (!ok) {
        o.Free();
        // The model cannot be drawn without its bitmap, and no other file stands in for it.
        if (s.missingBitmap) FatalExit(kExitNoModelBitmap);
        Refuse(s, "the file ends early");
        DebugPrint("binobj: %s (%s) was refused\n", path, name);
        return 0;
    }
    return 1;
}

template <typename T> void Put(T* out, T value) {
    if (out) *out = value;
}
void Put3(float* out, const float* v) {
    if (out) std::memcpy(out, v, 3 * sizeof(float));
}
// Hands an array to its output, or frees it when nobody asked for it.
template <typename T> void Give(T** out, T*& value) {
    if (out)
        *out = value;
    else
        GameFree(value);
    // Cleared either way, so o no longer refers to an array that was handed over or freed.
    value = nullptr;
}

// The format must hold exactly one %s. A result longer than 255 characters is cut short.
std::string PathOf(const char* format, const char* stem) {
    char path[kNameLineBytes];
    std::snprintf(path, sizeof path, format, stem);
    return path;
}

} // namespace

int32_t BinaryModelSideClass(const char* name) {
    // tolower needs a value in unsigned char range, so a negative char is cast first. An empty
    // name gives class 0.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return c == 'i' ? 1 : c == 'r' ? 2 : 0;
}

int32_t WreckPieceSizeClass(int32_t vertices, int32_t faces) {
    // Takes the first class that holds both counts, so a piece with few vertices but many faces
    // can land in a later one.
    for (int32_t k = 0; k < kWreckSizeClasses; ++k)
        if (vertices <= kWreckClassVertices[k] && faces <= kWreckClassFaces[k]) return k;
    return kWreckSizeClasses;
}

int32_t ReadBinaryModelBytes(BdmLayout layout, const uint8_t* data, size_t size, int32_t sideClass,
                             ModelArt** model) {
    BdmStream s{data, size};
    BdmOutputs o;
    // The side class indexes kSideFolders, so a value outside 0 to 2 becomes 0.
    if (sideClass < 0 || sideClass > 2) sideClass = 0;
    if (!ReadLayout(s, layout, sideClass, o)) {
        o.Free();
        return 0;
    }
    *model = o.model;
    // Taken out of o first, so that Free releases everything except the model.
    o.model = nullptr;
    o.Free();
    return 1;
}

int32_t LoadBinaryModel(int16_t modelIndex, const char* const* stems, float* centre, float* radius,
                        CollisionSphere** spheres, int32_t* sphereCount, ModelArt** model, int32_t* portCount,
                        float** ports, int32_t* wreckCount, FragmentRecord** wreckPieces) {
    // The index is used unchecked and must lie within stems.
    const char* stem = stems[modelIndex];
    BdmOutputs o;
    // A null count output also means the array is unwanted; it then stays null, even for a caller
    // that passes ports.
    o.wantPorts = portCount != nullptr;
    o.wantWreck = wreckCount != nullptr;
    const std::string path = PathOf("models\\%s.bdm", stem);
    // Outputs are written only past this point, so a failed load leaves the caller's variables
    // unchanged.
    if (!LoadLayout(path.c_str(), stem, BdmLayout::kPlain, BinaryModelSideClass(stem), o)) return 0;
    Put3(centre, o.centre);
    Put(radius, o.radius);
    Put(sphereCount, o.sphereCount);
    Give(spheres, o.spheres);
    *model = o.model;
    Put(portCount, o.portCount);
    Give(ports, o.ports);
    Put(wreckCount, o.wreckCount);
    Give(wreckPieces, o.wreck);
    return 1;
}

int32_t LoadTurretBinaryModel(int16_t modelIndex, const char* const* stems, float* centre, float* radius,
                              CollisionSphere** spheres, int32_t* baseSpheres, int32_t* turretSpheres,
                              int32_t* gunSpheres, float* turretMount, float* gunMount, float* hinge,
                              ModelArt** model, int32_t* portCount, float** ports, int32_t* wreckCount,
                              FragmentRecord** wreckPieces) {
    const char* stem = stems[modelIndex];
    BdmOutputs o;
    o.wantPorts = portCount != nullptr;
    o.wantWreck = wreckCount != nullptr;
    // Reads as %s followed by a literal t: the stem "tank" gives models\tankt.bdm.
    const std::string path = PathOf("models\\%st.bdm", stem);
    if (!LoadLayout(path.c_str(), stem, BdmLayout::kTurret, BinaryModelSideClass(stem), o)) return 0;
    Put3(centre, o.centre);
    Put(radius, o.radius);
    Give(spheres, o.spheres);
    // No total is returned; the length of spheres is the sum of these three counts.
    Put(baseSpheres, o.partSpheres[0]);
    Put(turretSpheres, o.partSpheres[1]);
    Put(gunSpheres, o.partSpheres[2]);
    Put3(turretMount, o.vectors[0]);
    Put3(gunMount, o.vectors[1]);
    Put3(hinge, o.vectors[2]);
    *model = o.model;
    Put(portCount, o.portCount);
    Give(ports, o.ports);
    Put(wreckCount, o.wreckCount);
    Give(wreckPieces, o.wreck);
    return 1;
}

int32_t LoadPlungerBinaryModel(int16_t modelIndex, const char* const* stems, float* centre, float* radius,
                               CollisionSphere** spheres, int32_t* sphereCounts[4], float* vectors[6],
                               float* values[2], ModelArt** model, int32_t* wreckCount,
                               FragmentRecord** wreckPieces) {
    const char* stem = stems[modelIndex];
    BdmOutputs o;
    o.wantWreck = wreckCount != nullptr;
    const std::string path = PathOf("models\\%sp.bdm", stem);
    if (!LoadLayout(path.c_str(), stem, BdmLayout::kPlunger, BinaryModelSideClass(stem), o)) return 0;
    Put3(centre, o.centre);
    Put(radius, o.radius);
    Give(spheres, o.spheres);
    // The pointer arrays themselves must exist, but any entry in them may be null.
    for (int k = 0; k < 4; ++k) Put(sphereCounts[k], o.partSpheres[k]);
    for (int k = 0; k < 6; ++k) Put3(vectors[k], o.vectors[k]);
    for (int k = 0; k < 2; ++k) Put(values[k], o.values[k]);
    *model = o.model;
    Put(wreckCount, o.wreckCount);
    Give(wreckPieces, o.wreck);
    return 1;
}

int32_t LoadShotBinaryModel(int16_t modelIndex, const char* const* stems, float* centre, float* radius,
                            int32_t* polygonCount, CollisionPolygon** polygons, ModelArt** model,
                            int32_t* shotCount, float** shots, int32_t* fireCount, float** fires,
                            int32_t* wreckCount, FragmentRecord** wreckPieces) {
    const char* stem = stems[modelIndex];
    BdmOutputs o;
    // Only the wreck outputs, centre and radius may be null here; the polygon, shot, fire and
    // model outputs are written without a test.
    o.wantWreck = wreckCount != nullptr;
    const std::string path = PathOf("models\\%s.bdm", stem);
    if (!LoadLayout(path.c_str(), stem, BdmLayout::kShot, BinaryModelSideClass(stem), o)) return 0;
    Put3(centre, o.centre);
    Put(radius, o.radius);
    *polygonCount = o.polygonCount;
    *polygons = o.polygons;
    *model = o.model;
    *shotCount = o.shotCount;
    *shots = o.shots;
    *fireCount = o.fireCount;
    *fires = o.fires;
    Put(wreckCount, o.wreckCount);
    Give(wreckPieces, o.wreck);
    return 1;
}

int32_t LoadDisplayModel(ModelArt** model, const char* fileName, int32_t sideClass) {
    BdmOutputs o;
    // The match is case-sensitive and looks anywhere in the name.
    const BdmLayout layout = std::strstr(fileName, "t.bdm") ? BdmLayout::kDisplayTurret : BdmLayout::kDisplay;
    if (sideClass < 0 || sideClass > 2) sideClass = 0;
    if (!LoadLayout(fileName, fileName, layout, sideClass, o)) return 0;
    *model = o.model;
    o.model = nullptr;
    // The viewer wants only the tree, so the bounds read with a turreted model are released here.
    o.Free();
    return 1;
}
