// The drawing engine's public interface in one include: the engine and its entry points,
// surfaces and drawing contexts, fonts and text measurement, symbol sets, images, the line
// walk, text boxes, and the display settings.
#pragma once

#include "graphics/Bitmap.h"
#include "graphics/DisplayHost.h"
#include "graphics/DisplaySettings.h"
#include "graphics/DrawingContext.h"
#include "graphics/DrawingState.h"
#include "graphics/DrawingSurface.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsTypes.h"
#include "graphics/LineWalk.h"
#include "graphics/PackedImage.h"
#include "graphics/SurfaceHandle.h"
#include "graphics/SymbolSet.h"
#include "graphics/TextBox.h"
