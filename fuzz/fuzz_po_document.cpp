// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogues of any bytes, read through gettext's library in each of the
// ways the French is found, and written back with a translation for every
// text: nothing may crash, leak or read out of bounds on the way.
#include "documents/po_document.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace velunio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    if (size < 1 || !folder.isValid())
        return 0;
    const PoSource source = PoSource(data[0] % 3);
    const QString path = folder.filePath(QStringLiteral("fr.po"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1)) != qint64(size - 1))
        return 0;
    file.close();
    Result<PoDocument> document =
        PoDocument::read(path, {.source = source, .markFuzzy = true}, std::nullopt);
    if (!document)
        return 0;
    Translations translations;
    for (const QString& text : document->texts())
        translations.insert(text, text.toUpper());
    std::vector<Failure> problems;
    (void)document->write(translations, problems);
    return 0;
}
