// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/document_names.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace velunio {
namespace {

// A French tag as a part of a file name: the language, in two letters or
// three, a region, a variant.
[[nodiscard]] bool isFrenchTag(QStringView part) {
    static const QRegularExpression tag(
        QStringLiteral("^(fr|fra|fre)([_-][A-Za-z0-9]+)?(@[A-Za-z]+)?$"));
    return tag.match(part).hasMatch();
}

// The base name's dot-separated parts, the extension not among them.
[[nodiscard]] QStringList nameParts(const QString& fileName) {
    return QFileInfo(fileName).completeBaseName().split(u'.');
}

// A version as the last word of a Project-Id-Version: a number, or the name
// of a branch built from.
[[nodiscard]] bool isVersionWord(const QString& word) {
    return (!word.isEmpty() && word.front().isDigit()) || word == u"HEAD" || word == u"master" ||
           word == u"trunk";
}

// What translators put in Project-Id-Version when they mistake it for the
// language: two letters, perhaps a region and a variant, or three letters
// with a region ("fr", "fr_FR", "fra-FR"). A three-letter word alone is
// more often a program (sed, tar, gdb).
[[nodiscard]] bool isLanguageCode(const QString& name) {
    static const QRegularExpression code(
        QStringLiteral("^([a-z]{2}([_-][A-Za-z]{2})?|[a-z]{3}[_-][A-Za-z]{2})(@[A-Za-z]+)?$"));
    return code.match(name).hasMatch();
}

} // namespace

bool isTemplateName(const QString& fileName) {
    return QFileInfo(fileName).suffix().compare(u"pot", Qt::CaseInsensitive) == 0;
}

bool isFrenchLanguage(QStringView code) {
    static const QRegularExpression french(QStringLiteral("^fr([_@.-].*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return french.match(code.trimmed().toString()).hasMatch();
}

bool namesFrench(const QString& fileName) {
    const QStringList parts = nameParts(fileName);
    return std::any_of(parts.begin(), parts.end(), [](const QString& p) { return isFrenchTag(p); });
}

QString corsicanFileName(const QString& fileName) {
    const QFileInfo name(fileName);
    if (isTemplateName(fileName))
        return QStringLiteral("co.po");
    QStringList parts = nameParts(fileName);
    for (QString& part : parts) {
        if (isFrenchTag(part))
            part = QStringLiteral("co");
    }
    const QString suffix = name.suffix();
    return parts.join(u'.') + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

QString packageName(const QString& projectIdVersion) {
    QStringList words = projectIdVersion.simplified().split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty() && isVersionWord(words.last()))
        words.removeLast();
    QString name = words.join(u' ');
    static const QRegularExpression dashedVersion(QStringLiteral("-[0-9].*$"));
    name.remove(dashedVersion);
    name = name.trimmed();
    if (name == u"PACKAGE" || name == u"PACKAGE VERSION" || isLanguageCode(name))
        return {};
    return name;
}

} // namespace velunio
