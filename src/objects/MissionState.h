#pragma once
// What the objects keep for one mission outside the objects themselves: the upgrades waiting to be
// destroyed, the particle sprays' own index into the shared random table and this machine's own
// generator. Put back before each mission, so a second mission in one run plays and looks as the first.
void ResetObjectsMissionState();
