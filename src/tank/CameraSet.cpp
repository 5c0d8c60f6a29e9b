/*
 * Creates and frees the seven camera views and keeps track of the one in use. Switches go through
 * SetCurrentCamera, which keeps gCurrentCamera and gCurrentView in step and remembers the last
 * driving camera for RestorePreviousCamera. CreateCameras has to run first, and FreeCameras before
 * it is run again, or the earlier views are lost.
 */
#include "tank/CameraSet.h"

#include "tank/IForceKit.h"
#include "tank/OtherCameras.h"
#include "tank/TargetWindow.h"
#include "tank/VehicleCameras.h"
#include "units/CameraMount.h"
#include "world/Mover.h"

MountedView* gMountedView = nullptr;
ObjectView* gObjectView = nullptr;
FreeView* gFreeView = nullptr;
AttachedView* gAttachedView = nullptr;
TargetView* gTargetView = nullptr;
ObjectEyeView* gObjectEyeView = nullptr;
ChaseView* gChaseView = nullptr;
// This pointer and the next own nothing; they point at views held elsewhere and must be cleared
// when those are freed.
CameraView* gCurrentCamera = nullptr;
CameraView* gPreviousCamera = nullptr;

namespace {
// Takes the pointer by reference so that it is null afterwards; deleting null does nothing, so
// freeing twice is harmless.
template <class Camera> void Free(Camera*& camera) {
    delete camera;
    camera = nullptr;
}
} // namespace

void CreateCameras(Mover* wraith) {
    gObjectView = new ObjectView(wraith);
    gMountedView = new MountedView(wraith);
    gAttachedView = new AttachedView();
    gFreeView = new FreeView();
    gTargetView = new TargetView(wraith);
    gObjectEyeView = new ObjectEyeView();
    gChaseView = new ChaseView();
    // Cleared before the first switch, so that SetCurrentCamera does not record an old pointer as
    // the previous camera.
    gCurrentCamera = nullptr;
    gPreviousCamera = nullptr;
    SetCurrentCamera(gMountedView);
}

void FreeCameras() {
    Free(gObjectView);
    Free(gMountedView);
    Free(gAttachedView);
    Free(gFreeView);
    Free(gTargetView);
    Free(gObjectEyeView);
    Free(gChaseView);
    gPreviousCamera = nullptr;
    gCurrentCamera = nullptr;
    gCurrentView = nullptr;
}

void SetCurrentCamera(CameraView* camera) {
    // A running shake's buffeting never outlives a switch.
    if (gIForceBound) StopStickBuffeting();
    // Transient views return to the driving camera in use before them.
    if (gCurrentCamera && (gCurrentCamera == gMountedView || gCurrentCamera == gObjectView))
        gPreviousCamera = gCurrentCamera;
    gCurrentCamera = camera;
    gCurrentView = camera;
    UpdateViewCenter();
    CameraMount* mount = nullptr;
    if (camera && camera->m_kind == kMountedView)
        mount = MountOf(static_cast<MountedView*>(camera)->m_object);
    if (camera && camera->m_kind == kAttachedView && static_cast<AttachedView*>(camera)->m_object)
        mount = MountOf(static_cast<AttachedView*>(camera)->m_object);
    // Entering a mounted or attached view clears the recoil of the mount it looks from; other
    // views leave mount null.
    if (mount) mount->ResetGunRecoil();
}

void RestorePreviousCamera() {
    // Going from the mounted view to the target view and then here returns to the mounted view. If
    // no driving camera was left yet, the current one stays.
    if (gPreviousCamera) SetCurrentCamera(gPreviousCamera);
}

BasicObject* CameraInsideObject() {
    if (!gCurrentCamera) return nullptr;
    // The casts rely on m_kind matching the view's real class, so a new kind of view that sits
    // inside an object needs its own case here.
    switch (gCurrentCamera->m_kind) {
    case kMountedView:
        return static_cast<MountedView*>(gCurrentCamera)->m_object;
    case kAttachedView:
        return static_cast<AttachedView*>(gCurrentCamera)->m_object;
    case kObjectEyeView:
        return static_cast<ObjectEyeView*>(gCurrentCamera)->GetObject();
    default:
        return nullptr;
    }
}
