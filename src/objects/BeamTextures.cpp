/*
 * Keeps one loaded copy of each beam picture, found again by its name. LoadBeamTexture searches
 * the list first and goes to the disk just for a new name; FreeBeamTextures empties the list,
 * after which pointers handed out earlier no longer hold.
 */
#include "objects/BeamTextures.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "render/FrameDrawer.h"
#include "render/PolygonRecord.h"

namespace {

struct BeamTexture {
    char name[64];
    TextureImage image;
};

// Few names ever: a plain list, searched from the front.
std::vector<BeamTexture*>& Loaded() {
    // The list stores pointers, so a picture's address stays the same when the vector grows.
    static std::vector<BeamTexture*> list;
    return list;
}

} // namespace

const TextureImage* LoadBeamTexture(const char* name) {
    for (const BeamTexture* t : Loaded())
        if (std::strcmp(t->name, name) == 0) return &t->image;
    auto* t = new BeamTexture{};
    std::snprintf(t->name, sizeof t->name, "%s", name);
    char path[96];
    std::snprintf(path, sizeof path, "bitmaps\\%s", name);
    if (!LoadMissionPicture(&t->image, path)) {
        DebugPrint("The beam picture \"%s\" does not load\n", path);
        delete t;
        FatalExit(kExitNoBeamTexture);
        return nullptr;
    }
    // A picture joins the list once it has loaded, so a later search cannot find a failed one.
    Loaded().push_back(t);
    return &t->image;
}

void FreeBeamTextures() {
    for (BeamTexture* t : Loaded()) delete t;
    Loaded().clear();
}
