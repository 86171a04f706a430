#include <gtest/gtest.h>

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/GraphicsFixture.h"
#include "kernel/tasks/CpuTime.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/GroupManagerSystemServices.h"

namespace {

class GroupManagerOverlayTest : public tGraphicsTest {};

// With CPU accounting on and no time charged, only the total "0" is drawn, at the top left.
TEST_F(GroupManagerOverlayTest, IdleCpuLoadShowsOnlyTheTotal) {
    tGroupManager manager;
    tGroupManagerSystemServices services(manager);
    {
        tSurfaceHandle handle = Make({kLcdWidth, kLcdHeight});
        tDrawingSurface* surface = handle.Get();
        surface->FillStored(0, 0, kLcdHeight - 1, kLcdWidth - 1, 15);
        services.Context().AttachSurface(handle);
        SetCpuAccounting(true);
        services.DrawOverlays();
        SetCpuAccounting(false);
        int changedFar = 0, changedNear = 0;
        for (int y = 0; y < kLcdHeight; ++y) {
            for (int x = 0; x < kLcdWidth; ++x) {
                if (Get(surface, x, y) == 15) continue;
                (x < 20 && y < 20 ? changedNear : changedFar)++;
            }
        }
        EXPECT_GT(changedNear, 0);
        EXPECT_EQ(changedFar, 0);
    }
    services.Context() = tDrawingContext();
}

}  // namespace
