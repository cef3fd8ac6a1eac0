// SPDX-License-Identifier: GPL-3.0-or-later
// The service settings: the installation's defaults, the environment's
// overrides, the program's folder under a relative CA bundle, and the
// settings' lines of --help. The expected defaults are this build's own, so
// that an installation's -D values pass too.
#include "service/settings.h"
#include "service/settings_table.h"

#include "tests/support/setting_variables.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>
#include <QUrl>

#include <utility>

using namespace velunio;
using namespace velunio::test;

namespace {

// Checks how settings are resolved from built-in defaults, a set of environment variables and the
// program's folder, using environments built in memory so that the process's own variables play no
// part. Each test passes such an environment through resolvedFrom, then reads the result back as
// text with fieldText and compares it with builtInSetting or with the row's value. kFields ties
// the variables to the fields and drives the loops, so a new setting needs a pair there and a
// branch in fieldText. This folder is only joined to relative CA bundle paths.
const QString kProgramFolder = QStringLiteral("/opt/velunio");

// Each variable and the field it fills, written out apart from the table.
const std::pair<const char*, const char*> kFields[] = {
    {"VELUNIO_API_URL", "sApiUrl"},
    {"VELUNIO_API_CLIENT_KEY", "sApiClientKey"},
    {"VELUNIO_RAPIDAPI_URL", "sRapidapiUrl"},
    {"VELUNIO_RAPIDAPI_CLIENT_KEY", "sRapidapiClientKey"},
    {"VELUNIO_CA_BUNDLE", "caBundle"},
    {"VELUNIO_TIMEOUT_SECONDS", "timeoutSeconds"},
    {"VELUNIO_MAX_REPLY_BYTES", "maxReplyBytes"},
    {"VELUNIO_MAX_TEXT_FILE_BYTES", "maxTextFileBytes"},
};

// Turns a field into text so that one comparison serves strings and numbers alike. The time limit
// is the fall-through: a name that matches no branch, a misspelt one included, reads
// timeoutSeconds.
[[nodiscard]] QString fieldText(const ServiceSettings& s, const QString& name) {
    if (name == u"sApiUrl")
        return s.sApiUrl;
    if (name == u"sApiClientKey")
        return s.sApiClientKey;
    if (name == u"sRapidapiUrl")
        return s.sRapidapiUrl;
    if (name == u"sRapidapiClientKey")
        return s.sRapidapiClientKey;
    if (name == u"caBundle")
        return s.caBundle;
    if (name == u"maxReplyBytes")
        return QString::number(s.maxReplyBytes);
    if (name == u"maxTextFileBytes")
        return QString::number(s.maxTextFileBytes);
    return QString::number(s.timeoutSeconds);
}

// QProcessEnvironment::value gives an empty string for a variable that is not there, so the
// resolver sees unset and empty variables alike.
[[nodiscard]] ServiceSettings resolvedFrom(const QProcessEnvironment& environment) {
    return resolveServiceSettings(
        [&environment](const char* name) { return environment.value(QString::fromLatin1(name)); },
        kProgramFolder);
}

} // namespace

class TestServiceSettings : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void builtInSettings();
    void settingsFromEnvironment_data();
    void settingsFromEnvironment();
    void caBundleFromProgramFolder_data();
    void caBundleFromProgramFolder();
    void refusesBadNumber_data();
    void refusesBadNumber();
    void helpListsEverySetting();
};

void TestServiceSettings::builtInSettings() {
    const ServiceSettings settings = builtInServiceSettings();
    // Compares the filled structure with the text that builtInSetting gives for each variable,
    // which catches a default that lands in the wrong field.
    for (const auto& [variable, field] : kFields)
        QCOMPARE(fieldText(settings, QString::fromLatin1(field)), builtInSetting(variable));
    // Only the path is compared, which leaves the host to the installation.
    QCOMPARE(QUrl(settings.sApiUrl).path(), QStringLiteral("/api/translate"));
    QCOMPARE(QUrl(settings.sRapidapiUrl).scheme(), QStringLiteral("https"));
    // The marketplace address must end at its host: even a closing slash would make the path "/"
    // and fail here.
    QCOMPARE(QUrl(settings.sRapidapiUrl).path(), QString());
    // The shipped roots are where the working directory is expected to be.
    QVERIFY(QFile::exists(settings.caBundle));
    // The loop above sees only what kFields lists. This count catches a setting added to the table
    // but not to kFields.
    QCOMPARE(settingsTable().size(), std::size(kFields));
}

