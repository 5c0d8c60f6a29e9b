#pragma once

// The shapes of the animation sequences, kept for the mission.
void ClearSequenceCache(); // empties the cache without freeing it (mission start)
void FreeSequenceCache();  // frees every shape (mission end)
