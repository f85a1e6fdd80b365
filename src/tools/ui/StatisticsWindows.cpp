/*
 * Builds and fills two dialogs about the current text: statistics computed from the editor lines,
 * and properties of the file on disk, plus a function that types those properties into the editor.
 * Each dialog keeps its value labels in a map keyed by caption text; the constructor creates the
 * labels and open() fills them by the same keys. open() also disables the main window before
 * showing the dialog, and the overridden done() enables it again, so every close path goes through
 * done(). The buttons that switch between the two dialogs accept first and then call a callback
 * the owner has set.
 */
#include "tools/ui/StatisticsWindows.h"

#include "app/Editor.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

// Appended to the saved caption. The busy text starts at 0%; the progress text is followed in
// open() by the percentage and "%)".
const QString kBusyStatistics = QStringLiteral(" (trwa obliczanie statystyk pliku, poszę czekać ... 0%)");
const QString kProgressStatistics = QStringLiteral(" (trwa obliczanie statystyk, poszę czekać ... ");

// Coloured rows of the statistics: the value and its percentage bar share the colour.
const struct {
    // Matched by text against the rows stats::rows yields. open() dereferences the bar of each of
    // these three labels without a check, so each one must be a real row label.
    const char* label;
    Qt::GlobalColor colour;
} kColouredRows[] = { { "Litery:", Qt::darkRed }, { "Cyfry:", Qt::darkGreen }, { "Pozostałe:", Qt::darkBlue } };

QLabel* boldLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    // Tab reaches the values, so that they can be read and copied without a mouse.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab reaches the value label even though a QLabel takes no focus by default.
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

} // namespace

StatisticsWindow::StatisticsWindow(MainWindow& window)
    : QDialog(nullptr)
    , m_window(window)
{
    setObjectName(QStringLiteral("Tf_Statystyka"));
    setWindowTitle(QStringLiteral("Statystyka pliku"));
    auto* root = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Statystyka pliku: "), this);
    auto* grid = new QGridLayout(group);
    // An empty result serves only to get the row labels in order; the values are written later by
    // open().
    const stats::TextStatistics none;
    int row = 0;
    for (const stats::Row& r : stats::rows(none, QString(), QLocale())) {
        auto* caption = new QLabel(r.label, group);
        grid->addWidget(caption, row, 0);
        QLabel* value = boldLabel(group);
        caption->setBuddy(value);
        value->setObjectName(QStringLiteral("value ") + r.label);
        m_values.insert(r.label, value);
        grid->addWidget(value, row, 1);
        // Row labels are distinct, so at most one coloured entry matches and a row gets at most
        // one bar.
        for (const auto& c : kColouredRows) {
            if (r.label != QString::fromUtf8(c.label))
                continue;
            QPalette p = value->palette();
            p.setColor(QPalette::WindowText, c.colour);
            value->setPalette(p);
            auto* bar = new QProgressBar(group);
            bar->setRange(0, 100);
            bar->setFormat(QStringLiteral("%p%"));
            QPalette bp = bar->palette();
            bp.setColor(QPalette::Highlight, c.colour);
            bar->setPalette(bp);
            m_bars.insert(r.label, bar);
            grid->addWidget(bar, row, 2);
        }
        ++row;
    }
    // Column 2 holds the bars, so they take the spare width.
    grid->setColumnStretch(2, 1);
    root->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_properties = new QPushButton(QStringLiteral("&Właściwości"), this);
    // Enter triggers OK rather than the Properties button.
    m_properties->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    buttons->addWidget(m_properties);
    buttons->addWidget(ok);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // accept() runs first, so done() re-enables the main window before the other dialog's open()
    // disables it again; in the reverse order the main window would end up enabled behind an open
    // dialog.
    connect(m_properties, &QPushButton::clicked, this, [this] {
        accept();
        if (openProperties)
            openProperties();
    });
}

