/*
 * Creates the down timer page for the window factory.
 */
#include "pages/tools/DownTimerPage.h"

tRefPtr<tWindow> tDownTimerPage::Make(const tWindowArgs& args) {
    return MakeRef<tDownTimerPage>(args);
}
