// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark programs share: the program's own window on screen,
// "shown" as a user would see it, peak memory read from the kernel, files.
#pragma once

#include "app/window/startup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace velunio::bench {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "benchmark failed: %s\n", what);
    std::exit(1);
}

// The window as the program builds it at start, shown and exposed.
inline void showWindow(App& app) {
    if (!startUp(app))
        fail("the window could not be built");
    app.w.window->show();
    while (!app.w.window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// Lays out and repaints what the last change made dirty, as the event loop
// does once a handler returns, and hands the picture to the X server: the
// moment the user sees it.
inline void showNow() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Counts the paint events that a widget receives: proof that a change was
// shown, not only made.
class PaintCounter final : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    [[nodiscard]] int take() { return std::exchange(count_, 0); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count_;
        return QObject::eventFilter(watched, event);
    }

  private:
    int count_ = 0;
};

// A field of /proc/self/status in KiB, such as VmRSS or VmHWM.
[[nodiscard]] inline long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    }
    fail("no memory figure in /proc/self/status");
}

// Starts the peak (VmHWM) again from the present resident size.
inline void resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    if (!clear)
        fail("cannot reset the peak memory through /proc/self/clear_refs");
}

// Milliseconds per MiB to write memory that the process has never touched
// (which the kernel, and a hypervisor below it, must first provide), and to
// write the same memory again. Where the first costs far more, every new
// buffer the size of a text pays it.
struct MemoryCost {
    double freshMsPerMib = 0;
    double rewriteMsPerMib = 0;
};

[[nodiscard]] inline MemoryCost memoryCost() {
    constexpr size_t kMib = 64;
    constexpr size_t kSize = kMib << 20;
    void* block = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        fail("cannot map memory");
    QElapsedTimer timer;
    timer.start();
    std::memset(block, 1, kSize);
    const qint64 freshNs = timer.nsecsElapsed();
    timer.start();
    std::memset(block, 2, kSize);
    const qint64 rewriteNs = timer.nsecsElapsed();
    if (static_cast<volatile unsigned char*>(block)[kSize / 2] != 2)
        fail("memory was not written");
    munmap(block, kSize);
    return {static_cast<double>(freshNs) / 1e6 / kMib, static_cast<double>(rewriteNs) / 1e6 / kMib};
}

[[nodiscard]] inline double mib(long kib) {
    return static_cast<double>(kib) / 1024.0;
}

[[nodiscard]] inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(qPrintable(QStringLiteral("cannot read ") + path));
    return file.readAll();
}

[[nodiscard]] inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of one figure over several timings.
template <typename Timing>
[[nodiscard]] double medianOf(const std::vector<Timing>& timings, double Timing::*field) {
    std::vector<double> values;
    for (const Timing& timing : timings)
        values.push_back(timing.*field);
    return median(values);
}

} // namespace velunio::bench
