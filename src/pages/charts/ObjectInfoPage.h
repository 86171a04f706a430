// "Object Information": the chart objects found at a picked point of a vector chart and the
// properties of the chosen one. Opened for a chart object item by the map's item dispatch and
// the Selected Item action, as a child of the calling page.
#pragma once

#include <span>

#include "pages/charts/ChartInfoListPage.h"

class tObjectInfoPage : public tChartInfoListPage {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2063};

    tObjectInfoPage(const tRefPtr<tWindow>& parent, const tCountedHandle& item);
    static void Open(const tRefPtr<tWindow>& parent, const tCountedHandle& item);
    static std::span<const tWindowLayoutRecord> LayoutTable();

protected:
    void Load() override;
    void ShowEmptyList() override;
    void ShowDetails() override;
};