void TestServiceSettings::settingsFromEnvironment_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::newRow("direct URL") << "VELUNIO_API_URL"
                                << "https://127.0.0.1:1/api/translate"
                                << "sApiUrl";
    QTest::newRow("direct client key") << "VELUNIO_API_CLIENT_KEY"
                                       << "#OTHER-1"
                                       << "sApiClientKey";
    QTest::newRow("marketplace URL") << "VELUNIO_RAPIDAPI_URL"
                                     << "https://127.0.0.1:2"
                                     << "sRapidapiUrl";
    QTest::newRow("marketplace client key") << "VELUNIO_RAPIDAPI_CLIENT_KEY"
                                            << "#OTHER-2"
                                            << "sRapidapiClientKey";
    QTest::newRow("CA bundle") << "VELUNIO_CA_BUNDLE"
                               << "/etc/velunio/roots.pem"
                               << "caBundle";
    QTest::newRow("time limit") << "VELUNIO_TIMEOUT_SECONDS"
                                << "5"
                                << "timeoutSeconds";
    // The last accepted value; 2147484, one more, is among the refused ones in
    // refusesBadNumber_data.
    QTest::newRow("time limit at its maximum") << "VELUNIO_TIMEOUT_SECONDS"
                                               << "2147483"
                                               << "timeoutSeconds";
    QTest::newRow("reply limit") << "VELUNIO_MAX_REPLY_BYTES"
                                 << "1048576"
                                 << "maxReplyBytes";
    QTest::newRow("reply limit of one byte") << "VELUNIO_MAX_REPLY_BYTES"
                                             << "1"
                                             << "maxReplyBytes";
    // The largest signed 64-bit number. One more is refused in the text file rows of
    // refusesBadNumber_data.
    QTest::newRow("largest reply limit") << "VELUNIO_MAX_REPLY_BYTES"
                                         << "9223372036854775807"
                                         << "maxReplyBytes";
    QTest::newRow("text file limit") << "VELUNIO_MAX_TEXT_FILE_BYTES"
                                     << "4096"
                                     << "maxTextFileBytes";
    // The empty field name matches no entry of kFields, so every field is expected to keep its
    // default.
    QTest::newRow("empty counts as unset") << "VELUNIO_API_CLIENT_KEY"
                                           << ""
                                           << "";
}

// Sets one variable and checks all the fields, so a value that also leaks into a second field
// fails. In the row "time limit", timeoutSeconds must read "5" and the other seven must equal the
// defaults.
void TestServiceSettings::settingsFromEnvironment() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, field);
    QProcessEnvironment environment;
    environment.insert(variable, value);
    // The defaults come through the same resolver, not from builtInServiceSettings, because a
    // relative CA bundle is joined to the program's folder here and would differ from the path as
    // written.
    const ServiceSettings defaults = resolvedFrom(QProcessEnvironment());
    const ServiceSettings read = resolvedFrom(environment);
    QVERIFY(read.problems.empty());
    for (const auto& [name, fieldName] : kFields) {
        const QString setting = QString::fromLatin1(fieldName);
        // The comparison is between texts, so a number in a row must be written as QString::number
        // prints it, without leading zeros or a plus sign.
        QCOMPARE(fieldText(read, setting), setting == field ? value : fieldText(defaults, setting));
    }
}

