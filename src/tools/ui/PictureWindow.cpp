/*
 * Hosts the picture-to-characters tool: a toolbar, a zoom slider panel, the scaled picture beside
 * the read-only result, a drawn character table, and a progress bar with a cancel button. Loading
 * sets m_picture and m_chosen, and the slider scales what is shown. convert copies the picture and
 * the scale into a shared Job, which pic2ascii::convert processes on a QThread. While the worker
 * runs, a 50 ms timer copies the job's atomic counters into the progress bar; finishConversion,
 * reached through the thread's finished signal, takes the lines unless the run was cancelled.
 * updateButtons sets every button's state from three facts: whether a worker exists, whether a
 * file was chosen and whether a result is held.
 */
#include "tools/ui/PictureWindow.h"

#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "core/Cp1250.h"
#include "tools/PictureToAscii.h"
#include "tools/ui/ToolWindowHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

constexpr int kCellWidth = 7;
constexpr int kCellHeight = 12;

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    // A picture-only button is heard by its hint.
    if (caption.isEmpty())
        b->setAccessibleName(hint);
    return b;
}

} // namespace

PictureWindow::PictureWindow(MainWindow& window)
    : QDialog(nullptr)
    , m_window(window)
{
    setObjectName(QStringLiteral("Tf_PicToASCII"));
    setWindowTitle(QStringLiteral("PictureToASCII (Obrazek na ASCII)"));
    build();
    resize(820, 600);
}

PictureWindow::~PictureWindow()
{
    // A worker that is still running is told to stop and awaited before it is deleted, because a
    // QThread must not be destroyed while it runs; the worker holds its own reference to the job.
    if (m_worker) {
        m_job->cancelled = true;
        m_worker->wait();
        delete m_worker;
    }
}

