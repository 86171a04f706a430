/*
 * Runs the map database's drawing loop as the task's body.
 */
#include "map/server/DatabaseDrawingTask.h"

#include "map/catalogue/MapDatabase.h"

void DatabaseDrawingTask(int32_t /*argument*/) { MapDatabase().DrawingLoop(); }
