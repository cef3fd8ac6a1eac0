// SPDX-License-Identifier: GPL-3.0-or-later
// The earlier entry that lends its translation to a changed msgid, checked
// against gettext's own msgmerge on each row.
#include "documents/msgid_match.h"

#include "tests/support/files.h"
#include "tests/support/po_files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velunio;
using namespace velunio::test;

namespace {

// An entry's key as gettext joins it: its context, if any, and its msgid
// after an EOT.
[[nodiscard]] MsgidCandidate entryOf(const QByteArray& key) {
    // The first EOT splits the key: "menu\x04Ouvrir" gives the context "menu" and the msgid
    // "Ouvrir". The optional stays engaged when the EOT comes first, so an empty context differs
    // from none, which "empty context removed" relies on.
    const qsizetype end = key.indexOf('\x04');
    if (end < 0)
        return {std::nullopt, key};
    return {key.left(end), key.mid(end + 1)};
}

// Backslashes are doubled first. Done last, the step would also double those just put before the
// quotes and the line feeds.
[[nodiscard]] QByteArray quoted(QByteArray text) {
    text.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return '"' + text + '"';
}

// A msgctxt line is written for an empty context too, as PO tells `msgctxt ""` from no context.
// The blank line at the end lets entries be joined by plain concatenation.
[[nodiscard]] QByteArray poEntry(const MsgidCandidate& entry, const QByteArray& translation) {
    QByteArray bytes;
    if (entry.context)
        bytes += "msgctxt " + quoted(*entry.context) + '\n';
    return bytes + "msgid " + quoted(entry.msgid) + "\nmsgstr " + quoted(translation) + "\n\n";
}

const QByteArray kParagraph =
    "Chaque entrée du catalogue est envoyée au service, sauf celles dont la traduction relue "
    "se trouve déjà dans le catalogue de la fois précédente. Une entrée dont le texte a un peu "
    "changé reprend la traduction la plus proche, marquée comme approximative, pour qu'une "
    "personne la relise avant de la publier. ";
const QByteArray kOtherParagraph =
    "Les sous-titres gardent leurs numéros et leurs temps : seules leurs lignes de texte sont "
    "traduites, puis remises à leur place dans un fichier écrit à côté de l'original, qui "
    "n'est jamais remplacé. Une ligne vide sépare toujours deux sous-titres du fichier. ";

} // namespace

