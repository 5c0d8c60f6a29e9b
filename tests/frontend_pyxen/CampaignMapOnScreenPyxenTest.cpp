// The campaign map in the earlier build's window against its reviewed picture
// (frontend/CampaignMapOnScreen.h): its planets textured, its mission panel's text box beside the
// credits' caption.
#include "frontend/CampaignMapOnScreen.h"

namespace {

TEST_F(CampaignMapOnScreen, PyxenNewCampaignsMapIsItsReviewedPicture) {
    programName = "Pyxen";
    ExpectTheMapsPicture();
}

} // namespace
