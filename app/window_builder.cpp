// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_builder.h"

#include "app/diagnostics.h"
#include "app/handler_guard.h"
#include "app/localisation.h"
#include "app/preference_handlers.h"
#include "app/text_area.h"
#include "app/text_commands.h"
#include "app/translate_handlers.h"
#include "lang/codes.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <map>
#include <utility>

namespace velunio {
namespace {

constexpr int iWidth = 920;
constexpr int iHeight = 1000;
constexpr auto kBackground = "#C0DCC0";
// Text drawn straight on the background is dark whatever the desktop's
// palette, so that it stays readable on the light green under a dark one.
constexpr auto kTextOnBackground = "#000000";
constexpr int kNotebookPadY = 10;
constexpr int px = 15; // horizontal padding of the two columns
constexpr int kColumnPadY = 10;
constexpr int kLabelPadY = 5;
constexpr int kAreaPadY = 5;
constexpr int kControlPadY = 2;
constexpr int kSourceListPadY = 5;
constexpr int kAreaColumns = 90;
constexpr int kAreaLines = 25;
constexpr int kAreaMinLines = 4;
constexpr int kHelpPadding = 15;
constexpr int kAboutWrapWidth = 600;
constexpr int kAboutImageSize = 512;
constexpr int kAboutImageX = (iWidth - kAboutImageSize) / 2;
constexpr int kAboutImageY = (iHeight - kAboutImageSize) / 2 + 100;
constexpr int kIconPixels = 22;

constexpr const char* kImageFiles[] = {
    "arrow-right.png",
    "edit-copy.png",
    "edit-paste.png",
    "edit-clear.png",
    "vcs-update-required.png",
    "svn-update.png",
    "svn-commit.png",
    "format-font-size-more.png",
    "format-font-size-less.png",
    "settings.png",
    "media-skip-backward.png",
    "key.png",
    "Babel-tower-with-stairs.png",
};

using Images = std::map<QString, QPixmap>;

[[nodiscard]] bool loadImages(Images& images) {
    for (const char* file : kImageFiles) {
        QPixmap pixmap;
        if (!pixmap.load(QString::fromLatin1(file), "PNG")) {
            printDiagnostic(QStringLiteral("cannot load image \"%1\" from the working directory")
                                .arg(QLatin1String(file)));
            return false;
        }
        images.emplace(QString::fromLatin1(file), std::move(pixmap));
    }
    return true;
}

// The green background and the text on it, for `widget` and what it holds
// that has no colours of its own: labels, the tab bar. Buttons, lists, text
// areas and the key field draw on the palette's own colours and follow it.
void setBackground(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(QString::fromLatin1(kBackground)));
    palette.setColor(QPalette::WindowText, QColor(QString::fromLatin1(kTextOnBackground)));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void createWindow(App& app) {
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Velunio"));
    window->resize(iWidth, iHeight);
    setBackground(window);
    app.w.window = window;
}

void createNotebook(App& app) {
    Widgets& w = app.w;
    auto* layout = new QVBoxLayout(w.window);
    // The window keeps the size it is given; its content never makes it grow.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, kNotebookPadY, 0, kNotebookPadY);
    w.notebook = new QTabWidget(w.window);
    layout->addWidget(w.notebook);

    w.pageTranslation = new QWidget;
    w.pageHelp = new QWidget;
    w.pageAbout = new QWidget;
    for (QWidget* page : {w.pageTranslation, w.pageHelp, w.pageAbout})
        setBackground(page);
    w.notebook->addTab(w.pageTranslation, QStringLiteral("Translation"));
    w.notebook->addTab(w.pageHelp, QStringLiteral("Help"));
    w.notebook->addTab(w.pageAbout, QStringLiteral("About"));

    auto* columns = new QHBoxLayout(w.pageTranslation);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    w.leftColumn = new QWidget(w.pageTranslation);
    w.rightColumn = new QWidget(w.pageTranslation);
    setBackground(w.leftColumn);
    setBackground(w.rightColumn);
    columns->addWidget(w.leftColumn, 1);
    columns->addWidget(w.rightColumn, 0);
}

// A text area asks for room for a number of characters and lines of its
// start font, and its box is then held: a later change of font size changes
// what fits in it, never the box. It is given that room when the window has
// it, and less, down to a few lines, when the window is too small, so that
// the scroll bar and the rest of the window stay in sight.
void sizeForCharacters(QPlainTextEdit* area, int columns, int lines) {
    const QFontMetrics metrics(area->font());
    const int frame = 2 * area->frameWidth();
    const int margin = 2 * static_cast<int>(area->document()->documentMargin());
    const int scrollBar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    area->setMaximumWidth(columns * metrics.horizontalAdvance(QLatin1Char('0')) + frame + margin +
                          scrollBar);
    area->setMaximumHeight(lines * metrics.lineSpacing() + frame + margin);
    area->setMinimumHeight(kAreaMinLines * metrics.lineSpacing() + frame + margin);
}

[[nodiscard]] QPlainTextEdit* createTextArea(QWidget* parent) {
    auto* area = new QPlainTextEdit(parent);
    area->setFont(textAreaFont(kTextAreaPoints));
    area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setUndoRedoEnabled(false);
    // Tab moves on to the next control, so the keyboard can reach them all.
    area->setTabChangesFocus(true);
    return area;
}

[[nodiscard]] QLabel* createCentredLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void createLeftColumn(App& app) {
    Widgets& w = app.w;
    auto* layout = new QVBoxLayout(w.leftColumn);
    layout->setContentsMargins(px, kColumnPadY, px, kColumnPadY);
    layout->setSpacing(0);

    // The text areas share out what height there is, up to their full box,
    // before the paddings get theirs; any more is left below them.
    auto addGap = [&w, layout](int padY) {
        auto* gap = new QWidget(w.leftColumn);
        gap->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        gap->setMaximumHeight(padY);
        layout->addWidget(gap);
    };
    auto addPadded = [layout, &addGap](QWidget* widget, int padY, Qt::Alignment alignment,
                                       int stretch = 0) {
        addGap(padY);
        layout->addWidget(widget, stretch, alignment);
        addGap(padY);
    };
    w.label2 = createCentredLabel(w.leftColumn, QStringLiteral("source text:"));
    w.input = createTextArea(w.leftColumn);
    w.label3 = createCentredLabel(w.leftColumn, QStringLiteral("translation:"));
    w.dest = createTextArea(w.leftColumn);
    sizeForCharacters(w.input, kAreaColumns, kAreaLines);
    sizeForCharacters(w.dest, kAreaColumns, kAreaLines);
    w.label2->setBuddy(w.input);
    w.label3->setBuddy(w.dest);

    addPadded(w.label2, kLabelPadY, Qt::AlignHCenter);
    addPadded(w.input, kAreaPadY, {}, 1);
    addPadded(w.label3, kLabelPadY, Qt::AlignHCenter);
    addPadded(w.dest, kAreaPadY, {}, 1);
    layout->addStretch(0);
}

[[nodiscard]] QPushButton* createButton(QWidget* parent, const QString& text, const QIcon& icon) {
    auto* button = new QPushButton(icon, text, parent);
    button->setIconSize(QSize(kIconPixels, kIconPixels));
    return button;
}

[[nodiscard]] QComboBox* createList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

// A list of the display names of `set`, in its order.
template <std::size_t N>
[[nodiscard]] QComboBox* createList(QWidget* parent, const std::array<CodedName, N>& set) {
    QComboBox* list = createList(parent);
    for (const CodedName& entry : set)
        list->addItem(QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())));
    return list;
}

