/*
 * Builds and drives the preview dialog: a toolbar of eight actions, a scroll area holding the page
 * label, and a status bar with a hint panel and a page panel. rebuild() makes a PageRenderer over
 * the editor and the printer's settings and lays out the first page against a 1×1 image that
 * carries the printer's resolution. A zero-interval timer then lays out the rest in slices of
 * kSlicePages, while goTo() and finishLayout() can lay out more on demand. render() draws only the
 * current page into an image scaled from layout pixels to screen pixels at the chosen zoom. Page
 * moves end with moved(), which enables the arrows from m_page, pageCount() and whether layout is
 * finished.
 */
#include "output/ui/PrintPreviewWindow.h"

#include "output/ui/PrintEngine.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kalmo::output
{

namespace
{

// Larger slices finish the count in fewer turns but hold the event loop longer in each; rebuild()
// lays out the first page on its own.
constexpr int kSlicePages = 50; // pages laid out per turn of the event loop

/// The shown page; passes mouse presses to the window.
class PageLabel : public QLabel
{
public:
    explicit PageLabel(std::function<void(Qt::MouseButton)> pressed)
        : m_pressed(std::move(pressed))
    {
        setAlignment(Qt::AlignCenter);
    }

protected:
    // Every button reaches the callback, not only left and right; pagePressed() treats anything
    // but the left button as zoom-out.
    void mousePressEvent(QMouseEvent* event) override { m_pressed(event->button()); }

private:
    std::function<void(Qt::MouseButton)> m_pressed;
};

/// "Tooltip|status text" into the action's two texts.
void setHint(QAction* action, const QString& hint)
{
    // Text before the first bar becomes the tooltip and the rest the status tip, e.g.
    // "Drukuj|Drukuj dokument" gives "Drukuj" and "Drukuj dokument".
    action->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    action->setStatusTip(hint.section(QLatin1Char('|'), 1));
}

} // namespace

PrintPreviewWindow::PrintPreviewWindow(DocumentPrinter& printer, QWidget* parent)
    : QDialog(parent)
    , m_printer(printer)
{
    // action() finds the toolbar actions by their object names, so the names in rows below must
    // stay distinct.
    setObjectName(QStringLiteral("TTestPrintPreviewDlg"));
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    // Each row becomes one toolbar action in this order; each page-moving lambda ends with moved()
    // so the arrows' enabled states follow the new page.
    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
        const char* hint;
        std::function<void()> run;
    } rows[] = {
        { "FirstCmd", "Pierwsza", "Alt+F", "Pierwsza|Idź do pierwszej strony",
            [this] {
                goTo(1);
                moved(false);
            } },
        { "PrevCmd", "Poprzednia", "Alt+P", "Poprzednia|Idź do strony poprzedniej",
            [this] {
                goTo(m_page - 1);
                moved(false);
            } },
        { "NextCmd", "Następna", "Alt+N", "Następna|Idź do strony następnej",
            [this] {
                goTo(m_page + 1);
                moved(false);
            } },
        { "LastCmd", "Ostatnia", "Alt+L", "Ostatnia|Idź do strony ostatniej",
            [this] {
                // Last needs the final count, so all remaining layout is done at once before the
                // jump; moved(true) also re-checks the monochrome action.
                finishLayout();
                goTo(pageCount());
                moved(true);
            } },
        { "ShowColor", "Wydruk monochromatyczny", "Alt+X",
            "Włącz/Wyłącz kolorowanie|Włącza lub wyłacza kolorowanie tekstu i strony zależnie od ustawień programu",
            [this] {
                // The change is written into the printer's own settings, not a copy, and rebuild()
                // makes a new renderer from them, returning to page 1.
                m_printer.settings().colors = false;
                m_printer.settings().color = Qt::white;
                rebuild();
            } },
        { "ZoomCmd", "Powiększenie", "Alt+Z", "Powiększenie|Powiększ/Pomniej (prawy lub lewy przycisk myszy)",
            [this] { setZoom(ZoomMode::WholePage); } },
        { "PrintCmd", "Drukuj", "Ctrl+P", "Drukuj|Drukuj dokument",
            [this] {
                // After printing through the owner's callback, the preview is laid out again and
                // returns to page 1.
                if (onPrint)
                    onPrint();
                rebuild();
            } },
        { "CloseCmd", "Zamknij", "Alt+C", "Zamknij|Zamknij podgląd", [this] { close(); } },
    };
    for (const auto& row : rows) {
        auto* action = new QAction(QString::fromUtf8(row.caption), this);
        action->setObjectName(QString::fromLatin1(row.name));
        action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        setHint(action, QString::fromUtf8(row.hint));
        connect(action, &QAction::triggered, this, row.run);
        connect(action, &QAction::hovered, this,
            [this, action] { m_hintPanel->setText(QStringLiteral("  ") + action->statusTip()); });
        toolbar->addAction(action);
        m_actions << action;
    }
    auto* zoomMenu = new QMenu(this);
    zoomMenu->setObjectName(QStringLiteral("ZoomMenu"));
    zoomMenu->addAction(QStringLiteral("Wysokość strony"), this, [this] { setZoom(ZoomMode::WholePage); });
    zoomMenu->addAction(QStringLiteral("Szerokość strony"), this, [this] { setZoom(ZoomMode::PageWidth); });
    for (int percent : { 25, 50, 100, 200, 400 })
        zoomMenu->addAction(
            QStringLiteral("%1%").arg(percent), this, [this, percent] { setZoom(ZoomMode::Percent, percent); });
    // The zoom button becomes a split button: its face still triggers ZoomCmd (whole page), its
    // arrow opens the fixed-scale menu.
    if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action(QStringLiteral("ZoomCmd"))))) {
        button->setMenu(zoomMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // A toolbar folds buttons that do not fit behind an arrow; these must all stay in sight.
    toolbar->setMinimumWidth(toolbar->sizeHint().width());

    m_scroll = new QScrollArea(this);
    m_scroll->setAccessibleName(QStringLiteral("Podgląd wydruku"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageLabel = new PageLabel([this](Qt::MouseButton b) { pagePressed(b); });
    m_pageLabel->setObjectName(QStringLiteral("SynEditPrintPreview"));
    m_scroll->setWidget(m_pageLabel);
    m_scroll->setWidgetResizable(true);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_hintPanel = new QLabel(status);
    m_hintPanel->setFixedWidth(400);
    m_pagePanel = new QLabel(status);
    m_pagePanel->setMinimumWidth(100);
    status->addWidget(m_hintPanel);
    status->addWidget(m_pagePanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(status);

    m_slices = new QTimer(this);
    // A zero interval fires whenever the event loop is idle, so layout slices take turns with
    // input and painting.
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &PrintPreviewWindow::layoutSlice);
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

QAction* PrintPreviewWindow::action(const QString& name) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QString PrintPreviewWindow::statusText(int panel) const
{
    // Panel 1 is the hint panel; any other number reads the page panel.
    return panel == 1 ? m_hintPanel->text() : m_pagePanel->text();
}

void PrintPreviewWindow::start(QsciScintillaBase* editor)
{
    m_editor = editor;
    // Each start returns to whole-page scale, dropping any zoom chosen in an earlier showing.
    m_zoomMode = ZoomMode::WholePage;
    QAction* print = action(QStringLiteral("PrintCmd"));
    // The print hint names the printer only for a native printer with a name; otherwise the hint
    // is left as it was.
    if (m_printer.outputFormat() == QPrinter::NativeFormat && !m_printer.printerName().isEmpty())
        setHint(print, QStringLiteral("Drukuj (%1)|Drukuj dokument na %1").arg(m_printer.printerName()));
    rebuild();
}

void PrintPreviewWindow::rebuild()
{
    // Before start() has given an editor, Monochrome and Print rebuild nothing.
    if (!m_editor)
        return;
    // Stops slices belonging to the renderer about to be replaced.
    m_slices->stop();
    const int dpi = m_printer.resolution();
    m_measure = QImage(1, 1, QImage::Format_RGB32);
    // The measuring image reports the printer's resolution so text is measured as it will print:
    // 600 dpi / 0.0254 gives 23622 dots per metre, copied to Y so both axes match.
    m_measure.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    m_measure.setDotsPerMeterY(m_measure.dotsPerMeterX());
    m_paper = m_printer.pageLayout().fullRectPixels(dpi).size();
    m_renderer = std::make_unique<PageRenderer>(m_editor, m_printer.settings());
    {
        QPainter p(&m_measure);
        // The painter ends with this block because goTo() and layoutSlice() open their own on the
        // same image, and a device takes one painter at a time.
        m_renderer->paginate(p, m_paper, 1);
    }
    if (!m_renderer->complete())
        m_slices->start();
    goTo(1);
    moved(false);
}

void PrintPreviewWindow::layoutSlice()
{
    // Covers a timeout arriving after done() dropped the renderer or after goTo() or
    // finishLayout() completed the layout.
    if (!m_renderer || m_renderer->complete()) {
        m_slices->stop();
        return;
    }
    QPainter p(&m_measure);
    // A true result is taken as the layout being finished.
    if (m_renderer->paginate(p, m_paper, kSlicePages)) {
        m_slices->stop();
        // The shown page's "$PAGECOUNT$" now has its final value.
        render();
    }
    updateStatus();
    // The page count in the status bar grows with each slice, and moved() keeps Next and Last
    // enabled until layout ends.
    moved(false);
}

void PrintPreviewWindow::finishLayout()
{
    if (!m_renderer || m_renderer->complete())
        return;
    m_slices->stop();
    // This blocks the event loop until every page is laid out, hence the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter p(&m_measure);
    m_renderer->paginate(p, m_paper);
    QApplication::restoreOverrideCursor();
}

int PrintPreviewWindow::pageCount() const
{
    return m_renderer ? m_renderer->pageCount() : 0;
}

bool PrintPreviewWindow::layoutDone() const
{
    return m_renderer && m_renderer->complete();
}

void PrintPreviewWindow::goTo(int page)
{
    if (!m_renderer)
        return;
    // Only the missing pages are laid out: with 3 counted and page 5 asked for, 2 more are
    // requested.
    if (page > pageCount() && !m_renderer->complete()) {
        QPainter p(&m_measure);
        m_renderer->paginate(p, m_paper, page - pageCount());
    }
    // Clamped to the counted pages, and to 1 when none are counted; Next on the last page of a
    // finished layout stays there.
    m_page = std::clamp(page, 1, std::max(1, pageCount()));
    render();
}

void PrintPreviewWindow::moved(bool last)
{
    const bool notFirst = m_page != 1;
    // While layout is unfinished, Next and Last stay enabled on the last counted page because more
    // may follow.
    const bool notLast = m_page < pageCount() || !layoutDone();
    action(QStringLiteral("FirstCmd"))->setEnabled(notFirst);
    action(QStringLiteral("PrevCmd"))->setEnabled(notFirst);
    action(QStringLiteral("NextCmd"))->setEnabled(notLast);
    action(QStringLiteral("LastCmd"))->setEnabled(notLast);
    if (last)
        action(QStringLiteral("ShowColor"))->setEnabled(m_printer.settings().color.rgb() != QColor(Qt::white).rgb());
}

double PrintPreviewWindow::screenScale() const
{
    // Falls back to 96 when the widget reports no dpi; max(1, …) keeps the division from zero. At
    // 96 dpi on a 600 dpi printer the scale is 0.16.
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return screenDpi / std::max(1, m_printer.resolution());
}

int PrintPreviewWindow::zoomPercent() const
{
    if (m_zoomMode == ZoomMode::Percent || m_paper.isEmpty())
        return m_percent;
    // With a 816×1056 viewport the fit uses 800×1040.
    const QSize view = m_scroll->viewport()->size() - QSize(16, 16);
    const double full = screenScale();
    const double byWidth = view.width() / (m_paper.width() * full);
    const double byHeight = view.height() / (m_paper.height() * full);
    // Paper of 4960×7016 layout pixels at a 0.16 scale gives 800/793.6 ≈ 1.008 by width and
    // 1040/1122.6 ≈ 0.926 by height; whole page takes the smaller, 92%.
    const double fit = m_zoomMode == ZoomMode::PageWidth ? byWidth : std::min(byWidth, byHeight);
    // Truncated to a whole percent, at least 1, so the drawn image never has zero size.
    return std::max(1, static_cast<int>(fit * 100));
}

void PrintPreviewWindow::setZoom(ZoomMode mode, int percent)
{
    m_zoomMode = mode;
    // The percent is stored even for the fitting modes, where zoomPercent() ignores it.
    m_percent = percent;
    render();
}

void PrintPreviewWindow::done(int result)
{
    // The renderer is freed here, so start() has to build a new one before the window is shown
    // again.
    m_slices->stop();
    m_renderer.reset();
    QDialog::done(result);
}

void PrintPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The fitting scales follow the window, a fixed percentage does not.
    if (m_zoomMode != ZoomMode::Percent)
        render();
}

void PrintPreviewWindow::pagePressed(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        setZoom(ZoomMode::Percent, m_zoomMode == ZoomMode::WholePage ? 100 : std::min(400, zoomPercent() * 2));
    else
        setZoom(ZoomMode::Percent, std::max(25, zoomPercent() / 2));
}

void PrintPreviewWindow::render()
{
    updateStatus();
    if (!m_renderer || m_paper.isEmpty())
        return;
    // At 92% and a 0.16 scale, a 4960-pixel-wide page becomes a 730-pixel-wide image.
    const double scale = screenScale() * zoomPercent() / 100.0;
    const QSize size(std::max(1, static_cast<int>(m_paper.width() * scale)),
        std::max(1, static_cast<int>(m_paper.height() * scale)));
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.setDotsPerMeterX(m_measure.dotsPerMeterX());
    m_image.setDotsPerMeterY(m_measure.dotsPerMeterY());
    // The white fill stands for the paper; the renderer draws over it.
    m_image.fill(Qt::white);
    {
        // Drawn in the layout's pixels, so the shown page breaks where the printed one does.
        QPainter p(&m_image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // This scale maps the paper's layout pixels onto the image, so drawPage() works in the
        // same units paginate() used.
        p.scale(
            static_cast<double>(size.width()) / m_paper.width(), static_cast<double>(size.height()) / m_paper.height());
        m_renderer->drawPage(p, m_paper, m_page);
    }
    // The label shows a pixmap made from the image, while m_image is kept for pageImage().
    m_pageLabel->setPixmap(QPixmap::fromImage(m_image));
}

void PrintPreviewWindow::updateStatus()
{
    // For example " Strona: 3 z 12"; the second number is the pages laid out so far and grows
    // during slicing.
    m_pagePanel->setText(QStringLiteral(" Strona: %1 z %2").arg(m_page).arg(pageCount()));
}

} // namespace kalmo::output
