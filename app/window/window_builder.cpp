// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/window_builder.h"

#include "app/diagnostics.h"
#include "app/handler_guard.h"
#include "app/window/localisation.h"
#include "app/window/text_area.h"
#include "app/window/window_controls.h"
#include "app/window_wait.h"
#include "lang/codes.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImageReader>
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
#include <memory>
#include <string_view>
#include <utility>
#include <variant>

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
constexpr int kAreaColumns = 90;
constexpr int kAreaLines = 25;
constexpr int kAreaMinLines = 4;
constexpr int kHelpPadding = 15;
constexpr int kAboutWrapWidth = 600;
constexpr int kAboutImageSize = 512;
constexpr int kAboutImageX = (iWidth - kAboutImageSize) / 2;
constexpr int kAboutImageY = (iHeight - kAboutImageSize) / 2 + 100;
constexpr int kIconPixels = 22;

constexpr auto kAboutImage = "Babel-tower-with-stairs.png";

using Images = std::map<QString, QPixmap>;

// Every icon of the controls, each file once.
[[nodiscard]] QStringList iconFiles() {
    QStringList files;
    for (const Control& control : windowControls()) {
        if (control.icon && !files.contains(QLatin1String(control.icon)))
            files.append(QString::fromLatin1(control.icon));
    }
    return files;
}

// Named as PNG, Qt reads a file with its own PNG reader, without loading
// every image plugin to ask each whether it knows the file better.
class PngFile {
  public:
    explicit PngFile(const QString& name) : file_(name) {
        if (file_.open(QIODevice::ReadOnly))
            reader_.setDevice(&file_);
        reader_.setFormat("png");
        reader_.setAutoDetectImageFormat(false);
    }

    // The picture's size as its header gives it; invalid when the file
    // cannot be read as PNG.
    [[nodiscard]] QSize size() const { return file_.isOpen() ? reader_.size() : QSize(); }

    // The picture, or a null one.
    [[nodiscard]] QPixmap read() {
        return file_.isOpen() ? QPixmap::fromImage(reader_.read()) : QPixmap();
    }

  private:
    QFile file_;
    QImageReader reader_;
};

// The name of the twice-as-large picture of `file`, for screens scaled by two.
[[nodiscard]] QString twiceAsLarge(const QString& file) {
    return QString(file).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
}

void sayCannotLoad(const QString& file) {
    printDiagnostic(
        QStringLiteral("cannot load image \"%1\" from the working directory").arg(file));
}

// Each icon, and its twice-as-large picture where there is one.
[[nodiscard]] bool loadIcons(Images& images) {
    for (const QString& file : iconFiles()) {
        QPixmap pixmap = PngFile(file).read();
        if (pixmap.isNull()) {
            sayCannotLoad(file);
            return false;
        }
        images.emplace(file, std::move(pixmap));
        if (QPixmap twice = PngFile(twiceAsLarge(file)).read(); !twice.isNull())
            images.emplace(twiceAsLarge(file), std::move(twice));
    }
    return true;
}