void TestServiceSettings::caBundleFromProgramFolder_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("relative") << "roots.pem" << kProgramFolder + QStringLiteral("/roots.pem");
    QTest::newRow("in a subfolder")
        << "certs/roots.pem" << kProgramFolder + QStringLiteral("/certs/roots.pem");
    QTest::newRow("absolute") << "/etc/velunio/roots.pem"
                              << "/etc/velunio/roots.pem";
    // QDir::filePath returns an absolute path unchanged, so this row holds whether the
    // installation's default bundle is relative or absolute.
    QTest::newRow("unset: the built-in one")
        << "" << QDir(kProgramFolder).filePath(builtInSetting("VELUNIO_CA_BUNDLE"));
}

void TestServiceSettings::caBundleFromProgramFolder() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("VELUNIO_CA_BUNDLE"), value);
    QCOMPARE(resolvedFrom(environment).caBundle, expected);
    // The built-in settings keep the path as written.
    QCOMPARE(builtInServiceSettings().caBundle, builtInSetting("VELUNIO_CA_BUNDLE"));
}

void TestServiceSettings::refusesBadNumber_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("limits");
    // These two texts go word for word into the message that refusesBadNumber expects, so a change
    // of wording in the program has to be made here too.
    const QString seconds = QStringLiteral("seconds from 1 to 2147483");
    const QString bytes = QStringLiteral("bytes above zero");
    // The last value is one past the maximum, which pins the upper edge; 0 pins the lower one.
    for (const char* bad : {"0", "-3", "ten", "1.5", "99999999", "2147484"})
        QTest::addRow("time limit %s", bad)
            << "VELUNIO_TIMEOUT_SECONDS" << bad << "timeoutSeconds" << seconds;
    // Twenty nines do not fit in 64 bits, so this row checks that an overflowing number is refused
    // and does not wrap round.
    for (const char* bad : {"0", "-3", "ten", "1.5", "99999999999999999999"})
        QTest::addRow("reply limit %s", bad)
            << "VELUNIO_MAX_REPLY_BYTES" << bad << "maxReplyBytes" << bytes;
    for (const char* bad : {"0", "ten", "9223372036854775808"})
        QTest::addRow("text file limit %s", bad)
            << "VELUNIO_MAX_TEXT_FILE_BYTES" << bad << "maxTextFileBytes" << bytes;
}

// A bad value must leave the built-in one in place, not the nearest allowed one: 99999999 seconds
// does not become 2147483. It must also be reported once.
void TestServiceSettings::refusesBadNumber() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, field);
    QFETCH(QString, limits);
    QProcessEnvironment environment;
    environment.insert(variable, value);
    const ServiceSettings settings = resolvedFrom(environment);
    // The temporary byte array lives until the end of this statement, long enough for the pointer
    // to be read during the call.
    const QString kept = builtInSetting(variable.toLatin1().constData());
    QCOMPARE(fieldText(settings, field), kept);
    // QCOMPARE leaves the test when it fails, so front() below is not reached with an empty list.
    QCOMPARE(settings.problems.size(), size_t(1));
    // The three texts are filled in by one call to arg, which does not look for place markers
    // inside the texts it has just inserted. The message names the variable but not the refused
    // value.
    QCOMPARE(
        settings.problems.front().message,
        QStringLiteral("%1 is not a whole number of %2; keeping %3").arg(variable, limits, kept));
}

void TestServiceSettings::helpListsEverySetting() {
    const QStringList lines = QString::fromStdString(settingsHelp()).split(u'\n');
    for (const auto& [variable, field] : kFields) {
        const QString entry = QString::fromLatin1(variable) + u'=' + builtInSetting(variable);
        // Counts whole lines equal to two spaces, the name, an equals sign and the default, so a
        // missing entry, a repeated one or trailing text fails.
        QCOMPARE(lines.count(QStringLiteral("  ") + entry), 1);
    }
    // The heading and the help texts are the program's own: they fit a
    // terminal's 80 columns, whatever an installation's defaults.
    for (const QString& line : lines)
        if (!line.contains(u'='))
            QVERIFY2(line.size() <= 80, qPrintable(line));
}

// No application object is created. The tests can do without one because the folder and the
// environment are handed to the resolver as arguments.
QTEST_APPLESS_MAIN(TestServiceSettings)
#include "tst_service_settings.moc"
