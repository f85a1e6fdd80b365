/*
 * The PDF export window: page, orientation, text size, font and wrapping on the left, a page
 * preview on the right, and the page count in the status bar. prepare takes the text and resets
 * the controls while m_preparing is set, so their signal handlers do nothing until one
 * applyPageSize at the end. After that, any change runs applyPageSize or rebuild, which lays the
 * text out again and points the preview at the members m_layout, m_settings.headerFooter and
 * m_context. OK in the properties dialog also rebuilds. create checks the layout, asks for a path,
 * writes the file, opens it and closes the window with Accepted.
 */
#include "output/ui/PdfWindow.h"

#include "app/Dialogs.h"
#include "output/ui/PdfPreview.h"
#include "output/ui/PdfPropertiesWindow.h"
#include "textops/TextProgress.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

const QString kCaption = QStringLiteral("Utwórz plik PDF ...");

} // namespace

PdfWindow::PdfWindow(QWidget* parent)
    : QDialog(parent)
    , m_settings(pdf::defaultSettings())
{
    setObjectName(QStringLiteral("Tf_CreatePDF"));
    setWindowTitle(kCaption);
    // Both are replaceable members: by default the finished file opens with the desktop's handler
    // and the properties dialog runs modally. create and openProperties only call through them.
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    runProperties = [](PdfPropertiesWindow& w) { return w.exec(); };
    build();
    resize(900, 700);
}

PdfWindow::~PdfWindow() = default;

void PdfWindow::build()
{
    auto* left = new QWidget(this);
    // At least the classic width, wider where a larger font needs it.
    left->setMinimumWidth(210);
    left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);

    m_pageSize = new QComboBox(left);
    m_pageSize->setObjectName(QStringLiteral("ComboBox3"));
    // Items follow the pdf::pageSizes order, so the combo index is used directly as an index into
    // pageSizes in applyPageSize.
    for (const pdf::PageSize& s : pdf::pageSizes())
        m_pageSize->addItem(QString::fromLatin1(s.name));
    m_pageSize->setMaxVisibleItems(20);
    auto* sizeCaption = new QLabel(QStringLiteral("&Rozmiar strony"), left);
    sizeCaption->setBuddy(m_pageSize);
    column->addWidget(sizeCaption);
    column->addWidget(m_pageSize);
    m_sizeText = new QLabel(left);
    m_sizeText->setObjectName(QStringLiteral("l_Rozmiar"));
    column->addWidget(m_sizeText);

    auto* orientation = new QGroupBox(QStringLiteral("&Orientacja:"), left);
    auto* orientationRow = new QHBoxLayout(orientation);
    auto* radios = new QVBoxLayout;
    m_portrait = new QRadioButton(QStringLiteral("Pionowa"), orientation);
    m_portrait->setObjectName(QStringLiteral("rb_Pionowa"));
    m_landscape = new QRadioButton(QStringLiteral("Pozioma"), orientation);
    m_landscape->setObjectName(QStringLiteral("rb_Pozioma"));
    radios->addWidget(m_portrait);
    radios->addWidget(m_landscape);
    radios->addStretch();
    orientationRow->addLayout(radios);
    auto* outlineArea = new QWidget(orientation);
    outlineArea->setFixedSize(60, 62);
    m_orientationPreview = new QFrame(outlineArea);
    m_orientationPreview->setObjectName(QStringLiteral("p_PodgladOrientacji"));
    static_cast<QFrame*>(m_orientationPreview)->setFrameShape(QFrame::Box);
    m_orientationPreview->setAutoFillBackground(true);
    m_orientationPreview->setBackgroundRole(QPalette::Base);
    m_orientationPreview->setCursor(Qt::PointingHandCursor);
    m_orientationPreview->installEventFilter(this);
    orientationRow->addWidget(outlineArea);
    column->addWidget(orientation);

    m_textSize = new QComboBox(left);
    m_textSize->setObjectName(QStringLiteral("ComboBox2"));
    for (const pdf::TextSize& t : pdf::textSizes())
        m_textSize->addItem(QString::fromUtf8(t.caption));
    auto* textSizeCaption = new QLabel(QStringLiteral("Ro&zmiar czcionki"), left);
    textSizeCaption->setBuddy(m_textSize);
    column->addWidget(textSizeCaption);
    column->addWidget(m_textSize);

    m_font = new QComboBox(left);
    m_font->setObjectName(QStringLiteral("ComboBox1"));
    // This order is cast straight to pdf::Font in options and prepare, so it must follow the
    // enum's values.
    for (pdf::Font f : { pdf::Font::Arial, pdf::Font::CourierNew, pdf::Font::TimesNewRoman })
        m_font->addItem(pdf::fontCaption(f));
    auto* fontCaption = new QLabel(QStringLiteral("&Czcionka"), left);
    fontCaption->setBuddy(m_font);
    column->addWidget(fontCaption);
    column->addWidget(m_font);

    m_wrap = new QCheckBox(QStringLiteral("Z&awijaj tekst"), left);
    m_wrap->setObjectName(QStringLiteral("cb_ZawijajTekst"));
    column->addWidget(m_wrap);

    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(new QLabel(QStringLiteral("Linii/stronę"), left));
    m_linesPerPage = new QLabel(left);
    m_linesPerPage->setObjectName(QStringLiteral("l_LiniNaStrone"));
    linesRow->addWidget(m_linesPerPage);
    linesRow->addStretch();
    column->addLayout(linesRow);

    auto* properties = new QToolButton(left);
    properties->setObjectName(QStringLiteral("SpeedButton2"));
    properties->setText(QStringLiteral("Właściwości dokumentu PDF"));
    properties->setToolButtonStyle(Qt::ToolButtonTextOnly);
    properties->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(properties);
    column->addStretch();
    auto* createButton = new QPushButton(QStringLiteral("Utwórz"), left);
    createButton->setObjectName(QStringLiteral("BitBtn1"));
    createButton->setDefault(true);
    column->addWidget(createButton);

    m_preview = new PdfPreview(this);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);

    auto* row = new QHBoxLayout;
    row->addWidget(left);
    row->addWidget(m_preview, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addLayout(row, 1);
    outer->addWidget(m_status);

    connect(m_pageSize, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { applyPageSize(); });
    // Each radio button reacts only when it turns on, so one change of orientation runs
    // applyPageSize once, not twice.
    connect(m_portrait, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            applyPageSize();
    });
    connect(m_landscape, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            applyPageSize();
    });
    connect(m_textSize, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { rebuild(); });
    connect(m_font, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { rebuild(); });
    connect(m_wrap, &QCheckBox::toggled, this, [this] { rebuild(); });
    connect(properties, &QToolButton::clicked, this, [this] { openProperties(); });
    connect(createButton, &QPushButton::clicked, this, [this] { create(); });
}

