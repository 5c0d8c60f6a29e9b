#pragma once
#include "tank/CameraView.h"

class BasicObject;
class Mover;
class MountedView;
class ObjectView;
class FreeView;
class AttachedView;
class TargetView;
class ObjectEyeView;
class ChaseView;

// A mission's cameras, one of each kind, made at mission start and freed at its end.
extern MountedView* gMountedView;
extern ObjectView* gObjectView;
extern FreeView* gFreeView;
extern AttachedView* gAttachedView;
extern TargetView* gTargetView;
extern ObjectEyeView* gObjectEyeView;
extern ChaseView* gChaseView;

// Null outside a mission. The previous camera is always a driving camera (gun or behind-turret) or null.
// The drawing and the sounds see the current camera as gCurrentView (render/ViewPose.h), which every
// change of camera here changes with it.
extern CameraView* gCurrentCamera;
extern CameraView* gPreviousCamera;

// Makes the set around the local Wraith and opens on the gun camera with no previous camera.
void CreateCameras(Mover* wraith);
void FreeCameras();
// The view changes at the next frame, when the new camera is applied.
void SetCurrentCamera(CameraView* camera);
// Does nothing without a previous camera.
void RestorePreviousCamera();
// The object the current camera sits in, which the frame does not draw; null when none.
BasicObject* CameraInsideObject();
