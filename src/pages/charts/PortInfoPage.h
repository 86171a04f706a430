// "Port Information": the service categories of a harbour on a vector chart and the services of
// the chosen one. Opened for a port item by the map's item dispatch and the Selected Item
// action, as a child of the calling page.
#pragma once

#include <span>

#include "pages/charts/ChartInfoListPage.h"

class tPortInfoPage : public tChartInfoListPage {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2047};

    tPortInfoPage(const tRefPtr<tWindow>& parent, const tCountedHandle& item);
    static void Open(const tRefPtr<tWindow>& parent, const tCountedHandle& item);
    static std::span<const tWindowLayoutRecord> LayoutTable();

protected:
    void Load() override;
    void ShowEmptyList() override;
    void ShowDetails() override;
};