void StatisticsWindow::open()
{
    Editor& editor = m_window.editor();
    const QString caption = m_window.windowTitle();
    m_window.setCaption(caption + kBusyStatistics);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The caption is repainted about ten times a second, not for every line of a big text.
    QElapsedTimer since;
    since.start();
    // compute runs on the GUI thread, so the callback is the only place the caption can change
    // during a long count.
    const stats::TextStatistics s = stats::compute(editor.lines(), [&](int done, int total) {
        if (since.elapsed() < 100)
            return;
        since.restart();
        // Example: done 2500 of 10000 gives 25.00, written with the locale's decimal sign. An
        // empty text, with total 0, shows 100.
        const double percent = total > 0 ? 100.0 * done / total : 100.0;
        m_window.setCaption(caption + kProgressStatistics + QLocale().toString(percent, 'f', 2) + QStringLiteral("%)"));
        // repaint() paints immediately, which is needed because no event loop runs until compute
        // returns.
        m_window.repaint();
    });
    const QLocale locale;
    // Rows whose label has no value label in the map are skipped.
    for (const stats::Row& r : stats::rows(s, stats::fileNameText(m_window.fileName()), locale))
        if (QLabel* value = m_values.value(r.label))
            value->setText(r.value);
    m_bars.value(QStringLiteral("Litery:"))->setValue(stats::percentOf(s.letters, s.total()));
    m_bars.value(QStringLiteral("Cyfry:"))->setValue(stats::percentOf(s.digits, s.total()));
    m_bars.value(QString::fromUtf8("Pozostałe:"))->setValue(stats::percentOf(s.others, s.total()));
    // Uses the same test as the "W1" command, so the button is enabled exactly when that command
    // is.
    m_properties->setEnabled(m_window.commands().isEnabled(QStringLiteral("W1")));
    m_window.setCaption(caption);
    QApplication::restoreOverrideCursor();
    m_window.setEnabled(false);
    show();
    raise();
    activateWindow();
}

// Returns an empty string for an unknown label; bar() returns -1 for a label that has no bar.
QString StatisticsWindow::value(const QString& label) const
{
    const QLabel* l = m_values.value(label);
    return l ? l->text() : QString();
}

int StatisticsWindow::bar(const QString& label) const
{
    const QProgressBar* b = m_bars.value(label);
    return b ? b->value() : -1;
}

// Both accept() and reject() end here, so the main window comes back on whichever way the dialog
// closes.
void StatisticsWindow::done(int result)
{
    QDialog::done(result);
    m_window.setEnabled(true);
}

PropertiesWindow::PropertiesWindow(MainWindow& window)
    : QDialog(nullptr)
    , m_window(window)
{
    setObjectName(QStringLiteral("TProperties"));
    setWindowTitle(QStringLiteral("Właściwości"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // A widget passed in as beside sits left of the value in a row layout, and the value takes the
    // stretch.
    const auto add = [&](const char* label, QWidget* beside = nullptr) {
        const QString text = QString::fromUtf8(label);
        auto* caption = new QLabel(text, this);
        grid->addWidget(caption, row, 0);
        QLabel* value = boldLabel(this);
        caption->setBuddy(value);
        value->setObjectName(QStringLiteral("value ") + text);
        m_values.insert(text, value);
        if (beside) {
            auto* box = new QHBoxLayout;
            box->addWidget(beside);
            box->addWidget(value, 1);
            grid->addLayout(box, row, 1);
        } else {
            grid->addWidget(value, row, 1);
        }
        ++row;
    };
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("i_Ikona"));
    grid->addWidget(new QLabel(QStringLiteral("Ikona pliku:"), this), row, 0);
    grid->addWidget(m_icon, row++, 1);
    // These strings, with their spaces and colons, are the keys open() looks up. A mismatch there
    // dereferences a null label.
    for (const char* label : { "Nazwa pliku:", "Lokalizacja:", "Typ:", "Rozmiar:", "Znaków:", "Wierszy:", "Atrybuty:",
             "Data    Utworzenia:", "Modyfikacji:", "Ostatniego używania:" })
        add(label);
    m_programIcon = new QLabel(this);
    add("Otwierany za pomocą:", m_programIcon);
    QLabel* description = boldLabel(this);
    description->setObjectName(QStringLiteral("l_Opis"));
    // No caption of its own: read with the window rather than as a stop of the Tab chain.
    description->setFocusPolicy(Qt::NoFocus);
    // The description row is stored under a key without a colon and has no caption label.
    m_values.insert(QStringLiteral("Opis"), description);
    grid->addWidget(description, row++, 1);
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_statistics = new QPushButton(QStringLiteral("&Statystyki"), this);
    m_statistics->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    buttons->addWidget(m_statistics);
    buttons->addWidget(ok);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_statistics, &QPushButton::clicked, this, [this] {
        accept();
        if (openStatistics)
            openStatistics();
    });
}

