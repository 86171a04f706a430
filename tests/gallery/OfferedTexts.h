// The texts a control offers besides the one it shows, for the gallery's text-fit check: every
// choice of a drop-down (in its value box and in its open list), of an arrow selector and at
// both ends of a spin's range, and every row of a list box, a column list and a tree list (with
// every branch open). Each is painted in turn by the control's own Paint, with the control's
// own fonts and room, on a surface of the screen's size apart from the screen, and checked as
// the fit check checks the screen's texts; the control is left as it was found. The controls
// are recognised by their class, so every such control of every window is covered without
// being named.
#pragma once

#include <vector>

#include "TextFitCheck.h"

class tControl;
class tWindow;

// The findings among the texts the control in the window's slot offers, each once. The caller
// holds the window's mutex and runs in a task of the unit (or where the drawing engine works,
// in a test); the screen and its observer are not touched.
std::vector<tTextFinding> OfferedTextFindings(const tWindow& window, int16_t slot,
                                              tControl& control);
// The same for every control of the window.
std::vector<tTextFinding> OfferedTextFindings(const tWindow& window);
