// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences file "trad.config" as text: reading INI text into the
// values the program uses, and writing them back in the program's layout.
#pragma once

#include "base/result.h"
#include "lang/codes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string_view>

namespace velunio {

// A key of section DEFAULT, as the program names it, and the text that
// stands for it when the file lacks it.
struct PreferenceKey {
    std::string_view name;
    std::string_view fallback;
};

inline constexpr PreferenceKey kInterfaceLanguageKey{"InterfaceLanguage",
                                                     lsInterfaceLanguage[0].code};
inline constexpr PreferenceKey kWritingModeKey{"WritingMode", lsWritingMode[0]};
inline constexpr PreferenceKey kTargetLanguageKey{"TargetLanguage", lsTargetLanguage[0].code};
// Read from files that older versions wrote, never written: the key belongs
// in the credential store.
inline constexpr PreferenceKey kRapidapiKeyKey{"RapidapiKey", ""};
// Written, always as the one source code, and never read back.
inline constexpr std::string_view kSourceLanguageName = "SourceLanguage";

// A key absent from DEFAULT is nullopt; the caller applies the fallback.
struct PreferenceValues {
    std::optional<QString> interfaceLanguage, writingMode, targetLanguage, rapidapiKey;
};

// Reads the values of section DEFAULT from the whole file.
//
// Lines end with LF, CRLF or a lone CR. Blanks are spaces and tabs; a tab is
// one column of indentation. A line holding blanks only is empty; a line
// whose first non-blank is '#' or ';' is a comment, even inside a value.
// Deeper indentation than the key line continues a value, until a section
// line or a line no deeper ends it. A section name is the text up to the
// first ']'; only "DEFAULT" exactly opens the section that is read. Key
// names are matched without regard to case. In the four values read, "%%"
// is '%' and "%(name)s" is the expanded value of another key of DEFAULT;
// chains of references end at a depth of 10.
//
// Not valid: bytes that are not UTF-8; a byte-order mark; a key line before
// any section line; a key given twice in DEFAULT, even under two section
// lines; another section given twice; a line that is none of the above (among
// them a key line with no key name); a value read that holds any other
// percent sign, refers to a key missing from DEFAULT, refers to itself
// through a chain, refers deeper than 10, or expands past a sane size.
// A failure's message names lines and keys but never quotes the file's text,
// which may hold the marketplace key.
[[nodiscard]] Result<PreferenceValues> readPreferences(QByteArrayView fileBytes);

// SourceLanguage is always "FRE" and is therefore not among these.
struct PreferencesToWrite {
    QString interfaceLanguage, writingMode, targetLanguage;
};

[[nodiscard]] constexpr QByteArrayView nativeLineEnd() {
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}

// The file's bytes: "[DEFAULT]", the four keys in lower case and in order as
// "name = value", then an empty line; UTF-8 without a byte-order mark. The
// values are codes, one line each without surrounding blanks; a '%' in them is
// doubled so that they read back as they were.
[[nodiscard]] QByteArray writePreferences(const PreferencesToWrite& values,
                                          QByteArrayView lineEnd = nativeLineEnd());

} // namespace velunio
