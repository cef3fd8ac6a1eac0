// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/progress_line.h"

#include <cmath>
#include <cstdio>

namespace velunio {
namespace {

using std::chrono::milliseconds;

// Keeps a run's count, rate and time left on one terminal line that each redraw clears and writes
// anew. The display draws once when it is made, then after a text if kRedrawEvery has passed since
// the last drawing or if that text was the last. drawn_ tells aside() and the destructor whether a
// line stands there to be cleared or ended.
constexpr milliseconds kRedrawEvery{100};

// Back to the start of the line, which is cleared to its end.
constexpr char kClearLine[] = "\r\x1b[K";

[[nodiscard]] QString timeLeft(qint64 seconds) {
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

} // namespace

QString progressLine(int done, int total, milliseconds elapsed) {
    QString line = QStringLiteral("%1/%2 texts").arg(done).arg(total);
    // No rate can be had yet, and a division below would be by zero.
    if (done == 0 || elapsed.count() <= 0)
        return line;
    const double perSecond = done * 1000.0 / double(elapsed.count());
    line += QStringLiteral(", %1 a second").arg(perSecond, 0, 'f', 1);
    // 37 of 1500 texts in 898 ms make 41.2 a second; the 1463 left take 35.5 s, rounded up to 36.
    if (done < total)
        line += QStringLiteral(", about %1 left")
                    .arg(timeLeft(qint64(std::ceil((total - done) / perSecond))));
    return line;
}

ProgressDisplay::ProgressDisplay(int total, bool shown) : total_(total), shown_(shown) {
    // Started first, since draw() reads it.
    started_.start();
    draw();
}

ProgressDisplay::~ProgressDisplay() {
    if (drawn_)
        std::fputc('\n', stderr);
}

void ProgressDisplay::advance() {
    ++done_;
    if (shown_ && (done_ == total_ || lastDrawn_.hasExpired(kRedrawEvery.count())))
        draw();
}

void ProgressDisplay::aside(const std::function<void()>& say) {
    if (drawn_)
        std::fputs(kClearLine, stderr);
    say();
    if (drawn_)
        draw();
}

void ProgressDisplay::draw() {
    if (!shown_)
        return;
    const QString line = progressLine(done_, total_, milliseconds(started_.elapsed()));
    std::fprintf(stderr, "%s%s", kClearLine, line.toLocal8Bit().constData());
    std::fflush(stderr);
    drawn_ = true;
    lastDrawn_.start();
}

} // namespace velunio
