#pragma once
#include "world/Projectile.h"

// The mole mine's torpedo (kind 12). Collision searches read which object fired it.
// Stand-in: built with the mole mine.
class MoleTorpedo : public Projectile {
public:
    using Projectile::Projectile;

    BasicObject* m_firer = nullptr;
};
