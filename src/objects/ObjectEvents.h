#pragma once

// Installs the objects' share of the world's events (world/WorldEvents.h): the explosions, debris,
// smoke, sprays and wreck pieces objects leave, the damage of a hit by the hitter's kind, the kinds
// that pass through each other, and the citadel a hard point stands in.
void InstallObjectEvents();
