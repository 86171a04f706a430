// The DatabaseDrawing task (priority 30): draws the queued map layer jobs one at a time and
// answers each with 17/11.
#pragma once

#include <cstdint>

void DatabaseDrawingTask(int32_t argument);