void createRightColumn(App& app, const Images& images) {
    Widgets& w = app.w;
    QWidget* column = w.rightColumn;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(px, kColumnPadY, px, kColumnPadY);
    // Each control has 2 pixels above and below; neighbours' paddings add up.
    layout->setSpacing(2 * kControlPadY);
    w.rightLayout = layout;

    // With the twice-as-large picture beside it, when there is one, for
    // screens scaled by two: Qt looks for it by itself only when the first
    // screen is so scaled, not for a window moved to a second one.
    auto icon = [&images](const char* file) {
        QIcon icon(images.at(QString::fromLatin1(file)));
        const QString twice =
            QString::fromLatin1(file).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
        if (QFileInfo::exists(twice))
            icon.addFile(twice);
        return icon;
    };
    auto button = [&](const char* text, const char* file) {
        QPushButton* b = createButton(column, QString::fromUtf8(text), icon(file));
        layout->addWidget(b);
        return b;
    };
    auto label = [&](const char* text) {
        QLabel* l = createCentredLabel(column, QString::fromUtf8(text));
        layout->addWidget(l);
        return l;
    };

    w.button25 = button("Initialize", "media-skip-backward.png");
    w.button86 = button("Load to source", "svn-commit.png");
    w.button3 = button("Paste to source", "edit-paste.png");
    w.button4 = button("Cancel source", "edit-clear.png");
    w.button7 = button("Translate (API)", "arrow-right.png");
    w.button9 = button("Translate (RAPIDAPI)", "arrow-right.png");
    w.button5 = button("Copy translation", "edit-copy.png");
    w.button87 = button("Save translation", "svn-update.png");
    w.button6 = button("Cancel translation", "edit-clear.png");
    w.button80 = button("Increase font size", "format-font-size-more.png");
    w.button81 = button("Decrease font size", "format-font-size-less.png");

    w.label5 = label("source language:");
    w.comboboxSource = createList(column, lsSourceLanguage);
    w.comboboxSource->setCurrentIndex(0);
    layout->addSpacing(kSourceListPadY - kControlPadY);
    layout->addWidget(w.comboboxSource);
    layout->addSpacing(kSourceListPadY - kControlPadY);

    w.label4 = label("target language:");
    w.comboboxTarget = createList(column, lsTargetLanguage);
    w.comboboxTarget->setCurrentIndex(-1);
    layout->addWidget(w.comboboxTarget);

    w.label46 = label("writing mode:");
    w.combobox2 = createList(column);
    w.combobox2->addItems({QStringLiteral("separate"), QStringLiteral("linked")});
    w.combobox2->setCurrentIndex(0);
    layout->addWidget(w.combobox2);

    w.label47 = label("interface language:");
    w.comboboxInterface = createList(column, lsInterfaceLanguage);
    w.comboboxInterface->setCurrentIndex(0);
    layout->addWidget(w.comboboxInterface);

    w.button88 = button("Save preferences", "settings.png");
    w.button82 = button("Register API key", "key.png");
    w.entry2 = new QLineEdit(column);
    w.entry2->setEchoMode(QLineEdit::Password);
    layout->addWidget(w.entry2);
    w.button2 = button("Exit", "vcs-update-required.png");
    layout->addStretch(1);

    // The direct-route button was laid out in its row above; it leaves the
    // column at once and comes back only at the bottom, on request.
    layout->removeWidget(w.button7);
    w.button7->hide();
}

