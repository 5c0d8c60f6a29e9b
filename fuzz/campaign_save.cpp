// The campaign file reader over arbitrary bytes: it refuses a file or takes it whole, and a campaign
// it took writes a file that reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frontend/Campaign.h"
#include "frontend/CampaignFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreeCampaign();
    if (!DecodeCampaign(data, size)) {
        if (gCampaign) std::abort();
        return 0;
    }
    if (!gCampaign || gCampaign->systems.empty()) std::abort();
    const std::vector<uint8_t> bytes = EncodeCampaign();
    if (DecodeCampaign(bytes.data(), bytes.size()) != 1 || EncodeCampaign() != bytes) std::abort();
    FreeCampaign();
    return 0;
}