// The About picture is the one image off screen at start, and by far the
// slowest to decode: start-up reads its header, and the page decodes it when
// first shown.
[[nodiscard]] QSize checkAboutImage() {
    const QSize size = PngFile(QString::fromLatin1(kAboutImage)).size();
    if (!size.isValid())
        sayCannotLoad(QString::fromLatin1(kAboutImage));
    return size;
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
    app.w.wait = new WindowWait(window);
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
    auto* area = new TextArea(parent);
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

// With the twice-as-large picture beside it, when there is one, for screens
// scaled by two: Qt looks for it by itself only when the first screen is so
// scaled, not for a window moved to a second one.
[[nodiscard]] QIcon iconOf(const Images& images, const char* file) {
    QIcon icon(images.at(QString::fromLatin1(file)));
    if (const auto twice = images.find(twiceAsLarge(QString::fromLatin1(file)));
        twice != images.end())
        icon.addPixmap(twice->second);
    return icon;
}

[[nodiscard]] QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

template <std::size_t N> [[nodiscard]] QStringList namesOf(const std::array<CodedName, N>& set) {
    QStringList names;
    for (const CodedName& entry : set)
        names.append(fromView(entry.name));
    return names;
}

[[nodiscard]] QStringList entryNames(Entries entries) {
    switch (entries) {
    case Entries::SourceLanguages:
        return namesOf(lsSourceLanguage);
    case Entries::TargetVarieties:
        return namesOf(lsTargetLanguage);
    case Entries::InterfaceLanguages:
        return namesOf(lsInterfaceLanguage);
    case Entries::WritingModes: {
        // Shown by their codes until an interface language names them.
        QStringList codes;
        for (std::string_view code : lsWritingMode)
            codes.append(fromView(code));
        return codes;
    }
    case Entries::None:
        break;
    }
    return {};
}

// One overload for each kind of control, each making the widget of `control`.
void create(QPushButton*& slot, QWidget* parent, const Control& control, const Images& images) {
    slot = new QPushButton(iconOf(images, control.icon), QString::fromUtf8(control.text), parent);
    slot->setIconSize(QSize(kIconPixels, kIconPixels));
}

void create(QLabel*& slot, QWidget* parent, const Control& control, const Images&) {
    slot = createCentredLabel(parent, QString::fromUtf8(control.text));
}

void create(QComboBox*& slot, QWidget* parent, const Control& control, const Images&) {
    slot = new QComboBox(parent);
    slot->setEditable(false);
    slot->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    slot->addItems(entryNames(control.entries));
    slot->setCurrentIndex(control.selected);
}

void create(QLineEdit*& slot, QWidget* parent, const Control&, const Images&) {
    slot = new QLineEdit(parent);
    slot->setEchoMode(QLineEdit::Password);
}

void create(QPlainTextEdit*& slot, QWidget* parent, const Control&, const Images&) {
    slot = createTextArea(parent);
    sizeForCharacters(slot, kAreaColumns, kAreaLines);
}

[[nodiscard]] QWidget* createControl(Widgets& w, const Control& control, QWidget* parent,
                                     const Images& images) {
    std::visit([&](auto member) { create(w.*member, parent, control, images); }, control.widget);
    QWidget* widget = widgetOf(w, control);
    // Inspection and automation tools (and Qt's accessible identifiers) then
    // know each control by the program's own name for it.
    widget->setObjectName(QString::fromLatin1(control.name.data(), qsizetype(control.name.size())));
    return widget;
}

[[nodiscard]] bool isLabel(const Control& control) {
    return std::holds_alternative<QLabel * Widgets::*>(control.widget);
}

void createLeftColumn(App& app, const Images& images) {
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
    for (const Control& control : windowControls()) {
        if (control.column != Column::Left)
            continue;
        QWidget* widget = createControl(w, control, w.leftColumn, images);
        // A label stands centred at its own width above its area.
        const bool label = isLabel(control);
        addGap(control.padY);
        layout->addWidget(widget, label ? 0 : 1, label ? Qt::AlignHCenter : Qt::Alignment());
        addGap(control.padY);
    }
    layout->addStretch(0);
    w.label2->setBuddy(w.input);
    w.label3->setBuddy(w.dest);
}

void createRightColumn(App& app, const Images& images) {
    Widgets& w = app.w;
    auto* layout = new QVBoxLayout(w.rightColumn);
    layout->setContentsMargins(px, kColumnPadY, px, kColumnPadY);
    // Each control has its padding above and below; neighbours' add up.
    layout->setSpacing(2 * kControlPadY);
    w.rightLayout = layout;
    for (const Control& control : windowControls()) {
        if (control.column != Column::Right)
            continue;
        QWidget* widget = createControl(w, control, w.rightColumn, images);
        const int extraPadY = control.padY - kControlPadY;
        if (extraPadY > 0)
            layout->addSpacing(extraPadY);
        layout->addWidget(widget);
        if (extraPadY > 0)
            layout->addSpacing(extraPadY);
    }
    layout->addStretch(1);
}

// A control laid out in its row above leaves the column at once and comes
// back only at the bottom, on request.
void hideUntilAsked(const Widgets& w) {
    for (const Control& control : windowControls()) {
        if (!control.hiddenAtStart)
            continue;
        QWidget* widget = widgetOf(w, control);
        w.rightLayout->removeWidget(widget);
        widget->hide();
    }
}

void createHelpPage(App& app) {
    Widgets& w = app.w;
    auto* layout = new QVBoxLayout(w.pageHelp);
    layout->setContentsMargins(kHelpPadding, kHelpPadding, kHelpPadding, kHelpPadding);
    w.stHelp = createTextArea(w.pageHelp);
    w.stHelp->setTabChangesFocus(false);
    layout->addWidget(w.stHelp);
}

// Gives the About image button its picture when the About page is first
// shown; a file that cannot be decoded then leaves the button bare.
void showAboutImageWhenAsked(Widgets& w) {
    auto asked = std::make_shared<QMetaObject::Connection>();
    *asked = QObject::connect(
        w.notebook, &QTabWidget::currentChanged, w.button43, [&w, asked](int index) {
            if (w.notebook->widget(index) != w.pageAbout)
                return;
            QObject::disconnect(*asked);
            const QPixmap picture = PngFile(QString::fromLatin1(kAboutImage)).read();
            if (picture.isNull()) {
                sayCannotLoad(QString::fromLatin1(kAboutImage));
                return;
            }
            w.button43->setIcon(QIcon(picture));
            w.button43->adjustSize();
        });
}

void createAboutPage(App& app, QSize aboutImageSize) {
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

    w.button43 = new QPushButton(w.pageAbout);
    w.button43->setIconSize(aboutImageSize);
    // It does nothing, so the keyboard passes it by.
    w.button43->setFocusPolicy(Qt::NoFocus);
    w.button43->move(kAboutImageX, kAboutImageY);
    w.button43->raise();
    showAboutImageWhenAsked(w);
}

// Down the left column, then the right one; labels take no focus, and the
// controls hidden at start come back at the bottom, so they come last.
void setTabOrder(const Widgets& w) {
    QList<QWidget*> order;
    QList<QWidget*> last;
    for (const Control& control : windowControls()) {
        if (!isLabel(control))
            (control.hiddenAtStart ? last : order).append(widgetOf(w, control));
    }
    order += last;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

bool buildWindow(App& app) {
    createWindow(app);
    createNotebook(app);
    Images images;
    if (!loadIcons(images))
        return false; // the App takes the unfinished window with it
    const QSize aboutImageSize = checkAboutImage();
    if (!aboutImageSize.isValid())
        return false;
    createLeftColumn(app, images);
    createRightColumn(app, images);
    hideUntilAsked(app.w);
    createHelpPage(app);
    createAboutPage(app, aboutImageSize);
    setTabOrder(app.w);
    nameForScreenReaders(app.w);
    // The user comes to type the text to translate.
    app.w.input->setFocus();
    return true;
}

void connectHandlers(App& app) {
    Widgets& w = app.w;
    for (const Control& control : windowControls()) {
        if (auto handler = control.clicked)
            QObject::connect(w.*std::get<QPushButton * Widgets::*>(control.widget),
                             &QPushButton::clicked, w.window,
                             [&app, handler] { runAlone(*app.w.wait, [&] { handler(app); }); });
        // Only the user's own pick runs the handler, never a selection made
        // by the program.
        if (auto handler = control.chosen)
            QObject::connect(w.*std::get<QComboBox * Widgets::*>(control.widget),
                             &QComboBox::activated, w.window, [&app, handler](int index) {
                                 runAlone(*app.w.wait, [&] { handler(app, index); });
                             });
    }
    // Ctrl with either Return key translates on the marketplace route from
    // wherever the focus is, as a click on its button does; the keypad's
    // Enter comes with the keypad modifier, which the shortcut map drops to
    // match it.
    auto* translateKeys = new QShortcut(w.window);
    translateKeys->setKeys({Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter});
    QObject::connect(translateKeys, &QShortcut::activated, w.button9, &QPushButton::click);
}

} // namespace velunio
