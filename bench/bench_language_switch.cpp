// SPDX-License-Identifier: GPL-3.0-or-later
// Time to put the shown window into another interface language: the call
// itself, and the call with the repaint that follows it, over many rounds
// through all six languages.
#include "app/window/localisation.h"
#include "bench_support.h"
#include "lang/codes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velunio::bench;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    velunio::App app;
    showWindow(app);

    constexpr int kRounds = 50;
    std::vector<double> callMs;
    std::vector<double> shownMs;
    QElapsedTimer timer;
    for (int round = 0; round < kRounds; ++round) {
        for (int language = 0; language < velunio::kInterfaceLanguageCount; ++language) {
            timer.start();
            velunio::InitializeInterface(app, language);
            callMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            app.w.window->repaint();
            QCoreApplication::processEvents();
            shownMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("language switch over %zu switches: median %.2f ms for the call, %.2f ms with "
                "the repaint; slowest %.2f ms with the repaint\n",
                callMs.size(), median(callMs), median(shownMs),
                *std::max_element(shownMs.begin(), shownMs.end()));
    return 0;
}
