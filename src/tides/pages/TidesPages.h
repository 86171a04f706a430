// The pages of the tide subsystem that other windows open: the Sun/Moon page by its window key
// and the tide page as the child page of a tide station.
#pragma once

// Also lists the pages' layout tables.
void RegisterTidesPages();
