/*
 * Reads a text model file into a tree of ModelArt nodes with meshes and textures. ParseSDFFile
 * loads the whole file and ParseSDFText runs an SdfReader over it; the reader handles one line at
 * a time in m_line, and each block's method reads on through its own closing line. Texture lists
 * and top-level models go into tables that later blocks search by name, so a definition must come
 * before its use. MeshBuilder gathers a model in vectors and copies it to the game heap at the
 * end. Most errors are only reported, but m_fatal stops all reading.
 */
#include "render/SdfParser.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameFile.h"
#include "platform/fs/GameFs.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"

namespace {

constexpr int32_t kLineBytes = 256; // 255 characters and the terminator
constexpr int32_t kModelSlots = 256;
constexpr int32_t kTextureListSlots = 100;
constexpr int32_t kMaterialArraySlots = 100;
// Groups below the root: with the root and the identity below it, a tree this deep fits the draw's
// matrix stack.
constexpr int32_t kGroupDepthLimit = 8;
// Vertex sharing searches the model's vertices for every corner: a model beyond this is refused
// rather than left to take minutes.
constexpr int32_t kVertexLimit = 16384;
constexpr int32_t kFaceLimit = 65536;
constexpr uint32_t kFaceFlags = 5;
// The state of a surface before any TexIndex line; a file that writes -1 itself gets the same
// result.
constexpr int32_t kUntextured = -1;

// One line of a vertex list: a shared position plus its own u and v, so corners with different
// texture coordinates can still use the same vertex.
struct Corner {
    int32_t vertex;
    float u, v;
};

// Holds vertex indices rather than corner indices, so it stays valid when the corner list is
// cleared. The uv values are u, v pairs in texels, and stay 0 when there is no texture.
struct Face {
    int32_t vertex[3];
    float uv[6];
    const ModelTexture* texture;
};

// The entries are borrowed pointers, and one may be null when its block gave no bitmap. Its place
// is still kept, so TexIndex numbers go on matching the file's order.
struct TextureList {
    std::string name;
    std::vector<ModelTexture*> entries;
};

struct ModelSlot {
    ModelMesh* mesh;
};

bool Finite3(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

float ClampUnit(float x) {
    if (x <= 0.0f) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    return x;
}

// Null means either no elements or no room, so Finish tests the count before it takes a null for a
// failure.
template <typename T> T* HeapArray(size_t count) {
    if (count == 0) return nullptr;
    return static_cast<T*>(GameAlloc(static_cast<uint32_t>(count * sizeof(T))));
}

// Builds one model's mesh while its blocks are read.
class MeshBuilder {
public:
    explicit MeshBuilder(ModelMesh* mesh) : m_mesh(mesh) {}

    // Positions are matched by exact equality, so two triangles with a common edge give 6 corners
    // but only 4 vertices. At the vertex limit a position already known is still accepted; a new
    // one returns false and adds no corner.
    bool AddCorner(float x, float y, float z, float u, float v) {
        int32_t index = -1;
        for (size_t i = 0; i < m_vertices.size(); i += 3)
            if (m_vertices[i] == x && m_vertices[i + 1] == y && m_vertices[i + 2] == z) {
                index = static_cast<int32_t>(i / 3);
                break;
            }
        if (index < 0) {
            if (static_cast<int32_t>(m_vertices.size() / 3) >= kVertexLimit) return false;
            index = static_cast<int32_t>(m_vertices.size() / 3);
            m_vertices.insert(m_vertices.end(), {x, y, z});
        }
        m_corners.push_back({index, ClampUnit(u), ClampUnit(v)});
        return true;
    }

    void ResetCorners() { m_corners.clear(); }
    int32_t CornerCount() const { return static_cast<int32_t>(m_corners.size()); }
    int32_t FaceCount() const { return static_cast<int32_t>(m_faces.size()); }

    // The three corner indices must be inside the current list; SdfReader::AddFace checks them
    // before it calls this.
    void AddFace(int32_t a, int32_t b, int32_t c, const ModelTexture* texture) {
        Face f{};
        const int32_t corners[3] = {a, b, c};
        f.texture = texture;
        for (int k = 0; k < 3; ++k) {
            const Corner& corner = m_corners[corners[k]];
            f.vertex[k] = corner.vertex;
            if (texture) {
                // Scales 0..1 to the first and last texel: on a texture 64 wide, u = 0.5 gives
                // 31.5 and u = 1 gives 63.
                f.uv[2 * k] = static_cast<float>(texture->width - 1) * corner.u;
                f.uv[2 * k + 1] = static_cast<float>(texture->height - 1) * corner.v;
            }
        }
        m_faces.push_back(f);
    }

    // Gives the mesh its final arrays; false when the heap is out.
    bool Finish() {
        const size_t n = m_vertices.size() / 3, f = m_faces.size();
        ModelMesh& m = *m_mesh;
        m.m_vertices = HeapArray<float>(3 * n);
        m.m_work = HeapArray<ScreenVertex>(n);
        m.m_faces = HeapArray<PolygonRecord>(f);
        m.m_corners = HeapArray<ScreenVertex*>(3 * f);
        m.m_uv = HeapArray<float>(6 * f);
        m.m_uvWork = HeapArray<float>(6 * f);
        // On failure the arrays that were obtained stay with the mesh, and the two counts are not
        // written.
        if ((n && (!m.m_vertices || !m.m_work)) ||
            (f && (!m.m_faces || !m.m_corners || !m.m_uv || !m.m_uvWork)))
            return false;
        if (n) std::memcpy(m.m_vertices, m_vertices.data(), 3 * n * sizeof(float));
        if (n) std::memset(m.m_work, 0, n * sizeof(ScreenVertex));
        m.m_vertexCount = static_cast<int32_t>(n);
        for (size_t i = 0; i < f; ++i) {
            PolygonRecord& p = m.m_faces[i];
            std::memset(&p, 0, sizeof p);
            p.vertexCount = 3;
            // The record points into the mesh's shared arrays: face 2 has its corner pointers from
            // m_corners + 6 and its coordinates from m_uvWork + 12. Those arrays must stay in
            // place as long as the records are in use.
            p.vertices = m.m_corners + 3 * i;
            p.flags = kFaceFlags;
            p.next = nullptr;
            p.coords = m.m_uvWork + 6 * i;
            p.texture = m_faces[i].texture;
            // Each corner points at the vertex's entry in m_work, not at its position in
            // m_vertices, so faces that share a vertex share one ScreenVertex.
            for (int k = 0; k < 3; ++k) m.m_corners[3 * i + k] = m.m_work + m_faces[i].vertex[k];
            std::memcpy(m.m_uv + 6 * i, m_faces[i].uv, sizeof m_faces[i].uv);
            std::memcpy(m.m_uvWork + 6 * i, m_faces[i].uv, sizeof m_faces[i].uv);
        }
        m.m_faceCount = static_cast<int32_t>(f);
        return true;
    }

private:
    ModelMesh* m_mesh;
    std::vector<float> m_vertices;
    std::vector<Corner> m_corners;
    std::vector<Face> m_faces;
};

// Reads "{" and up to `wanted` numbers as sscanf's "{ %f %f ..." would; gives how many it read.
int32_t ReadVertexNumbers(const char* line, float* out, int32_t wanted) {
    while (std::isspace(static_cast<unsigned char>(*line))) ++line;
    if (*line != '{') return 0;
    ++line;
    int32_t got = 0;
    while (got < wanted) {
        char* end = nullptr;
        const float value = std::strtof(line, &end);
        // No number could be read here, as at the closing brace. The rest of out keeps what the
        // caller put there: "{ 1 2 }" gives 2 and leaves out[2] alone.
        if (end == line) break;
        out[got++] = value;
        line = end;
    }
    return got;
}

// With kIndexed the corners wait for a vertexIndices block to name them; with kTriangles every
// three corners in a row become a face at once.
enum class VertexListMode { kIndexed, kTriangles };

// Borrows the text, which must outlive the reader, but copies the file name. The destructor
// releases the tables, so every return from Parse is covered.
class SdfReader {
public:
    SdfReader(const char* fileName, const char* text, size_t size)
        : m_fileName(fileName ? fileName : ""), m_text(text), m_size(size) {}
    ~SdfReader() { ReleaseTables(); }

    SdfStatus Parse(ModelArt* root);

private:
    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool ReadRaw();
    bool ReadLine();
    bool Starts(const char* keyword) const {
        return std::strncmp(m_line, keyword, std::strlen(keyword)) == 0;
    }
    bool Closes() const { return m_line[0] == '}'; }
    // The next line of a block; false at its "}" - or at the file's end, which cuts the block short.
    bool More() {
        // Once m_fatal is set every open block loop ends here, so the nested calls unwind without
        // reading another line.
        if (m_fatal) return false;
        if (!ReadLine()) {
            m_cutShort = true;
            return false;
        }
        return !Closes();
    }
    void SkipToClose();
    void SkipNestedBlock();
    bool ReadName(size_t keywordLength, char* name) const;

    ModelArt* ParseGroup(const char* name, int32_t depth);
    void ParseTransform(ModelArt* node);
    ModelMesh* ParseModel(const char* name);
    void ParseSurface(MeshBuilder& builder, const TextureList* list);
    void ParseVertexList(MeshBuilder& builder, VertexListMode mode, int32_t texIndex,
                         const TextureList* list);
    void AddFace(MeshBuilder& builder, int32_t a, int32_t b, int32_t c, int32_t texIndex,
                 const TextureList* list);
    ModelTexture* ParseTexControl();
    std::string ResolveBitmapPath(const char* name) const;
    void ReleaseTables();

    std::string m_fileName;
    const char* m_text;
    size_t m_size;
    size_t m_pos = 0;
    char m_line[kLineBytes] = {};
    bool m_fatal = false;
    bool m_cutShort = false; // the file ended inside a block
    std::vector<ModelSlot> m_models;
    std::vector<TextureList> m_lists;
    int32_t m_materialArrays = 0;
};

void SdfReader::Report(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DebugPrint("Error in ParseSDFFile: %s", text);
}

// A line ends at LF, FF, CR or CR LF, or after 255 characters (the rest is the next line). Characters after
// the last line end are not a line.
bool SdfReader::ReadRaw() {
    int32_t n = 0;
    while (m_pos < m_size) {
        const char c = m_text[m_pos];
        if (c == '\n' || c == '\f' || c == '\r') {
            ++m_pos;
            // The files are read as text, where a CR LF pair is one line end.
            if (c == '\r' && m_pos < m_size && m_text[m_pos] == '\n') ++m_pos;
            m_line[n] = 0;
            return true;
        }
        // Tested before the character is taken, so it starts the next line: 300 characters come
        // out as 255 and 45. Exactly 255 followed by a line end stay one line, since the line end
        // is tested first.
        if (n == kLineBytes - 1) {
            m_line[n] = 0;
            return true;
        }
        m_line[n++] = c;
        ++m_pos;
    }
    // An empty line matches no keyword and is no closing line, which matters to callers that
    // ignore the result of ReadLine.
    m_line[0] = 0;
    return false;
}

// Drops the indentation so that Starts and Closes can test from the first character. Blank lines
// are returned too, as empty strings.
bool SdfReader::ReadLine() {
    if (!ReadRaw()) return false;
    size_t skip = 0;
    while (m_line[skip] && std::isspace(static_cast<unsigned char>(m_line[skip]))) ++skip;
    if (skip) std::memmove(m_line, m_line + skip, std::strlen(m_line + skip) + 1);
    return true;
}

// Stops at the first closing line, so it suits only blocks that open none of their own;
// SkipNestedBlock is for the others.
void SdfReader::SkipToClose() {
    while (More()) {
    }
}

// A block too deep to keep: its lines are passed over, counting the blocks it opens.
void SdfReader::SkipNestedBlock() {
    static const char* const kOpeners[] = {"Define ",     "Transform {",   "Surface",
                                           "TriMesh",     "Triangles",     "vertexList",
                                           "vertexCount", "vertexIndices", "# "};
    // Starts at 1 for the block whose opening line has already been read. No opener is a prefix of
    // another, so a line adds at most one level, and vertex lines, which begin with "{", add none.
    int32_t depth = 1;
    while (!m_fatal && ReadLine()) {
        if (Closes()) {
            if (--depth == 0) return;
            continue;
        }
        for (const char* k : kOpeners)
            if (Starts(k)) ++depth;
    }
}

// The buffer must hold kLineBytes: 255 characters and the terminator. A name ends at the first
// white space, and on failure it is left empty, which the callers that ignore the result rely on.
bool SdfReader::ReadName(size_t keywordLength, char* name) const {
    name[0] = 0;
    return std::sscanf(m_line + keywordLength, "%255s", name) == 1;
}

// Groups are attached to root as they are read, so a later kFailed or kFatal leaves the earlier
// ones in place. A file cut short inside a block still counts as kRead.
SdfStatus SdfReader::Parse(ModelArt* root) {
    if (!ReadRaw()) {
        Report("Can't get first line or file is empty\n");
        return SdfStatus::kFailed;
    }
    if (std::strncmp(m_line, "SDFVersion", 10) != 0) {
        Report("\"%s\" is not an SDF File\n", m_fileName.c_str());
        return SdfStatus::kFailed;
    }
    char name[kLineBytes];
    while (!m_fatal && ReadLine()) {
        if (Starts("Define MatArray")) {
            if (!ReadName(15, name)) {
                Report("sscanf failed to get Mat Array name\n");
                return SdfStatus::kFailed;
            }
            // Materials are passed over and only the arrays are counted. The inner block must be
            // read to its own closing line, or that line would be taken for the end of the array.
            while (More())
                if (Starts("# Material")) SkipToClose();
            if (m_materialArrays < kMaterialArraySlots)
                ++m_materialArrays;
            else
                Report("Too many material arrays - max allowable is %d\n", kMaterialArraySlots);
        } else if (Starts("Define TexArray")) {
            if (!ReadName(15, name)) {
                Report("sscanf failed to get Tex Array name\n");
                return SdfStatus::kFailed;
            }
            TextureList list;
            list.name = name;
            while (More())
                if (Starts("# TexControl")) list.entries.push_back(ParseTexControl());
            // The limit is tested after the block has been read, so a list too many is dropped
            // without losing the place in the file.
            if (static_cast<int32_t>(m_lists.size()) < kTextureListSlots)
                m_lists.push_back(std::move(list));
            else
                Report("Too many texture lists - max allowable is %d\n", kTextureListSlots);
        } else if (Starts("Define Model")) {
            if (!ReadName(12, name)) {
                Report("sscanf failed to get Model name\n");
                return SdfStatus::kFailed;
            }
            ModelMesh* mesh = ParseModel(name);
            if (!mesh) continue;
            if (static_cast<int32_t>(m_models.size()) < kModelSlots) {
                // ReleaseTables takes this hold back, and deletes the mesh if no other hold is
                // left.
                mesh->m_users = 1; // the table's own hold, let go at the end of the file
                m_models.push_back({mesh});
            } else {
                Report("Too many models - max allowable is %d\n", kModelSlots);
                mesh->Release();
                delete mesh;
            }
        } else if (Starts("Define Group")) {
            ReadName(12, name);
            ModelArt* group = ParseGroup(name, 1);
            if (group) root->PushChild(group);
        }
    }
    if (m_cutShort && !m_fatal)
        Report("\"%s\" ends inside a block: the file is cut short, and what it holds is kept\n",
               m_fileName.c_str());
    return m_fatal ? SdfStatus::kFatal : SdfStatus::kRead;
}

// Groups directly below the root have depth 1. At depth 8 a further "Define Group" is refused,
// which also bounds the recursion.
ModelArt* SdfReader::ParseGroup(const char* groupName, int32_t depth) {
    ModelArt* node = new ModelArt(groupName);
    if (!node) {
        SkipNestedBlock();
        return nullptr;
    }
    char name[kLineBytes];
    while (More()) {
        if (Starts("Define Group")) {
            ReadName(12, name);
            if (depth >= kGroupDepthLimit) {
                Report("Group %s is nested too deep - max allowable is %d\n", name, kGroupDepthLimit);
                // The refused group has to be read to its matching end; otherwise its closing line
                // would end this group too early.
                SkipNestedBlock();
                continue;
            }
            ModelArt* child = ParseGroup(name, depth + 1);
            if (child) node->PushChild(child);
        } else if (Starts("Transform {")) {
            ParseTransform(node);
        } else if (Starts("Define Model")) {
            ReadName(12, name);
            // A model defined inside a group goes straight to its node and not into m_models, so
            // "Use Model" cannot find it.
            ModelMesh* mesh = ParseModel(name);
            if (mesh) node->SetMesh(mesh);
        } else if (Starts("Use Model")) {
            ReadName(9, name);
            ModelMesh* found = nullptr;
            // Only top-level models read so far are searched. Of two with the same name, the first
            // is used.
            for (const ModelSlot& slot : m_models)
                if (slot.mesh->m_name && std::strcmp(slot.mesh->m_name, name) == 0) {
                    found = slot.mesh;
                    break;
                }
            if (found)
                node->SetMesh(found);
            else
                Report("Can't find model with name \"%s\", used by group %s\n", name, groupName);
        }
    }
    return node;
}

// Expects exactly four row lines and a closing line, and a blank line counts as one of them. Each
// file row becomes a column of the matrix: a fourth row "5 6 7 1" puts 5, 6 and 7 in m[0][3],
// m[1][3] and m[2][3], and its last number is dropped.
void SdfReader::ParseTransform(ModelArt* node) {
    static const char* const kRowNames[4] = {"first", "second", "third", "fourth"};
    Matrix34& m = node->m_modelMatrix;
    for (int32_t row = 0; row < 4; ++row) {
        ReadLine();
        // Starts from the present values, so a short row such as "5 6" changes two of them and
        // keeps the third.
        float r[4] = {m.m[0][row], m.m[1][row], m.m[2][row], 0.0f};
        const int got = std::sscanf(m_line, "%f %f %f %f", &r[0], &r[1], &r[2], &r[3]);
        if (got < 4 || !Finite3(r)) {
            Report("Problem with %s row of transform\n", kRowNames[row]);
            // sscanf also accepts "inf" and "nan"; a row with one of these is left out whole, so
            // the matrix keeps its former values there.
            if (!Finite3(r)) continue;
        }
        for (int a = 0; a < 3; ++a) m.m[a][row] = r[a];
    }
    ReadLine();
    if (!Closes()) Report("Problem with closing bracket of transform\n");
}

ModelMesh* SdfReader::ParseModel(const char* name) {
    ModelMesh* mesh = new ModelMesh(name);
    if (!mesh) {
        SkipNestedBlock();
        return nullptr;
    }
    MeshBuilder builder(mesh);
    // Points into m_lists, which does not grow while a model is read. Each surface gets the list
    // current at its own place in the file, and an unknown name leaves the former one in force.
    const TextureList* list = nullptr;
    char listName[kLineBytes];
    while (More()) {
        if (Starts("Use TexArray")) {
            ReadName(12, listName);
            const TextureList* found = nullptr;
            for (const TextureList& l : m_lists)
                if (l.name == listName) {
                    found = &l;
                    break;
                }
            if (found)
                list = found;
            else
                Report("Could not find requested texture list %s\n", listName);
        } else if (Starts("Surface")) {
            ParseSurface(builder, list);
        }
    }
    if (!builder.Finish()) Report("Out of memory for model %s\n", name);
    return mesh;
}

void SdfReader::ParseSurface(MeshBuilder& builder, const TextureList* list) {
    // Applies to the meshes after it in this surface, so TexIndex must come before them. A
    // TexIndex line without a number leaves the value as it was.
    int32_t texIndex = kUntextured;
    while (More()) {
        if (Starts("TexIndex")) {
            std::sscanf(m_line + 8, "%d", &texIndex);
        } else if (Starts("TriMesh")) {
            while (More()) {
                if (Starts("vertexList")) {
                    ParseVertexList(builder, VertexListMode::kIndexed, texIndex, list);
                } else if (Starts("vertexCount")) {
                    SkipToClose();
                } else if (Starts("vertexIndices")) {
                    // These numbers count the corners of the latest vertexList, which must
                    // therefore come first in the file.
                    while (More()) {
                        int32_t a, b, c;
                        if (std::sscanf(m_line, "%d %d %d", &a, &b, &c) == 3)
                            AddFace(builder, a, b, c, texIndex, list);
                    }
                }
            }
        } else if (Starts("Triangles")) {
            while (More())
                if (Starts("vertexList"))
                    ParseVertexList(builder, VertexListMode::kTriangles, texIndex, list);
        }
    }
}

// Reads two heading lines, the vertex lines up to their closing line, and then the list's own
// closing line. A line "{ 1 2 3 0.5 0.25 }" becomes position (-1, 3, 2) with u = 0.5 and v = 0.75.
void SdfReader::ParseVertexList(MeshBuilder& builder, VertexListMode mode, int32_t texIndex,
                                const TextureList* list) {
    ReadLine();
    if (!Starts("format")) Report("Didn't find expected \"format\" line in vertex list.\n");
    ReadLine();
    if (!Starts("vertices")) Report("Didn't find expected \"vertices\" line in vertex list.\n");
    // Corner numbers begin again at 0 in every list, while the vertices go on being shared across
    // the whole model. This also drops one or two corners left over from an unfinished triangle.
    builder.ResetCorners();
    const bool textured = texIndex != kUntextured;
    bool full = false;
    while (More()) {
        // A line with too few numbers still makes a corner, with zeros for the rest, so that the
        // numbers of the corners after it do not shift.
        float p[5] = {0, 0, 0, 0, 0};
        if (textured) {
            if (ReadVertexNumbers(m_line, p, 5) < 5) Report("Could not find textured face coordinate\n");
        } else if (ReadVertexNumbers(m_line, p, 3) < 3) {
            Report("Could not find non-textured face coordinate\n");
        }
        // strtof accepts infinities and NaN. Only the bad components become 0, and this has to
        // happen before AddCorner: a NaN equals nothing, so its vertex would never be shared, and
        // it would pass through ClampUnit.
        if (!Finite3(p) || !std::isfinite(p[3]) || !std::isfinite(p[4])) {
            Report("Coordinate out of range on line \"%s\"\n", m_line);
            for (float& x : p)
                if (!std::isfinite(x)) x = 0.0f;
        }
        // Past the limit the lines are still read and checked, but not stored, so the reader
        // reaches the end of the list. An indexed face that names a dropped corner is then refused
        // in AddFace.
        if (full) continue;
        // The file's axes: x turned round, y and z exchanged; v counts from the bitmap's other edge.
        if (!builder.AddCorner(-p[0], p[2], p[1], p[3], 1.0f - p[4])) {
            Report("Too many vertices in one model - max allowable is %d\n", kVertexLimit);
            full = true;
            continue;
        }
        if (mode == VertexListMode::kTriangles && builder.CornerCount() == 3) {
            AddFace(builder, 0, 1, 2, texIndex, list);
            builder.ResetCorners();
        }
    }
    ReadLine(); // the list's own closing line
}

void SdfReader::AddFace(MeshBuilder& builder, int32_t a, int32_t b, int32_t c, int32_t texIndex,
                        const TextureList* list) {
    const int32_t n = builder.CornerCount();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
        Report("Face %d %d %d names a corner outside the vertex list of %d\n", a, b, c, n);
        return;
    }
    if (builder.FaceCount() >= kFaceLimit) {
        Report("Too many faces in one model - max allowable is %d\n", kFaceLimit);
        return;
    }
    // A wrong index costs the face only its texture: it is reported and the face is added
    // untextured. A null entry in the list has the same effect, but without a report here.
    const ModelTexture* texture = nullptr;
    if (texIndex != kUntextured) {
        if (list && texIndex >= 0 && texIndex < static_cast<int32_t>(list->entries.size()))
            texture = list->entries[texIndex];
        else
            Report("Texture index %d is not in the current texture list\n", texIndex);
    }
    builder.AddFace(a, b, c, texture);
}

// If a block has several usable fileName lines, the last one counts. Null means that none gave a
// bitmap.
ModelTexture* SdfReader::ParseTexControl() {
    ModelTexture* texture = nullptr;
    char name[kLineBytes];
    while (More()) {
        if (!Starts("fileName")) continue;
        if (!ReadName(8, name)) {
            Report("Failed to find texture file name on line \"%s\"\n", m_line);
            // A fileName line with no name is the one error that ends the whole parse: Parse
            // returns kFatal, and ParseSDFFile passes that on to FatalExit.
            m_fatal = true;
            return nullptr;
        }
        const std::string path = ResolveBitmapPath(name);
        if (path.empty()) {
            Report("Texture file name \"%s\" names no bitmap of the model folders\n", name);
            continue;
        }
        texture = ModelBitmapForPath(path.c_str());
    }
    return texture;
}

// "_wall.tga" becomes "wall.bmp", in the sides' own texture folder when it has that bitmap.
std::string SdfReader::ResolveBitmapPath(const char* fileName) const {
    std::string name = fileName;
    if (!name.empty() && name[0] == '_') name.erase(0, 1);
    // The length is tested first because the replacement below needs three characters to
    // overwrite. It replaces the last three whatever they are, without looking for a dot.
    if (name.size() < 3 || !IsBareFileName(name.c_str())) return {};
    name.replace(name.size() - 3, 3, "bmp");
    const char* sideFolder = nullptr;
    if (m_fileName.compare(0, 9, "models2\\i") == 0) sideFolder = "impbmps\\";
    if (m_fileName.compare(0, 9, "models2\\r") == 0) sideFolder = "rblbmps\\";
    if (sideFolder) {
        const std::string path = BareNamePath(sideFolder, name.c_str());
        if (plat::Fs().Exists(path)) return path;
    }
    // Used without looking whether the file exists, unlike the side folder, so a missing bitmap is
    // left for ModelBitmapForPath to deal with.
    return BareNamePath("bitmaps\\", name.c_str());
}

// A mesh with only the table's hold goes from 1 to 0 and is deleted. The texture lists just drop
// their pointers; the bitmaps are not freed here.
void SdfReader::ReleaseTables() {
    // Models no group took go with the table; the others stay with their nodes.
    for (ModelSlot& slot : m_models)
        if (--slot.mesh->m_users == 0) {
            slot.mesh->Release();
            delete slot.mesh;
        }
    m_models.clear();
    m_lists.clear();
    m_materialArrays = 0;
}

} // namespace