void PdfWindow::prepare(const QStringList& lines, const QString& fileName, int tabWidth)
{
    m_lines = lines;
    m_tabWidth = tabWidth;
    m_fileName = fileName;
    // While this is set, applyPageSize and rebuild return at once, so the five resets below cost a
    // single layout, the one at the end.
    m_preparing = true;
    m_font->setCurrentIndex(static_cast<int>(pdf::Font::TimesNewRoman));
    m_textSize->setCurrentIndex(pdf::kDefaultTextSize);
    // If no item reads "A4", the previous page size stays selected.
    m_pageSize->setCurrentText(QStringLiteral("A4"));
    m_wrap->setChecked(true);
    m_portrait->setChecked(true);
    m_preparing = false;
    applyPageSize();
}

void PdfWindow::setLandscape(bool landscape)
{
    (landscape ? m_landscape : m_portrait)->setChecked(true);
}

bool PdfWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_orientationPreview && event->type() == QEvent::MouseButtonPress) {
        // A press on the outline flips the orientation and is consumed. The radio toggle then runs
        // applyPageSize.
        setLandscape(!m_landscape->isChecked());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PdfWindow::applyPageSize()
{
    if (m_preparing)
        return;
    // max(0, ...) turns the -1 of an empty combo into the first size.
    const pdf::PageSize& size = pdf::pageSizes().at(std::max(0, m_pageSize->currentIndex()));
    const bool landscape = m_landscape->isChecked();
    m_sizeText->setText(pdf::sizeDescription(size, landscape));
    m_page = pdf::pageDimensions(size, landscape);
    // The outline sits inside the 60 by 62 area: 41 by 58 at x = 9 when upright, 58 by 41 at y =
    // 10 when lying down.
    m_orientationPreview->setGeometry(landscape ? QRect(1, 10, 58, 41) : QRect(9, 0, 41, 58));
    rebuild();
}

pdf::LayoutOptions PdfWindow::options() const
{
    pdf::LayoutOptions o;
    o.page = m_page;
    o.font = static_cast<pdf::Font>(std::max(0, m_font->currentIndex()));
    o.textSize = std::max(0, m_textSize->currentIndex());
    o.wrap = m_wrap->isChecked();
    o.margins = m_settings.margins;
    o.tabWidth = m_tabWidth;
    return o;
}

void PdfWindow::rebuild()
{
    if (m_preparing)
        return;
    // The preview is cleared first, so it holds no pointer into m_layout while m_layout is being
    // replaced.
    m_preview->setLayout(nullptr, nullptr, nullptr);
    ThrottledProgress progress(kCaption + QStringLiteral("  - trwa generowanie podglądu PDF proszę czekać (wykonano "),
        [this](const QString& caption) { setWindowTitle(caption); });
    // While the layout is built, progress is shown in the window's title, which is set back to the
    // plain caption afterwards.
    m_layout = pdf::PdfLayout::make(m_lines, options(), [&](qint64 done, qint64 total) { progress(done, total); });
    setWindowTitle(kCaption);
    // The context is rebuilt from the current settings and file name after each layout, so new
    // properties reach the labels.
    m_context = pdf::labelContext(m_settings, m_fileName);
    m_linesPerPage->setText(QString::number(m_layout.linesPerPage()));
    m_preview->setLayout(&m_layout, &m_settings.headerFooter, &m_context);
    m_status->showMessage(QStringLiteral("Stron: %1").arg(m_layout.pageCount()));
}

void PdfWindow::openProperties()
{
    // Made on first use as a child of this window and kept; it is filled again from the settings
    // before each showing.
    if (!m_properties)
        m_properties = new PdfPropertiesWindow(m_settings, this);
    m_properties->prepare(m_page, m_fileName);
    if (runProperties(*m_properties) == QDialog::Accepted)
        rebuild();
}

bool PdfWindow::create()
{
    // A layout that does not fit gets the warning, and nothing is asked or written.
    if (!m_layout.fits()) {
        dialogs().warning(this, pdf::noRoomMessage());
        return false;
    }
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.ownReplaceQuestion = true;
    request.title = QStringLiteral("Zapisz jako PDF");
    request.filter = QStringLiteral("Plik PDF (*.pdf);;Wszystkie pliki (*)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QFileInfo document(m_fileName);
    // The document's folder and base name with ".pdf" are offered only when the file name points
    // to an existing file.
    if (!m_fileName.isEmpty() && document.isFile()) {
        request.directory = document.absolutePath();
        request.fileName = document.completeBaseName() + QStringLiteral(".pdf");
    }
    QString path;
    // Cancelling or getting no path ends the loop. A path that does not exist is used as it is.
    // For an existing file, Yes overwrites it, No opens the file dialog again, and any other
    // answer stops.
    for (;;) {
        const FileDialogResult chosen = dialogs().file(this, request);
        if (!chosen.accepted || chosen.files.isEmpty() || chosen.files.first().isEmpty())
            return false;
        path = chosen.files.first();
        if (!QFileInfo::exists(path))
            break;
        const Answer answer = dialogs().message(this,
            { QStringLiteral("UWAGA !!!"),
                QStringLiteral("Wskazany plik już istnieje. Czy chcesz go zastapić teraz ???"), MessageIcon::Warning,
                Answer::Yes | Answer::No | Answer::Cancel });
        if (answer == Answer::Yes)
            break;
        if (answer != Answer::No)
            return false;
    }
    ThrottledProgress progress(kCaption + QStringLiteral("  - trwa zapisywanie pliku PDF (wykonano "),
        [this](const QString& caption) { setWindowTitle(caption); });
    const pdf::WriteOutcome outcome = pdf::writePdf(
        path, m_layout, m_settings, m_context, [&](qint64 done, qint64 total) { progress(done, total); });
    setWindowTitle(kCaption);
    // On failure the message is shown and the window stays open, so the user can try again.
    if (!outcome.ok) {
        dialogs().error(this, outcome.message);
        return false;
    }
    // The file is opened before accept, so exec returns only after the hand-off to the viewer.
    openFile(path);
    accept();
    return true;
}

} // namespace kalmo
