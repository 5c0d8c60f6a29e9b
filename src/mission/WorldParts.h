#pragma once

// Fills in what the world's core asks of the folders above it: the object bank's makers of every
// kind (objects, units, tank), the objects' share of the world's events, and what the buildings and
// gates ask of the units. The game's start-up runs it, and so does everything else that makes world
// objects (the tests' main, the tools, the benchmarks and the fuzz targets); running it again changes
// nothing.
void InstallWorldParts();
