// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: scales a PNG icon to a square of the given side, smoothly,
// for the twice-as-large icons of high-resolution screens where an icon set
// has no picture of that size.
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: scale_icon SOURCE.png SIDE TARGET.png\n");
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    const int side = std::atoi(argv[2]);
    if (source.isNull() || side <= 0) {
        std::fprintf(stderr, "scale_icon: cannot read %s or bad side %s\n", argv[1], argv[2]);
        return 1;
    }
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "scale_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
