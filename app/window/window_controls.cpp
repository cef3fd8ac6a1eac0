// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/window_controls.h"

#include "app/window/localisation.h"
#include "app/window/preference_handlers.h"
#include "app/window/text_commands.h"
#include "app/window/translate_handlers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace velunio {
namespace {

// The labels and text areas of the left column, and the source list.
constexpr int kWidePadY = 5;

using Button = QPushButton* Widgets::*;
using Label = QLabel* Widgets::*;
using List = QComboBox* Widgets::*;

// Each row names only what differs from the defaults in Control, so a row without column stands in
// the right column with kControlPadY around it. Designated initialisers must follow the order in
// which Control declares its members, which is why clicked comes before chosen and entries. The
// order of the rows carries meaning too, since namedByAbove points at the row just before. button7
// and button9 share the key "translate" and are told apart by their suffix.
constexpr std::array kControls{
    Control{.name = "label2",
            .widget = &Widgets::label2,
            .column = Column::Left,
            .text = "source text:",
            .textKey = "source text",
            .padY = kWidePadY},
    Control{.name = "input",
            .widget = &Widgets::input,
            .column = Column::Left,
            .padY = kWidePadY,
            .namedByAbove = true},
    Control{.name = "label3",
            .widget = &Widgets::label3,
            .column = Column::Left,
            .text = "translation:",
            .textKey = "translation",
            .padY = kWidePadY},
    Control{.name = "dest",
            .widget = &Widgets::dest,
            .column = Column::Left,
            .padY = kWidePadY,
            .namedByAbove = true},

    Control{.name = "button25",
            .widget = &Widgets::button25,
            .text = "Initialize",
            .icon = "media-skip-backward.png",
            .textKey = "initialize",
            .clicked = initialize_clicked},
    Control{.name = "button86",
            .widget = &Widgets::button86,
            .text = "Load to source",
            .icon = "svn-commit.png",
            .textKey = "load to source",
            .clicked = loadtosource_clicked},
    Control{.name = "button3",
            .widget = &Widgets::button3,
            .text = "Paste to source",
            .icon = "edit-paste.png",
            .textKey = "paste to source",
            .clicked = pastetosource_clicked},
    Control{.name = "button4",
            .widget = &Widgets::button4,
            .text = "Cancel source",
            .icon = "edit-clear.png",
            .textKey = "erase source",
            .clicked = cancelsource_clicked},
    Control{.name = "button7",
            .widget = &Widgets::button7,
            .text = "Translate (API)",
            .icon = "arrow-right.png",
            .textKey = "translate",
            .suffix = " (API)",
            .clicked = translatebyAPI_clicked,
            .hiddenAtStart = true},
    Control{.name = "button9",
            .widget = &Widgets::button9,
            .text = "Translate (RAPIDAPI)",
            .icon = "arrow-right.png",
            .textKey = "translate",
            .suffix = " (RAPIDAPI)",
            .clicked = translatebyRAPIDAPI_clicked},
    Control{.name = "button5",
            .widget = &Widgets::button5,
            .text = "Copy translation",
            .icon = "edit-copy.png",
            .textKey = "copy translation",
            .clicked = copytranslation_clicked},
    Control{.name = "button87",
            .widget = &Widgets::button87,
            .text = "Save translation",
            .icon = "svn-update.png",
            .textKey = "save translation",
            .clicked = savetranslation_clicked},
    Control{.name = "button6",
            .widget = &Widgets::button6,
            .text = "Cancel translation",
            .icon = "edit-clear.png",
            .textKey = "erase translation",
            .clicked = canceltranslation_clicked},
    Control{.name = "button80",
            .widget = &Widgets::button80,
            .text = "Increase font size",
            .icon = "format-font-size-more.png",
            .textKey = "increase font size",
            .clicked = increasefontsize_clicked},
    Control{.name = "button81",
            .widget = &Widgets::button81,
            .text = "Decrease font size",
            .icon = "format-font-size-less.png",
            .textKey = "decrease font size",
            .clicked = decreasefontsize_clicked},
    Control{.name = "label5",
            .widget = &Widgets::label5,
            .text = "source language:",
            .textKey = "source language"},
    Control{.name = "comboboxSource",
            .widget = &Widgets::comboboxSource,
            .entries = Entries::SourceLanguages,
            .padY = kWidePadY,
            .namedByAbove = true},
    Control{.name = "label4",
            .widget = &Widgets::label4,
            .text = "target language:",
            .textKey = "target language"},
    Control{.name = "comboboxTarget",
            .widget = &Widgets::comboboxTarget,
            .entries = Entries::TargetVarieties,
            .selected = -1,
            .namedByAbove = true},
    Control{.name = "label46",
            .widget = &Widgets::label46,
            .text = "writing mode:",
            .textKey = "writing mode"},
    Control{.name = "combobox2",
            .widget = &Widgets::combobox2,
            .entries = Entries::WritingModes,
            .namedByAbove = true},
    Control{.name = "label47",
            .widget = &Widgets::label47,
            .text = "interface language:",
            .textKey = "interface language"},
    Control{.name = "comboboxInterface",
            .widget = &Widgets::comboboxInterface,
            .chosen = interfacelanguage_selected,
            .entries = Entries::InterfaceLanguages,
            .namedByAbove = true},
    Control{.name = "button88",
            .widget = &Widgets::button88,
            .text = "Save preferences",
            .icon = "settings.png",
            .textKey = "save preferences",
            .clicked = savepreferences_clicked},
    Control{.name = "button82",
            .widget = &Widgets::button82,
            .text = "Register API key",
            .icon = "key.png",
            .textKey = "register API key",
            .clicked = registerapikey_clicked},
    // The key field has no label of its own: the button above says what it
    // is for.
    Control{.name = "entry2", .widget = &Widgets::entry2, .namedByAbove = true},
    Control{.name = "button2",
            .widget = &Widgets::button2,
            .text = "Exit",
            .icon = "vcs-update-required.png",
            .textKey = "quit",
            .clicked = [](App&) { QCoreApplication::quit(); }},
};

// What each row may carry follows from its kind: a mistake in the table
// fails the build rather than a connection or a re-labelling at run time.
constexpr bool fitsItsKind(const Control& c) {
    // The kind is read from which member pointer type the variant holds, so at most one of these
    // three is true. For the key field and the text areas all three are false.
    const bool button = std::holds_alternative<Button>(c.widget);
    const bool label = std::holds_alternative<Label>(c.widget);
    const bool list = std::holds_alternative<List>(c.widget);
    // The first three tests run one way: a handler or icon demands the right kind, but a button
    // may go without either. The next two run both ways: a list must have entries and nothing else
    // may, and a button or label must have a key and nothing else may. For "input", the key test
    // compares false with true and passes; a label with an empty key compares true with true and
    // fails. Buttons and labels carry their own text, so they may not take a name from above.
    return (!c.clicked || button) && (!c.icon || button) && (!c.chosen || list) &&
           (c.entries != Entries::None) == list && (button || label) != c.textKey.empty() &&
           (!c.namedByAbove || !(button || label)) &&
           (!c.hiddenAtStart || c.column == Column::Right);
}
// The compiler runs the check over the whole table, which works only while both the table and the
// function stay constexpr.
static_assert(std::ranges::all_of(kControls, fitsItsKind));

// A control named by the one above it needs a text above it to take.
constexpr bool namedOnlyByText() {
    // The first row has nothing above it to be named by. Ruling it out here lets the loop start at
    // 1, so that i - 1 stays inside the array.
    if (kControls.front().namedByAbove)
        return false;
    for (std::size_t i = 1; i < kControls.size(); ++i) {
        // Above means the previous row of the table, whichever column that row belongs to: the row
        // after dest is compared with dest, although dest stands in the left column.
        const ControlMember& above = kControls[i - 1].widget;
        // entry2 passes because button82 comes just before it, and comboboxSource because label5
        // does. Two flagged rows in succession fail, as the second would find a list or a field
        // above it, which has no fixed text to lend.
        if (kControls[i].namedByAbove && !std::holds_alternative<Button>(above) &&
            !std::holds_alternative<Label>(above))
            return false;
    }
    return true;
}
// This depends on neighbours, so moving or inserting a row can break it even when every row fits
// its own kind.
static_assert(namedOnlyByText());

} // namespace

