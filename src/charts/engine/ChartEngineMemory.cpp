#include "charts/engine/ChartEngineMemory.h"

namespace {

tChartEngineMemory gMemory;

}  // namespace

tChartEngineMemory& ChartEngineMemory() { return gMemory; }

void SetChartSineTable(double* table) {
    gMemory.mSineTable = table;
    gMemory.mSineFilled = false;
}