void createHelpPage(App& app) {
    Widgets& w = app.w;
    auto* layout = new QVBoxLayout(w.pageHelp);
    layout->setContentsMargins(kHelpPadding, kHelpPadding, kHelpPadding, kHelpPadding);
    w.stHelp = createTextArea(w.pageHelp);
    w.stHelp->setTabChangesFocus(false);
    layout->addWidget(w.stHelp);
}

void createAboutPage(App& app, const Images& images) {
    Widgets& w = app.w;
    auto* layout = new QVBoxLayout(w.pageAbout);
    layout->setContentsMargins(0, 0, 0, 0);
    w.label39 = new QLabel(w.pageAbout);
    w.label39->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    w.label39->setWordWrap(true);
    w.label39->setTextFormat(Qt::PlainText);
    // Lines wrap at a fixed width, centred across the page.
    w.label39->setFixedWidth(kAboutWrapWidth);
    layout->addWidget(w.label39, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);

    const QPixmap& picture = images.at(QStringLiteral("Babel-tower-with-stairs.png"));
    w.button43 = new QPushButton(QIcon(picture), QString(), w.pageAbout);
    w.button43->setIconSize(picture.size());
    // It does nothing, so the keyboard passes it by.
    w.button43->setFocusPolicy(Qt::NoFocus);
    w.button43->adjustSize();
    w.button43->move(kAboutImageX, kAboutImageY);
    w.button43->raise();
}

void setTabOrder(const Widgets& w) {
    const QList<QWidget*> order{
        w.input,          w.dest,           w.button25,  w.button86,
        w.button3,        w.button4,        w.button9,   w.button5,
        w.button87,       w.button6,        w.button80,  w.button81,
        w.comboboxSource, w.comboboxTarget, w.combobox2, w.comboboxInterface,
        w.button88,       w.button82,       w.entry2,    w.button2,
        w.button7,
    };
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

bool buildWindow(App& app) {
    createWindow(app);
    createNotebook(app);
    Images images;
    if (!loadImages(images))
        return false; // the App takes the unfinished window with it
    createLeftColumn(app);
    createRightColumn(app, images);
    createHelpPage(app);
    createAboutPage(app, images);
    setTabOrder(app.w);
    nameForScreenReaders(app.w);
    // The user comes to type the text to translate.
    app.w.input->setFocus();
    return true;
}

void connectHandlers(App& app) {
    Widgets& w = app.w;
    const std::pair<QPushButton*, void (*)(App&)> handlers[] = {
        {w.button86, loadtosource_clicked},       {w.button3, pastetosource_clicked},
        {w.button4, cancelsource_clicked},        {w.button5, copytranslation_clicked},
        {w.button87, savetranslation_clicked},    {w.button6, canceltranslation_clicked},
        {w.button80, increasefontsize_clicked},   {w.button81, decreasefontsize_clicked},
        {w.button9, translatebyRAPIDAPI_clicked}, {w.button7, translatebyAPI_clicked},
        {w.button25, initialize_clicked},         {w.button88, savepreferences_clicked},
        {w.button82, registerapikey_clicked},
    };
    for (const auto& [button, handler] : handlers)
        QObject::connect(button, &QPushButton::clicked, w.window,
                         [&app, handler = handler] { runAlone(app, [&] { handler(app); }); });
    QObject::connect(w.button2, &QPushButton::clicked, w.window,
                     [&app] { runAlone(app, [] { QCoreApplication::quit(); }); });
    // Ctrl with either Return key translates on the marketplace route from
    // wherever the focus is, as a click on its button does; the keypad's
    // Enter comes with the keypad modifier, which the shortcut map drops to
    // match it.
    auto* translateKeys = new QShortcut(w.window);
    translateKeys->setKeys({Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter});
    QObject::connect(translateKeys, &QShortcut::activated, w.button9, &QPushButton::click);
    // Only the user's own pick runs the handler, never a selection made by
    // the program.
    QObject::connect(w.comboboxInterface, &QComboBox::activated, w.window, [&app](int index) {
        runAlone(app, [&] { interfacelanguage_selected(app, index); });
    });
}

} // namespace velunio
