#include "graphics/Graphics.h"

// Palette icons keep their logical-colour source and are rendered again whenever the display
// mode changes. The symbol-set code renders them; until symbol sets hold palette icons there
// is nothing to render.
void tGraphics::RenderPaletteIcons() {}
