/*
 * Turns a PdfLayout into PDF bytes with libharu and writes them to disk. renderPdf creates a
 * libharu document whose error handler stores the first error in an ErrorState. After each stage,
 * the `failed` lambda checks that state, drops the document and turns the error into a user
 * message. The information fields and viewer preferences are set first. Then each layout page gets
 * its lines and its six labels, and the whole document is saved into libharu's memory stream and
 * copied out into a QByteArray. writePdf refuses a layout that fits no line, renders it, and hands
 * the bytes to the atomic save.
 */
#include "output/PdfWriter.h"

#include "core/Cp1250.h"
#include "documents/AtomicSave.h"
#include "documents/DocumentRules.h"

#include <hpdf.h>
#include <memory>

namespace kalmo::pdf
{

DocumentSettings defaultSettings()
{
    DocumentSettings s;
    s.keywords = makerAddress();
    // The creation time is stamped here, once per DocumentSettings, not at each write.
    s.created = QDateTime::currentDateTime();
    return s;
}

LabelContext labelContext(const DocumentSettings& settings, const QString& fileName)
{
    // `now` is read at each call, so a context made just before writing carries the writing
    // moment, while `created` comes from the settings.
    return { fileName, settings.author, settings.created, QDateTime::currentDateTime() };
}

QString noRoomMessage()
{
    return QStringLiteral("Marginesy są większe niż strona: nie mieści się na niej żadna linia tekstu. "
                          "Zmniejsz marginesy lub rozmiar czcionki !!!");
}

namespace
{

// libharu reports errors through this handler and goes on returning error codes; the first one
// is kept and ends the rendering.
struct ErrorState {
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void recordError(HPDF_STATUS error, HPDF_STATUS detail, void* data)
{
    auto* state = static_cast<ErrorState*>(data);
    // Later errors leave the stored pair unchanged, so the message reports the error that started
    // the failure.
    if (state->error == HPDF_OK) {
        state->error = error;
        state->detail = detail;
    }
}

// Text for the CP1250 encoder; characters the code page lacks print as '?', and NUL, which
// would end the C string, as a space.
QByteArray encode(const QString& text)
{
    // One output byte per UTF-16 unit, as a single-byte code page needs, so the array is sized
    // exactly before the loop fills it.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (QChar c : text) {
        if (c.unicode() == 0) {
            *out++ = ' ';
            continue;
        }
        const std::optional<unsigned char> b = Cp1250::fromUnicode(c);
        *out++ = static_cast<char>(b ? *b : '?');
    }
    return bytes;
}

HPDF_Date pdfDate(const QDateTime& t)
{
    // The offset is in seconds. For example, +7200 gives '+', 2 hours and 0 minutes, and -19800
    // gives '-', 5 hours (19800 / 3600) and 30 minutes (1800 / 60).
    const int offset = t.offsetFromUtc();
    HPDF_Date d {};
    d.year = t.date().year();
    d.month = t.date().month();
    d.day = t.date().day();
    d.hour = t.time().hour();
    d.minutes = t.time().minute();
    d.seconds = t.time().second();
    d.ind = offset == 0 ? 'Z' : (offset > 0 ? '+' : '-');
    d.off_hour = std::abs(offset) / 3600;
    d.off_minutes = std::abs(offset) % 3600 / 60;
    return d;
}

// Lets the unique_ptr call HPDF_Free on every return path, the early error returns included.
struct DocDeleter {
    void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};

} // namespace

QByteArray renderPdf(const PdfLayout& layout, const DocumentSettings& settings, const LabelContext& context,
    QString* error, const std::function<void(qint64, qint64)>& progress)
{
    ErrorState state;
    // `state` is the handler's user data. It is declared before `owner`, so it is still alive when
    // the document is freed.
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocDeleter> owner(HPDF_New(&recordError, &state));
    HPDF_Doc doc = owner.get();
    // Prints the error in hexadecimal, padded to four digits (error 4117 shows as 1015), and the
    // detail in decimal.
    const auto failed = [&] {
        if (state.error == HPDF_OK)
            return false;
        if (error)
            *error = QStringLiteral("Nie mogę utworzyć pliku PDF. Wystąpił błąd biblioteki PDF nr 0x%1 (%2) !!!")
                         .arg(state.error, 4, 16, QLatin1Char('0'))
                         .arg(state.detail);
        return true;
    };
    // A null document means the error handler was never set up, so the message is set here
    // directly.
    if (!doc) {
        if (error)
            *error = QStringLiteral("Nie mogę utworzyć pliku PDF: brak pamięci !!!");
        return {};
    }
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    // The encoder first: the information fields are encoded with the current one.
    HPDF_SetCurrentEncoder(doc, "CP1250");
    const std::pair<HPDF_InfoType, QString> fields[] = {
        { HPDF_INFO_AUTHOR, settings.author },
        { HPDF_INFO_CREATOR, settings.creator },
        { HPDF_INFO_TITLE, settings.title },
        { HPDF_INFO_SUBJECT, settings.subject },
        { HPDF_INFO_KEYWORDS, settings.keywords },
    };
    // Empty fields are skipped, so those information entries are absent from the file instead of
    // empty.
    for (const auto& [type, value] : fields)
        if (!value.isEmpty())
            HPDF_SetInfoAttr(doc, type, encode(value).constData());
    // An invalid date leaves the creation date out.
    if (settings.created.isValid())
        HPDF_SetInfoDateAttr(doc, HPDF_INFO_CREATION_DATE, pdfDate(settings.created));
    HPDF_UINT preferences = 0;
    if (settings.hideToolbar)
        preferences |= HPDF_HIDE_TOOLBAR;
    if (settings.hideMenubar)
        preferences |= HPDF_HIDE_MENUBAR;
    if (settings.hideWindowUi)
        preferences |= HPDF_HIDE_WINDOW_UI;
    if (settings.centerWindow)
        preferences |= HPDF_CENTER_WINDOW;
    // The viewer preference is written only when at least one flag is set.
    if (preferences)
        HPDF_SetViewerPreference(doc, preferences);
    // Out-of-range stored values are clamped into 0..3, the four layouts and page modes
    // DocumentSettings lists.
    HPDF_SetPageLayout(doc, static_cast<HPDF_PageLayout>(std::clamp(settings.pageLayout, 0, 3)));
    HPDF_SetPageMode(doc, static_cast<HPDF_PageMode>(std::clamp(settings.pageMode, 0, 3)));
    // One font object serves both the body text and the labels; only its size changes. A failure
    // to get it stops the render before any page is added.
    HPDF_Font font = HPDF_GetFont(doc, baseFontName(layout.options().font), "CP1250");
    if (failed())
        return {};

    const LayoutOptions& options = layout.options();
    // `at` throws std::out_of_range for a bad textSize index instead of reading past the table.
    const TextSize& ts = textSizes().at(options.textSize);
    const double height = options.page.height;
    // Layout positions are top edges, but PDF text is placed at its baseline, with y growing
    // upward. So y = height - top - ascent. For example, a page 842 high, top 28 and a scaled
    // ascent of 8.4 give y = 805.6.
    const double lineAscent = FontMetrics::ascent(options.font) * ts.size / 1000.0;
    const double labelAscent = FontMetrics::ascent(options.font) * kLabelFontSize / 1000.0;
    const int pages = layout.pageCount();
    for (int index = 0; index < pages; ++index) {
        HPDF_Page page = HPDF_AddPage(doc);
        HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(options.page.width));
        HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height));
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(ts.size));
        const QStringList lines = layout.pageLines(index);
        double top = layout.textTop();
        for (const QString& line : lines) {
            // Empty lines print nothing but still advance `top` by the leading, so blank lines
            // keep their space on the page.
            if (!line.isEmpty())
                HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(layout.textLeft()),
                    static_cast<HPDF_REAL>(height - top - lineAscent), encode(line).constData());
            top += ts.leading;
        }
        HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(kLabelFontSize));
        for (const Label& label : layout.labels(index, settings.headerFooter, context))
            if (!label.text.isEmpty())
                HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(label.left),
                    static_cast<HPDF_REAL>(height - label.top - labelAscent), encode(label.text).constData());
        HPDF_Page_EndText(page);
        // Errors are checked once per page, after the text block is closed.
        if (failed())
            return {};
        if (progress)
            progress(index + 1, pages);
    }
    HPDF_SaveToStream(doc);
    if (failed())
        return {};
    QByteArray bytes;
    // The stream size is read first so the array can be allocated. The reset then rewinds the
    // stream so reading starts at its first byte.
    bytes.resize(static_cast<qsizetype>(HPDF_GetStreamSize(doc)));
    HPDF_ResetStream(doc);
    qsizetype done = 0;
    while (done < bytes.size()) {
        HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size() - done);
        // `size` goes in as the room left in the array and comes back as the number of bytes
        // actually copied.
        const HPDF_STATUS status = HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(bytes.data() + done), &size);
        done += size;
        // The end of the stream may come through the error handler too.
        if (state.error == HPDF_STREAM_EOF)
            state.error = HPDF_OK;
        // Stops on end of stream or on a read of zero bytes, so the loop cannot spin without
        // progress.
        if (status == HPDF_STREAM_EOF || size == 0)
            break;
        if (failed())
            return {};
    }
    // Trims the array to the bytes actually read.
    bytes.resize(done);
    return bytes;
}

WriteOutcome writePdf(const QString& path, const PdfLayout& layout, const DocumentSettings& settings,
    const LabelContext& context, const std::function<void(qint64, qint64)>& progress)
{
    if (!layout.fits())
        return { false, noRoomMessage() };
    QString error;
    const QByteArray bytes = renderPdf(layout, settings, context, &error, progress);
    // An empty result means renderPdf failed, and its message is passed on.
    if (bytes.isEmpty())
        return { false, error };
    // The file is replaced only through the atomic save, after the whole document exists in
    // memory.
    const SaveResult saved = saveFileAtomically(path, bytes);
    if (!saved.ok)
        return { false, saveErrorMessage(saved) };
    return { true, {} };
}

} // namespace kalmo::pdf
