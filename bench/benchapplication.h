#pragma once

#include "gui/main/webpane.h"

#include <QApplication>

// The benchmarks' application: windows offscreen unless a platform is
// chosen, and no web pages' engine (no benchmark shows a page).
class BenchApplication : public QApplication {
public:
    BenchApplication(int &argc, char **argv) : QApplication((chooseOffscreen(), argc), argv)
    {
        WebPane::setEngineEnabled(false);
    }

private:
    static void chooseOffscreen()
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};
