/*
 * Creates the count-up timer window, whose behaviour comes from tTimerPage.
 */
#include "pages/tools/UpTimerPage.h"

tRefPtr<tWindow> tUpTimerPage::Make(const tWindowArgs& args) { return MakeRef<tUpTimerPage>(args); }
