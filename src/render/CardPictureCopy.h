#pragma once

// While a mission draws through the card, the front end's pictures over the 3D view are copied by
// the card: the copy is installed as the mission's display opens and taken away as it closes.
void InstallCardPictureCopy();
void RemoveCardPictureCopy();