void PropertiesWindow::open()
{
    const QString path = m_window.fileName();
    const props::FileProperties p = props::read(path);
    const QLocale locale;
    Editor& editor = m_window.editor();
    const QMimeType type = QMimeDatabase().mimeTypeForName(p.mimeType);
    // Without an icon theme the style's plain file icon stands in.
    const QIcon fileIcon = QIcon::fromTheme(
        type.iconName(), QIcon::fromTheme(type.genericIconName(), style()->standardIcon(QStyle::SP_FileIcon)));
    m_icon->setPixmap(fileIcon.pixmap(32, 32));
    // Dereferences the map lookup, so only labels added in the constructor may be passed.
    const auto set
        = [this](const char* label, const QString& text) { m_values.value(QString::fromUtf8(label))->setText(text); };
    set("Nazwa pliku:", p.displayName);
    set("Typ:", p.typeName);
    set("Rozmiar:", props::sizeText(p.size, locale));
    set("Znaków:", QString::number(editor.length()));
    set("Wierszy:", QString::number(editor.lineCount()));
    set("Atrybuty:", props::attributeText(p.attributes));
    set("Data    Utworzenia:", props::timeText(p.created, locale));
    set("Modyfikacji:", props::timeText(p.modified, locale));
    set("Ostatniego używania:", props::timeText(p.accessed, locale));
    set("Otwierany za pomocą:", props::applicationText(p.application));
    set("Opis", p.application.desktopFile.isEmpty() ? QString() : p.application.name);
    // Looked up in the icon theme by the program's file name. The label is hidden when no icon is
    // found or no desktop file is known.
    const QIcon programIcon
        = p.application.desktopFile.isEmpty() ? QIcon() : QIcon::fromTheme(QFileInfo(p.application.program).fileName());
    m_programIcon->setPixmap(programIcon.pixmap(16, 16));
    m_programIcon->setVisible(!programIcon.isNull());
    // The name label decides the width: at least 405 pixels, wider for a long name.
    QLabel* name = m_values.value(QStringLiteral("Nazwa pliku:"));
    // adjustSize() lays the dialog out first, so name->x() holds the label's real position.
    // Example: x 110 and a 400-pixel name give 525 pixels, which beats the 405 minimum.
    adjustSize();
    const int wanted = std::max(405, name->fontMetrics().horizontalAdvance(p.displayName) + name->x() + 15);
    resize(wanted, sizeHint().height());
    // A long folder is shortened from the left so that its end, nearest the file, stays readable.
    QLabel* folder = m_values.value(QStringLiteral("Lokalizacja:"));
    folder->setToolTip(p.folder);
    // The elide width is at least 100. Example: a width of 405 and a folder label at x 120 leave
    // 270 pixels.
    folder->setText(
        folder->fontMetrics().elidedText(p.folder, Qt::ElideLeft, std::max(100, wanted - folder->x() - 15)));
    m_statistics->setEnabled(true);
    m_window.setEnabled(false);
    show();
    raise();
    activateWindow();
}

QString PropertiesWindow::value(const QString& label) const
{
    const QLabel* l = m_values.value(label);
    return l ? l->text() : QString();
}

void PropertiesWindow::done(int result)
{
    QDialog::done(result);
    m_window.setEnabled(true);
}

void insertFileProperties(MainWindow& window)
{
    Editor& editor = window.editor();
    // A read-only editor gets nothing, and the call has no other effect.
    if (editor.isReadOnly())
        return;
    // The counts describe the text before the block goes in.
    const qint64 characters = editor.length();
    const int lines = editor.lineCount();
    const props::FileProperties p = props::read(window.fileName());
    // The texts go through replaceSelection one by one, in the order insertTexts returns them.
    for (const QString& text : props::insertTexts(p, characters, lines, QLocale()))
        editor.replaceSelection(text);
}

} // namespace kalmo
