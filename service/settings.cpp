// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/settings.h"

#include "service/settings_table.h"

#include <QDir>

namespace velunio {
namespace {

// Fills a ServiceSettings from the settings table, first with the built-in defaults and then with
// the variables that are set. Both passes visit the member pointer in each row, so the type of the
// field picks the code that writes it, and no setting is named here. A number that is refused
// leaves the default in place and adds a Failure to problems.
template <typename... Cases> struct Overloaded : Cases... { using Cases::operator()...; };
// Clang before 17 deduces no aggregate's arguments by itself.
template <typename... Cases> Overloaded(Cases...) -> Overloaded<Cases...>;

[[nodiscard]] QLatin1StringView unitOf(const Setting& setting) {
    return setting.type == SettingType::Seconds ? QLatin1StringView("seconds")
                                                : QLatin1StringView("bytes");
}

[[nodiscard]] Failure badNumber(const Setting& setting, qint64 kept) {
    const QString limits = setting.maximum == kNoMaximum
                               ? QStringLiteral("above zero")
                               : QStringLiteral("from 1 to %1").arg(setting.maximum);
    // The first arg() fills %1 to %3 in one go, which leaves %4 as the lowest marker for the
    // number kept.
    return Failure{QStringLiteral("%1 is not a whole number of %2 %3; keeping %4")
                       .arg(QLatin1StringView(setting.name), unitOf(setting), limits)
                       .arg(kept)};
}

// Puts `value` in the setting's field, or says in `settings.problems` why it
// cannot serve there.
void take(const Setting& setting, const QString& value, ServiceSettings& settings) {
    // For a QString field both lambdas match and the one that is no template wins; the template
    // serves the int and qint64 fields.
    std::visit(Overloaded{
                   [&](QString ServiceSettings::*text) { settings.*text = value; },
                   [&]<typename Number>(Number ServiceSettings::*number) {
                       bool ok = false;
                       const qint64 taken = value.toLongLong(&ok);
                       // The limit is checked on the 64-bit value, before the cast: the table
                       // holds the maximum of an int field to 2147483, so the cast cannot cut a
                       // number short. On refusal the field still holds its default, which the
                       // message quotes.
                       if (ok && taken >= 1 && taken <= setting.maximum)
                           settings.*number = Number(taken);
                       else
                           settings.problems.push_back(badNumber(setting, settings.*number));
                   },
               },
               setting.field);
}

} // namespace

ServiceSettings builtInServiceSettings() {
    ServiceSettings settings;
    // The table's own checks leave nothing to refuse here.
    for (const Setting& setting : settingsTable())
        std::visit(Overloaded{
                       [&](QString ServiceSettings::*text) {
                           settings.*text =
                               QString::fromUtf8(std::get<std::string_view>(setting.builtIn));
                       },
                       [&]<typename Number>(Number ServiceSettings::*number) {
                           // The table's static_asserts make sure that a number row holds a qint64
                           // within its limits, so std::get does not throw and the cast loses
                           // nothing.
                           settings.*number = Number(std::get<qint64>(setting.builtIn));
                       },
                   },
                   setting.field);
    return settings;
}

ServiceSettings resolveServiceSettings(const VariableLookup& variable,
                                       const QString& programFolder) {
    ServiceSettings settings = builtInServiceSettings();
    for (const Setting& setting : settingsTable()) {
        if (const QString value = variable(setting.name); !value.isEmpty())
            take(setting, value, settings);
        // This comes after the override, so a relative path from a variable is resolved like a
        // built-in one: certs/ca.pem with the folder /opt/app becomes /opt/app/certs/ca.pem.
        if (setting.type == SettingType::Path) {
            QString& path = settings.*std::get<QString ServiceSettings::*>(setting.field);
            if (QDir::isRelativePath(path))
                path = QDir(programFolder).filePath(path);
        }
    }
    return settings;
}

} // namespace velunio
