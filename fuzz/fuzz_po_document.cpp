// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogues of any bytes, read through gettext's library in each of the
// ways the French is found, against an earlier output of any bytes (what
// follows a line "====" in the input), and written back with a translation
// for every text: nothing may crash, leak or read out of bounds on the way.
#include "documents/po_document.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace velunio;

namespace {

[[nodiscard]] bool writeWhole(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), bytes.size()) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    if (size < 1 || !folder.isValid())
        return 0;
    const PoSource source = PoSource(data[0] % 3);
    const QByteArrayView input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype split = input.indexOf("\n====\n");
    const QString path = folder.filePath(QStringLiteral("fr.po"));
    const QString earlier = folder.filePath(QStringLiteral("co.po"));
    QFile::remove(earlier);
    if (!writeWhole(path, split < 0 ? input : input.first(split)) ||
        (split >= 0 && !writeWhole(earlier, input.sliced(split + 6))))
        return 0;
    Result<PoDocument> document =
        PoDocument::read(path, {.source = source, .markFuzzy = true}, earlier);
    if (!document)
        return 0;
    Translations translations;
    for (const QString& text : document->texts())
        translations.insert(text, text.toUpper());
    std::vector<Failure> problems;
    (void)document->write(translations, problems);
    return 0;
}
