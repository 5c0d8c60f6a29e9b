#pragma once
#include <cstdint>

#include "world/ObjectBank.h"

class BasicObject;
class ModelArt;
struct BuildingModelSet;

// The prototype of a building kind with a class of its own, made on its loaded model set (whose
// arrays stay with the bank), or null for a kind that stands as a plain object.
BasicObject* MakeStructurePrototype(uint8_t kind, const BuildingModelSet& set, ModelArt* model);
ObjectBank::CopyConstructor StructureCopier(uint8_t kind);
