// The campaign map in Halvoren's window against its reviewed picture (CampaignMapOnScreen.h).
#include "CampaignMapOnScreen.h"

namespace {

TEST_F(CampaignMapOnScreen, TheNewCampaignsMapIsItsReviewedPicture) {
    ExpectTheMapsPicture();
}

} // namespace