SdfStatus ParseSDFText(const char* fileName, const char* text, size_t size, ModelArt* root) {
    auto reader = std::make_unique<SdfReader>(fileName, text, size);
    return reader->Parse(root);
}

// Returns 1 when the text was read to its end, even if single blocks were reported, and 0 when the
// file did not open or Parse failed. With reportOpenFailure at 0, a file that does not open gives
// no message.
int32_t ParseSDFFile(const char* fileName, ModelArt* root, int32_t reportOpenFailure) {
    // Read whole and in binary: the reader takes a CR LF pair as one line end itself.
    FILE* f = plat::Fs().Open(fileName, "rb");
    if (!f) {
        if (reportOpenFailure) DebugPrint("Error in ParseSDFFile: Can't open file \"%s\".\n", fileName);
        return 0;
    }
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
    std::fclose(f);
    const SdfStatus status = ParseSDFText(fileName, text.data(), text.size(), root);
    if (status == SdfStatus::kFatal) FatalExit(kExitNoTextureName);
    return status == SdfStatus::kRead ? 1 : 0;
}

// Returns the first node found with a mesh, cut loose from the tree and owned by the caller, or
// null when there is none. The parser's result is not tested, so a file that failed halfway can
// still give a model.
ModelArt* LoadModelArt(const char* fileName) {
    ModelArt* root = new ModelArt("root");
    if (!root) return nullptr;
    ParseSDFFile(fileName, root, 1);
    ModelArt* model = FindFirstMesh(root);
    if (model) {
        // Must come before the root is deleted, so that the node is no longer part of the tree
        // that goes with it.
        model->Unlink();
        float centre[3];
        model->CentreTree(centre);
        // Runs after CentreTree, so the extents are taken from the mesh as centring leaves it. The
        // centre itself is not kept.
        model->m_mesh->ComputeExtents();
    }
    delete root;
    return model;
}
