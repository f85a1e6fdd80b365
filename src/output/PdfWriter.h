#pragma once
// Writing a PdfLayout with libharu: the document information, the viewer settings, one PDF page
// per layout page with its lines and its six labels, in the standard fonts with the Windows-1250
// encoder (so Polish letters print without an embedded font). The file is written through the
// atomic save: an old file stays intact when anything fails.

#include "output/PdfLayout.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace kalmo::pdf
{

/// What "Właściwości pliku PDF" edits; lives for the program's run, nothing is stored.
struct DocumentSettings {
    QString author;
    QString subject;
    QString title;
    QString creator = QStringLiteral("Kalmo NotePad");
    QString keywords; // set to the maker's address by defaultSettings()
    QDateTime created;
    bool hideToolbar = false;
    bool hideMenubar = false;
    bool hideWindowUi = false;
    bool centerWindow = false;
    int pageLayout = 0; // single page, one column, two columns left, two columns right
    int pageMode = 0; // none, outlines, thumbnails, full screen
    HeaderFooter headerFooter = kDefaultHeaderFooter;
    Margins margins;
};

/// The settings as the program starts: the maker's address as keywords, created now.
DocumentSettings defaultSettings();

/// The labels' context for a document: its file name, the author and creation fields, now.
LabelContext labelContext(const DocumentSettings& settings, const QString& fileName);

/// Shown instead of writing when the margins leave no room for a line.
QString noRoomMessage();

struct WriteOutcome {
    bool ok = false;
    QString message; // the reason, for the user, when not ok
};

/// The PDF file's bytes, or an empty array and *error set. Progress gets (pages done, pages).
QByteArray renderPdf(const PdfLayout& layout, const DocumentSettings& settings, const LabelContext& context,
    QString* error, const std::function<void(qint64, qint64)>& progress = {});

/// Renders and writes the file atomically. A layout that does not fit is refused with
/// noRoomMessage() before anything is written.
WriteOutcome writePdf(const QString& path, const PdfLayout& layout, const DocumentSettings& settings,
    const LabelContext& context, const std::function<void(qint64, qint64)>& progress = {});

} // namespace kalmo::pdf
