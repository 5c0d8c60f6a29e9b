#pragma once

// Deletes every pooled order record.
void FreeOrderPool();
