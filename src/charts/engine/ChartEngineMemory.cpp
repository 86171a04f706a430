/*
 * Publishes the sine table and marks it unfilled, whatever the previous table held.
 */
#include "charts/engine/ChartEngineMemory.h"

void SetChartSineTable(double* table) {
    gChartEngineMemory.mSineTable = table;
    gChartEngineMemory.mSineFilled = false;
}
