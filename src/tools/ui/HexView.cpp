/*
 * Draws a read-only hex page of a HexFile inside a scroll area, and hosts it in a dialog that the
 * main window opens on its current file. HexView::open hands the path to HexFile, works out the
 * offset width from the file size and resets the bars. paintEvent then reads only the bytes of the
 * rows in sight and formats each row with hexRowText. The vertical bar holds first rows directly,
 * or holds them in proportion once the file has more rows than the bar can count; firstRow and
 * scrollToRow convert between the two. HexViewWindow::run checks the file on disk, offers a save,
 * then shows the dialog modally with the main window disabled.
 */
#include "tools/ui/HexView.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace kalmo
{

namespace
{

// The scroll bar counts in int; past this many rows (files over 16 GB) its steps stand for
// several rows each.
constexpr qint64 kMaxBarRows = qint64(1) << 30;

// Prefers Courier New at 10 points; when the matched font is not fixed-pitch, the system's fixed
// font at the same size takes its place, because the columns line up only when every character has
// the same advance.
QFont hexFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(10);
    }
    return font;
}

// Advances are fractional: measure whole runs of characters rather than multiplying one.
int rowWidth(const QFont& font, int digits)
{
    // The row is measured as one string of that many '0' characters, so with a fixed font the
    // result matches the width the painted row takes.
    return QFontMetrics(font).horizontalAdvance(QString(hexCharacterColumn(digits) + kHexRowBytes, QLatin1Char('0')));
}

} // namespace

HexView::HexView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("MPHexEditor1"));
    setAccessibleName(QStringLiteral("Zawartość pliku szesnastkowo"));
    setFont(hexFont());
    const QFontMetrics metrics(font());
    // Both metrics are kept at least 1, because visibleRows divides by the line height.
    m_lineHeight = qMax(1, metrics.height());
    m_charWidth = qMax(1, metrics.horizontalAdvance(QLatin1Char('0')));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

HexFile::Status HexView::open(const QString& path)
{
    const HexFile::Status status = m_file.open(path);
    // Worked out from the size even when the open fails, so the view never keeps the previous
    // file's offset width.
    m_digits = hexOffsetDigits(m_file.size());
    updateScrollBars();
    // A newly opened file always starts at its first row.
    verticalScrollBar()->setValue(0);
    viewport()->update();
    return status;
}

int HexView::visibleRows() const
{
    // Rounds down, with at least one row even when the viewport is shorter than a line.
    return qMax(1, viewport()->height() / m_lineHeight);
}

qint64 HexView::lastFirstRow() const
{
    // The highest first row that still fills the page; 0 when the whole file fits.
    return qMax<qint64>(0, m_file.rowCount() - visibleRows());
}

qint64 HexView::firstRow() const
{
    const qint64 last = lastFirstRow();
    const int value = verticalScrollBar()->value();
    if (last <= kMaxBarRows)
        return value;
    // Past the bar's range each step stands for last / kMaxBarRows rows: with last at 2^31 rows, a
    // value of 2^29 gives row 2^30. The bar's maximum maps to last itself, so the final page is
    // still reached after the rounding down.
    return value >= verticalScrollBar()->maximum() ? last : qint64(double(value) / kMaxBarRows * last);
}

void HexView::scrollToRow(qint64 row)
{
    const qint64 last = lastFirstRow();
    row = qBound<qint64>(0, row, last);
    // The inverse of firstRow: the row is clamped to 0..last, then either kept as it is or scaled
    // into the bar's 0..kMaxBarRows range.
    verticalScrollBar()->setValue(last <= kMaxBarRows ? int(row) : int(double(row) / last * kMaxBarRows));
}

