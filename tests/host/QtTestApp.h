// The one QApplication of the host suite, made on first use on Qt's offscreen platform.
#pragma once

#include <QApplication>

QApplication* QtTestApp();