QImage PictureWindow::characterTable()
{
    QImage canvas(32 * kCellWidth, 8 * kCellHeight, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Codes below 32 are skipped, so the top row of cells stays white. Each code sits in column
    // code % 32 and row code / 32, so code 65 lands at x = 7, y = 24.
    for (int code = 32; code < 256; ++code) {
        const QRect cell((code % 32) * kCellWidth, (code / 32) * kCellHeight, kCellWidth, kCellHeight);
        // Each code is drawn as the character that Cp1250::toUnicode gives for it, centred in its
        // cell.
        painter.drawText(cell, Qt::AlignCenter, QString(Cp1250::toUnicode(static_cast<unsigned char>(code))));
    }
    painter.end();
    // The threshold turns the antialiased glyphs into pure black and white pixels.
    return canvas.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

void PictureWindow::build()
{
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_openButton = toolButton(this, "SpeedButton1", QString(), QStringLiteral("Otwórz obrazek"));
    m_openButton->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    m_zoomButton = toolButton(this, "sb_Zoom", QString(), QStringLiteral("Rozmiar"));
    m_zoomButton->setIcon(
        QIcon::fromTheme(QStringLiteral("zoom-in"), style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    m_convertButton = toolButton(this, "sb_Konwertuj", QStringLiteral("Konwertuj"));
    m_copyButton = toolButton(this, "SpeedButton2", QStringLiteral("Kopiuj ASCII obrazek do schowka"));
    m_insertButton = toolButton(this, "SpeedButton3", QStringLiteral("Wstaw"));
    for (QToolButton* b : { m_openButton, m_zoomButton, m_convertButton, m_copyButton, m_insertButton })
        bar->addWidget(b);
    bar->addStretch(1);
    root->addLayout(bar);

    m_zoomPanel = new QWidget(this);
    m_zoomPanel->setObjectName(QStringLiteral("p_Zoom"));
    auto* zoomLayout = new QHBoxLayout(m_zoomPanel);
    m_zoomLabel = new QLabel(QStringLiteral("Rozmiar: 100%"), m_zoomPanel);
    m_zoom = new QSlider(Qt::Horizontal, m_zoomPanel);
    m_zoom->setObjectName(QStringLiteral("tb_Zoom"));
    m_zoom->setRange(pic2ascii::kMinPosition, pic2ascii::kMaxPosition);
    m_zoom->setValue(pic2ascii::kDefaultPosition);
    zoomLayout->addWidget(m_zoomLabel);
    zoomLayout->addWidget(m_zoom, 1);
    // The zoom panel starts hidden. The zoom button shows it, and moving the mouse into the
    // picture or the result hides it again.
    m_zoomPanel->hide();
    root->addWidget(m_zoomPanel);

    auto* middle = new QHBoxLayout;
    m_scroll = new QScrollArea(this);
    m_scroll->setAccessibleName(QStringLiteral("Obrazek"));
    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("Image1"));
    m_scroll->setWidget(m_image);
    middle->addWidget(m_scroll, 1);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("m_ASCIIObrazek"));
    m_text->setAccessibleName(QStringLiteral("ASCII obrazek"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamily(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    m_text->setFont(mono);
    middle->addWidget(m_text, 2);
    root->addLayout(middle, 1);

    auto* tableGroup = new QGroupBox(QStringLiteral("256-znakowa palleta: "), this);
    auto* tableLayout = new QVBoxLayout(tableGroup);
    auto* table = new QLabel(tableGroup);
    table->setObjectName(QStringLiteral("Image2"));
    table->setPixmap(QPixmap::fromImage(characterTable()));
    tableLayout->addWidget(table);
    root->addWidget(tableGroup);

    auto* bottom = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setValue(0);
    m_cancelButton = toolButton(this, "sb_Przerwij", QStringLiteral("Przerwij"));
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_cancelButton);
    root->addLayout(bottom);

    m_poll = new QTimer(this);
    m_poll->setInterval(50);
    connect(m_poll, &QTimer::timeout, this, [this] {
        if (!m_job)
            return;
        // The maximum is kept at least 1, because a bar whose minimum and maximum are both 0 shows
        // a busy indicator instead of progress. The two atomics are read separately, so they may
        // be one report apart.
        m_progress->setMaximum(std::max(1, m_job->total.load()));
        m_progress->setValue(m_job->done.load());
    });

    connect(m_openButton, &QToolButton::clicked, this, [this] {
        const FileDialogResult r = dialogs().file(this,
            { .mode = FileDialogMode::Open, .title = QStringLiteral("Otwórz"), .filter = pic2ascii::fileFilter() });
        // A cancelled dialog, or an empty first name, loads nothing.
        if (r.accepted && !r.files.isEmpty() && !r.files.first().isEmpty())
            loadFile(r.files.first());
    });
    connect(m_zoomButton, &QToolButton::clicked, this, [this] {
        m_zoomPanel->show();
        m_zoom->setFocus();
    });
    connect(m_zoom, &QSlider::valueChanged, this, [this] {
        // Every change of the slider relabels the panel and redraws the scaled picture at once.
        m_zoomLabel->setText(zoomText());
        showPicture();
    });
    connect(m_convertButton, &QToolButton::clicked, this, &PictureWindow::convert);
    connect(m_copyButton, &QToolButton::clicked, this, &PictureWindow::copyResult);
    connect(m_insertButton, &QToolButton::clicked, this, &PictureWindow::insert);
    connect(m_cancelButton, &QToolButton::clicked, this, &PictureWindow::cancel);
    // Moving the mouse over the picture or the result hides the zoom panel again.
    m_scroll->viewport()->installEventFilter(this);
    m_text->viewport()->installEventFilter(this);
    updateButtons();
}

bool PictureWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter events are acted on, and every event still goes on to the base filter, so the
    // views receive it as usual.
    if (event->type() == QEvent::Enter && m_zoomPanel->isVisible())
        m_zoomPanel->hide();
    return QDialog::eventFilter(watched, event);
}

void PictureWindow::open()
{
    // When leaveColumnSelection returns false, the window is not shown and the main window stays
    // enabled.
    if (!leaveColumnSelection(m_window, QStringLiteral("konwerter Obraz na ASCII")))
        return;
    // The window is non-modal, so the main window is disabled here and enabled again in done.
    m_window.setEnabled(false);
    show();
    raise();
    activateWindow();
}

void PictureWindow::done(int result)
{
    // Closing only raises the cancel flag; a running worker ends later, and finishConversion still
    // runs when it does.
    cancel();
    QDialog::done(result);
    m_window.setEnabled(true);
}

QString PictureWindow::zoomText() const
{
    // Each slider step is five percent: position 20 shows "Rozmiar 100%".
    return QStringLiteral("Rozmiar %1%").arg(m_zoom->value() * 5);
}

QSize PictureWindow::shownSize() const
{
    return { pic2ascii::scaledSide(m_picture.width(), m_zoom->value()),
        pic2ascii::scaledSide(m_picture.height(), m_zoom->value()) };
}

void PictureWindow::loadFile(const QString& path)
{
    const pic2ascii::LoadedPicture loaded = pic2ascii::loadPicture(path);
    // A missing file or a wrong extension leaves the current picture, scale and result untouched.
    if (loaded.status == pic2ascii::LoadStatus::Missing || loaded.status == pic2ascii::LoadStatus::BadExtension) {
        dialogs().error(this, pic2ascii::loadMessage(loaded.status));
        return;
    }
    m_zoomPanel->hide();
    // The scale is reset before the picture is swapped. showPicture is then called explicitly,
    // because setValue emits nothing when the slider already sits at the default.
    m_zoom->setValue(pic2ascii::kDefaultPosition);
    // Any other failed status clears the picture, so the old picture is not shown under the new
    // error.
    m_picture = loaded.status == pic2ascii::LoadStatus::Ok ? loaded.image : QImage();
    showPicture();
    if (loaded.status != pic2ascii::LoadStatus::Ok)
        dialogs().error(this, pic2ascii::loadMessage(loaded.status));
    // Set even when loading failed, so zoom and Konwertuj stay offered; convert returns at once
    // for a null picture.
    m_chosen = true;
    updateButtons();
}

void PictureWindow::showPicture()
{
    if (m_picture.isNull()) {
        m_image->clear();
        // Shrinking the label to 0 × 0 removes the scroll area's bars along with the picture.
        m_image->resize(0, 0);
        return;
    }
    const QSize size = shownSize();
    // A scaled copy bigger than the limit is not drawn; the conversion refuses it as well.
    if (!pic2ascii::fitsLimit(m_picture.size(), m_zoom->value()) || size.isEmpty()) {
        m_image->clear();
        m_image->resize(0, 0);
        return;
    }
    // Width and height are scaled separately by scaledSide, so the aspect ratio is ignored; the
    // fast transformation keeps pixels sharp at large scales.
    m_image->setPixmap(QPixmap::fromImage(m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    m_image->resize(size);
}

void PictureWindow::convert()
{
    // At most one worker runs at a time.
    if (m_worker || m_picture.isNull())
        return;
    if (!pic2ascii::fitsLimit(m_picture.size(), m_zoom->value())) {
        dialogs().error(this, pic2ascii::tooLargeMessage());
        return;
    }
    auto job = std::make_shared<Job>();
    // An estimate taken from the shown height, used until the worker's first report.
    job->total = shownSize().height();
    m_job = job;
    // The worker gets copies of the picture and the scale, so it never touches the window's
    // members. The job is shared, so it lives until both the window and the worker have let it go.
    const QImage picture = m_picture;
    const int position = m_zoom->value();
    m_worker = QThread::create([job, picture, position] {
        job->lines = pic2ascii::convert(picture, position, [&job](int done, int total) {
            job->done = done;
            job->total = total;
            // The callback stores progress for the timer and returns false once cancelled, which
            // is how cancel reaches the conversion.
            return !job->cancelled.load();
        });
    });
    // The thread emits finished from the worker thread; because the receiver is this window,
    // finishConversion runs in the window's thread.
    connect(m_worker, &QThread::finished, this, &PictureWindow::finishConversion);
    m_progress->setMaximum(std::max(1, job->total.load()));
    m_progress->setValue(0);
    // m_worker is already set here, so the buttons switch to the busy state.
    updateButtons();
    m_poll->start();
    m_worker->start();
}

void PictureWindow::cancel()
{
    if (m_job)
        m_job->cancelled = true;
}

void PictureWindow::finishConversion()
{
    m_poll->stop();
    // finished comes just before the thread ends, so wait makes sure the thread has returned
    // before it is scheduled for deletion.
    m_worker->wait();
    m_worker->deleteLater();
    m_worker = nullptr;
    // Moving the job out leaves m_job empty, so the timer and cancel do nothing until the next
    // conversion.
    const std::shared_ptr<Job> job = std::move(m_job);
    // A cancelled run keeps the previous result and text.
    if (!job->cancelled) {
        m_result = job->lines;
        m_text->setPlainText(m_result.join(QLatin1Char('\n')));
    }
    m_progress->setValue(0);
    updateButtons();
    Q_EMIT conversionFinished();
}

void PictureWindow::updateButtons()
{
    const bool busy = m_worker != nullptr;
    const bool picture = m_chosen;
    m_openButton->setEnabled(!busy);
    m_zoomButton->setEnabled(!busy && picture);
    m_zoom->setEnabled(!busy);
    m_convertButton->setEnabled(!busy && picture);
    // Copy and insert need a result, and cancel is offered only while a worker runs.
    m_copyButton->setEnabled(!busy && !m_result.isEmpty());
    m_insertButton->setEnabled(!busy && !m_result.isEmpty());
    m_cancelButton->setEnabled(busy);
}

void PictureWindow::copyResult()
{
    if (m_result.isEmpty())
        return;
    // Copies through the text widget's own selection, then drops the selection so the text looks
    // as it did before.
    m_text->selectAll();
    m_text->copy();
    QTextCursor cursor = m_text->textCursor();
    cursor.clearSelection();
    m_text->setTextCursor(cursor);
}

void PictureWindow::insert()
{
    if (m_result.isEmpty())
        return;
    // A read-only editor gets nothing inserted, but the window still closes through accept, which
    // reaches done and enables the main window again.
    if (!m_window.editor().isReadOnly())
        m_window.editor().replaceSelection(pic2ascii::insertionText(m_result));
    accept();
}

} // namespace kalmo