void HexView::updateScrollBars()
{
    const qint64 last = lastFirstRow();
    QScrollBar* v = verticalScrollBar();
    // Capped so the value fits in int; firstRow rescales any position beyond the cap.
    v->setRange(0, int(qMin(last, kMaxBarRows)));
    v->setPageStep(visibleRows());
    v->setSingleStep(1);
    // Four pixels of margin: two before the text, as paintEvent's x shows, and two after it.
    const int textWidth = rowWidth(font(), m_digits) + 4;
    horizontalScrollBar()->setRange(0, qMax(0, textWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(m_charWidth);
}

QString HexView::rowText(qint64 row) const
{
    if (row < 0 || row >= m_file.rowCount())
        return {};
    const QByteArray bytes = m_file.read(row * kHexRowBytes, kHexRowBytes);
    return hexRowText(bytes.constData(), bytes.size(), row * kHexRowBytes, m_digits);
}

void HexView::paintEvent(QPaintEvent*)
{
    // Counted only for paintCount.
    ++m_paints;
    QPainter p(viewport());
    p.setFont(font());
    const qint64 first = firstRow();
    // One row more than fits, so that a partly visible row at the bottom is drawn too.
    const int rows = visibleRows() + 1;
    // One read for the whole page.
    const QByteArray page = m_file.read(first * kHexRowBytes, qint64(rows) * kHexRowBytes);
    // Shifted left by the horizontal bar's value so that wide rows can be scrolled.
    const int x = 2 - horizontalScrollBar()->value();
    const int ascent = QFontMetrics(font()).ascent();
    const QColor offsetColour = palette().color(QPalette::Disabled, QPalette::Text);
    const QColor textColour = palette().color(QPalette::Text);
    const int offsetWidth = QFontMetrics(font()).horizontalAdvance(QString(m_digits + 2, QLatin1Char('0')));
    for (int r = 0; r < rows; ++r) {
        const int from = r * kHexRowBytes;
        // Near the end of the file the read returns fewer bytes, so rows past them are not drawn
        // and the last row may hold fewer than kHexRowBytes bytes.
        if (from >= page.size())
            break;
        const int count = qMin(kHexRowBytes, page.size() - from);
        const QString text = hexRowText(page.constData() + from, count, (first + r) * kHexRowBytes, m_digits);
        const int y = r * m_lineHeight + ascent;
        p.setPen(offsetColour);
        // The offset is drawn in the disabled text colour. The rest of the row skips the first
        // m_digits + 2 characters and starts where their measured width ends.
        p.drawText(x, y, text.left(m_digits));
        p.setPen(textColour);
        p.drawText(x + offsetWidth, y, text.mid(m_digits + 2));
    }
}

void HexView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The bars depend on the viewport's size, so they are recomputed after each resize.
    updateScrollBars();
}

void HexView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        // Home and End jump to the first and the last page; every other key goes to the scroll
        // area's own handling.
        scrollToRow(0);
        return;
    case Qt::Key_End:
        scrollToRow(lastFirstRow());
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

HexViewWindow::HexViewWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tf_HEX_Edytor"));
    setWindowTitle(QStringLiteral("HEX Edytor"));
    m_view = new HexView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Wide enough for a whole row beside the vertical scroll bar, tall enough for 32 rows.
    const QFontMetrics metrics(m_view->font());
    const int frame = 2 * m_view->frameWidth();
    const int bar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    // The width assumes eight offset digits, so rows with more digits may need the horizontal bar.
    resize(rowWidth(m_view->font(), 8) + 8 + bar + frame, metrics.height() * 32 + frame);
}

HexFile::Status HexViewWindow::open(const QString& path)
{
    setWindowTitle(
        QStringLiteral("HEX Edytor - ") + QFileInfo(path).fileName() + QStringLiteral(" [Tylko do odczytu]"));
    return m_view->open(path);
}

void HexViewWindow::run(MainWindow& window)
{
    const QString path = window.fileName();
    // The view reads the file from disk, so a file that was never saved, or is gone, is refused.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        dialogs().message(&window,
            { QStringLiteral("BŁAD !!!"),
                QStringLiteral("Przed uruchomieniem HEX Edytora należy zapisać zmiany w pliku !!!"), MessageIcon::Error,
                static_cast<Answers>(Answer::Ok) });
        return;
    }
    if (window.editor().isModified()) {
        const Answer a = dialogs().message(&window,
            { QStringLiteral("UWAGA !!!"),
                QStringLiteral("Plik został zmodyfikowany, przed otwarciem go w HEX Edytorze należy zapisać "
                               "wszystkie zmiany.\r\rChcesz to zrobić teraz ???"),
                MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
        // A failed save has said so; the view then shows the file as it is on disk.
        if (a == Answer::Yes && window.documents().save)
            window.documents().save();
    }
    // Parentless: the main window is disabled (greyed, as under the other modal tools) while the
    // view is open, and a disabled parent would disable its child too.
    HexViewWindow view(nullptr);
    // Only the Open status goes on to the window; each other status gets its own message and
    // returns before anything is shown.
    switch (view.open(path)) {
    case HexFile::Status::Open:
        break;
    case HexFile::Status::NotRegular:
        dialogs().error(&window,
            QStringLiteral("Plik '%1' nie jest zwykłym plikiem, HEX Edytor pokazuje tylko "
                           "zwykłe pliki !!!")
                .arg(path));
        return;
    case HexFile::Status::Missing:
    case HexFile::Status::Unreadable:
        dialogs().error(&window, QStringLiteral("Nie mogę otworzyć pliku '") + path + QStringLiteral("' !!!"));
        return;
    }
    // The main window is disabled only around exec, so it is enabled again as soon as the dialog
    // closes.
    window.setEnabled(false);
    view.exec();
    window.setEnabled(true);
}

} // namespace kalmo
