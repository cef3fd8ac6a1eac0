// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/printf_directives.h"

#include <QRegularExpression>

namespace velunio {

QStringList printfDirectives(QStringView text) {
    // An argument number, flags (the space flag left out), a width and a
    // precision, perhaps taken from an argument, a size, a conversion; the
    // conversions are C's and the GNU ones that gettext knows.
    static const QRegularExpression directive(
        QStringLiteral("%(%|(?:[1-9][0-9]*\\$)?[-+#0']*(?:[1-9][0-9]*|\\*(?:[1-9][0-9]*\\$)?)?"
                       "(?:\\.(?:[0-9]*|\\*(?:[1-9][0-9]*\\$)?))?(?:hh|h|ll|l|L|q|j|z|Z|t|I)?"
                       "[diouxXeEfFgGaAcspnmCS])"));
    QStringList found;
    for (QRegularExpressionMatchIterator it = directive.globalMatch(text); it.hasNext();) {
        const QString one = it.next().captured(0);
        if (one != u"%%")
            found.append(one);
    }
    return found;
}

QStringList missingDirectives(QStringView source, QStringView translation,
                              std::optional<QStringView> alsoIn) {
    QStringList kept = printfDirectives(translation);
    QStringList counted = alsoIn ? printfDirectives(*alsoIn) : QStringList();
    QStringList missing;
    for (const QString& one : printfDirectives(source)) {
        if (alsoIn && !counted.removeOne(one))
            continue;
        if (!kept.removeOne(one))
            missing.append(one);
    }
    return missing;
}

} // namespace velunio