// The span looks straight into the constant table, which lives as long as the program, so callers
// may keep it and no row is copied.
std::span<const Control> windowControls() {
    return kControls;
}

QWidget* widgetOf(const Widgets& w, const Control& control) {
    // The table stores where a widget is held, not the widget, so the pointer is read from w at
    // each call. The return type is spelled out because std::visit needs the same type from every
    // alternative, and each one yields a different widget class.
    return std::visit([&w](auto member) -> QWidget* { return w.*member; }, control.widget);
}

QString shownText(const Widgets& w, const Control& control) {
    // get_if gives a pointer to the stored member pointer, hence two steps: *button is the member
    // pointer, and w.* applies it to reach the widget, which must already exist.
    if (const auto* button = std::get_if<Button>(&control.widget))
        return (w.*(*button))->text();
    if (const auto* label = std::get_if<Label>(&control.widget))
        return (w.*(*label))->text();
    return {};
}

// The text is shown exactly as passed; textKey and suffix are not consulted, so the caller joins
// them beforehand. A const Widgets is enough because only the widget pointed to changes, not the
// pointer held in w.
void setShownText(const Widgets& w, const Control& control, const QString& text) {
    if (const auto* button = std::get_if<Button>(&control.widget))
        (w.*(*button))->setText(text);
    else if (const auto* label = std::get_if<Label>(&control.widget))
        (w.*(*label))->setText(text);
}

} // namespace velunio
