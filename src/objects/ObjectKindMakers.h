#pragma once

// Files the object bank's makers of the kinds the objects define: the effects, shots, missiles,
// mines, bombs, buildings, props and gates.
void InstallObjectMakers();