// Each row of lender_data() is judged twice in lender(), by msgmerge run on real files and by
// closestEarlierEntry(), and both must give the row's answer. A changed expectation therefore has
// to hold for gettext as well.
class TestMsgidMatch : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // An entry of `entry`'s key, missing from an earlier catalogue of the
    // `earlier` keys, each translated: the one whose translation it gets,
    // fuzzy, or -1 for none.
    void lender_data() {
        QTest::addColumn<QByteArrayList>("earlier");
        QTest::addColumn<QByteArray>("entry");
        // An index into `earlier`, counted from 0.
        QTest::addColumn<int>("lender");

        // Exactly 0.6 alike to "Imprimer le code".
        const QByteArray atThreshold = "Fermer le menu";
        const QByteArray longText = kParagraph.repeated(10);
        QTest::newRow("typo fixed") << QByteArrayList{"Enregistrer le fichier courrant"}
                                    << QByteArray("Enregistrer le fichier courant") << 0;
        QTest::newRow("word added")
            << QByteArrayList{"Ouvrir un fichier"} << QByteArray("Ouvrir un nouveau fichier") << 0;
        QTest::newRow("punctuation changed")
            << QByteArrayList{"Quitter maintenant."} << QByteArray("Quitter maintenant !") << 0;
        QTest::newRow("sentence rewritten")
            << QByteArrayList{"Le fichier n'a pas pu être enregistré."}
            << QByteArray("Vos modifications sont gardées jusqu'à la fermeture.") << -1;
        // Two of three letters are shared, 2 * 2 / 6 = 0.67, which is above 0.6. "OK" and "Ok"
        // share one of two, 2 * 1 / 4 = 0.5, which is below.
        QTest::newRow("short, a letter changed") << QByteArrayList{"Non"} << QByteArray("Nom") << 0;
        QTest::newRow("short, too different") << QByteArrayList{"OK"} << QByteArray("Ok") << -1;
        // "Oui" is too short to hold a 4-gram, yet it finds its lender: a msgid this short has to
        // be compared without them.
        QTest::newRow("short, shortened") << QByteArrayList{"Oui !"} << QByteArray("Oui") << 0;
        // Alikeness is not enough here: 2 * 3 / 7 = 0.86, but a msgid of 4 characters is looked up
        // by its 4-grams, and "Oui" has none to share.
        QTest::newRow("short, lengthened to 4 characters, no 4-gram shared")
            << QByteArrayList{"Oui"} << QByteArray("Oui!") << -1;
        QTest::newRow("letter doubled, no 4-gram shared")
            << QByteArrayList{"Voir"} << QByteArray("Voiir") << -1;
        // The two share "rmer le " and a later "e", 9 characters of 14 and 16: 2 * 9 / 30 = 0.6.
        // The rows that follow show that exactly 0.6 lends only when the earlier entry has no
        // context or the same one.
        QTest::newRow("at the threshold")
            << QByteArrayList{atThreshold} << QByteArray("Imprimer le code") << 0;
        QTest::newRow("at the threshold, same context")
            << QByteArrayList{"menu\x04" + atThreshold} << QByteArray("menu\x04Imprimer le code")
            << 0;
        QTest::newRow("at the threshold, context changed")
            << QByteArrayList{"menu\x04" + atThreshold} << QByteArray("barre\x04Imprimer le code")
            << -1;
        QTest::newRow("at the threshold, context added")
            << QByteArrayList{atThreshold} << QByteArray("barre\x04Imprimer le code") << 0;
        QTest::newRow("at the threshold, context removed")
            << QByteArrayList{"menu\x04" + atThreshold} << QByteArray("Imprimer le code") << -1;
        QTest::newRow("at the threshold, empty context removed")
            << QByteArrayList{"\x04" + atThreshold} << QByteArray("Imprimer le code") << -1;
        // Another context is no bar once the msgids are well above the threshold; it only costs
        // the small advantage that decides at exactly 0.6.
        QTest::newRow("same msgid, context changed")
            << QByteArrayList{"menu\x04Ouvrir"} << QByteArray("barre\x04Ouvrir") << 0;
        QTest::newRow("accents dropped")
            << QByteArrayList{"Préférences générales"} << QByteArray("Preferences generales") << 0;
        // Alike by their bytes, which share the accents' first, not by their
        // characters.
        QTest::newRow("short, accented letter changed")
            << QByteArrayList{"Dé"} << QByteArray("Dû") << 0;
        // 4 characters, though 6 bytes.
        QTest::newRow("accented, lengthened to 4 characters")
            << QByteArrayList{"Été"} << QByteArray("Été!") << -1;
        // Against the first, 2 * 20 / 44 = 0.91; against the second, 2 * 22 / 46 = 0.96.
        QTest::newRow("the closer of two")
            << QByteArrayList{"Supprimer le fichier", "Supprimer les fichiers"}
            << QByteArray("Supprimer les fichiers ?") << 1;
        QTest::newRow("equally close, the earlier")
            << QByteArrayList{"Ouvrir le fichier 1", "Ouvrir le fichier 2"}
            << QByteArray("Ouvrir le fichier 3") << 0;
        // Both share 11 of 15 characters with the entry. "Fermer l" holds 5 shared 4-grams and "er
        // le texte" holds 8, so the second wins although it comes later.
        QTest::newRow("equally close, the one sharing more 4-grams")
            << QByteArrayList{"Fermer la liste", "Copier le texte"} << QByteArray("Fermer le texte")
            << 1;
        QTest::newRow("equally close, the one of the same context")
            << QByteArrayList{"menu\x04Ouvrir le fichier 1", "barre\x04Ouvrir le fichier 2"}
            << QByteArray("barre\x04Ouvrir le fichier 3") << 1;
        // Both come to 0.67, as 2 * 3 / 9 and 2 * 2 / 6. Without 4-grams to count, the shorter
        // candidate wins over the earlier one.
        QTest::newRow("equally close and short, the shortest")
            << QByteArrayList{"Oui...", "Ouf"} << QByteArray("Oui") << 1;
        QTest::newRow("long, a word changed")
            << QByteArrayList{kOtherParagraph.repeated(10), longText}
            << QByteArray(kParagraph.repeated(5) + QByteArray(kParagraph).replace("relue", "lue") +
                          kParagraph.repeated(4))
            << 1;
        // Four paragraphs of ten can reach no more than 2 * 4 / 14 = 0.57. Five reach 2 * 5 / 15 =
        // 0.67, hence the opposite answer in the next row.
        QTest::newRow("long, most of it cut")
            << QByteArrayList{longText} << kParagraph.repeated(4) << -1;
        QTest::newRow("long, half of it cut")
            << QByteArrayList{longText} << kParagraph.repeated(5) << 0;
        QTest::newRow("long, rewritten")
            << QByteArrayList{longText} << kOtherParagraph.repeated(10) << -1;
    }

    void lender() {
        QFETCH(QByteArrayList, earlier);
        QFETCH(QByteArray, entry);
        QFETCH(int, lender);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        std::vector<MsgidCandidate> candidates;
        QByteArray definitions = kCorsicanHeader;
        for (const QByteArray& key : earlier) {
            candidates.push_back(entryOf(key));
            // The entry is already in `candidates`, so the first translation is "T1". The
            // candidates keep the order of def.po, which makes the two answers comparable as
            // indexes.
            definitions += poEntry(candidates.back(), "T" + QByteArray::number(candidates.size()));
        }
        QVERIFY(writeFile(folder.filePath(QStringLiteral("def.po")), definitions));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("ref.pot")),
                          kFrenchHeader + poEntry(entryOf(entry), {})));

        QProcess msgmerge;
        // The file names given to msgmerge are relative to this folder.
        msgmerge.setWorkingDirectory(folder.path());
        msgmerge.start(QStringLiteral("msgmerge"),
                       {QStringLiteral("--previous"), QStringLiteral("-q"),
                        QStringLiteral("def.po"), QStringLiteral("ref.pot"), QStringLiteral("-o"),
                        QStringLiteral("out.po")});
        // This fails as well when msgmerge is not installed, since a process that did not start
        // cannot finish.
        QVERIFY(msgmerge.waitForFinished(120'000));
        QVERIFY2(msgmerge.exitStatus() == QProcess::NormalExit && msgmerge.exitCode() == 0,
                 msgmerge.readAllStandardError().constData());
        // Translations are numbered from 1; those left unused are obsolete.
        const QByteArray merged = fileBytes(folder.filePath(QStringLiteral("out.po")));
        int lent = -1;
        // `msgstr "T` is 9 bytes long: from `msgstr "T2"`, mid(9) leaves `2"`, chopped(1) leaves
        // `2`, and the index is 1. Obsolete lines start with "#~" and do not match.
        for (const QByteArray& line : merged.split('\n'))
            if (line.startsWith("msgstr \"T"))
                lent = line.mid(9).chopped(1).toInt() - 1;
        QCOMPARE(lent, lender);
        // A lent translation must come out fuzzy, and an entry without a lender must not.
        QCOMPARE(merged.contains("\n#, fuzzy\n"), lender >= 0);

        const MsgidCandidate looked = entryOf(entry);
        const std::optional<size_t> found =
            closestEarlierEntry(looked.context, looked.msgid, candidates);
        QCOMPARE(found ? int(*found) : -1, lender);
    }

    // An msgid past the limit of length is compared with none, however alike:
    // comparing such ones could take minutes.
    void overlongMsgid() {
        const QByteArray overlong = kParagraph.repeated(300);
        // The only candidate differs by one final period, so the limit of length alone can explain
        // that nothing is found.
        QVERIFY(!closestEarlierEntry(std::nullopt, overlong + '.', {{std::nullopt, overlong}}));
    }
};

// No display is needed, only the application object without a GUI. The .moc file is included
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestMsgidMatch)
#include "tst_msgid_match.moc"
