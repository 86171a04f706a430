/*
 * Builds the QApplication once, with static arguments because Qt refers to argc and argv
 * throughout its life.
 */
#include "QtTestApp.h"

#include <cstdlib>

QApplication* QtTestApp() {
    static QApplication* app = [] {
        // The 0 keeps a platform already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "host_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return app;
}
