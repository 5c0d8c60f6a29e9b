#pragma once
#include <cstdint>

#include "frame/Picture.h"

class Player;

// One row of the debriefing's statistics table: the row bitmap with the side's name and eight of
// its counters written into it, the largest counter of the table in bright green.
class StatPicture : public Picture {
public:
    explicit StatPicture(Player* side);
    int32_t SetImage(const char* name) override;

    Player* m_side;
};

// The colour of a side's counter in the table: bright green when the side alone holds the largest
// value (above 0) of that counter among the sides in play, the plain ink otherwise. `set` 0 is the
// first set of counters, 1 the second.
void PickLeaderColour(int32_t set, int32_t counter, int32_t side, int32_t* red, int32_t* green,
                      int32_t* blue);
