#pragma once
// The print engine: pages of the editor's document laid out and drawn with the job's margins,
// header and footer, frames, line numbers, wrapping and colours. The text itself is drawn by the
// editor control's own page formatter on a hidden view that shares the editor's document, so the
// printed colours are the screen's and the user's editor is never touched while printing.
//
// PageRenderer works on any paint device (the printer, or an image for the preview) and lays out
// pages on demand; DocumentPrinter is the QScintilla printer of the main window's print job.

#include "output/PageSetup.h"

#include <Qsci/qsciprinter.h>
#include <QDateTime>
#include <QRect>
#include <QSize>
#include <memory>
#include <vector>

class QPainter;
class QsciScintillaBase;

namespace kalmo::output
{

class PageRenderer
{
public:
    /// Prints control positions [from, to) of the editor's document (to < 0: to the end).
    PageRenderer(QsciScintillaBase* editor, const PrintSettings& settings, long from = 0, long to = -1);
    ~PageRenderer();

    /// Lays out at most `morePages` further pages on the painter's device (paper of `paper`
    /// device pixels); returns whether the whole range is laid out.
    bool paginate(QPainter& painter, const QSize& paper, int morePages = 1 << 30);
    bool complete() const { return m_complete; }
    /// Pages laid out so far.
    int pageCount() const { return static_cast<int>(m_starts.size()); }
    /// Draws a laid-out page (from 1). `$PAGECOUNT$` prints the pages laid out so far.
    void drawPage(QPainter& painter, const QSize& paper, int page);

    /// The moment "$DATE$" and "$TIME$" show.
    void setPrinted(const QDateTime& moment) { m_printed = moment; }

private:
    struct Areas {
        QRect body;
        QRect header;
        QRect footer;
    };
    Areas areas(const QPainter& painter, const QSize& paper, int page) const;
    void drawBand(QPainter& painter, const HeaderFooter& band, const QRect& area, bool header, int page) const;
    int bandHeight(const QPainter& painter, const HeaderFooter& band) const;
    int lineNumberWidth(const QPainter& painter) const;

    const PrintSettings& m_settings;
    std::unique_ptr<QsciScintillaBase> m_view;
    long m_from;
    long m_to;
    std::vector<long> m_starts; // first position of every laid-out page
    long m_next;
    bool m_complete = false;
    QDateTime m_printed = QDateTime::currentDateTime();
};

class DocumentPrinter : public QsciPrinter
{
public:
    DocumentPrinter();

    PrintSettings& settings() { return m_settings; }
    const PrintSettings& settings() const { return m_settings; }

    /// A printer in a clean state with this one's choices: printer or file, paper, copies, range,
    /// title and job settings. A print job that fails can leave its printer unusable.
    std::unique_ptr<DocumentPrinter> freshCopy() const;

    /// Prints lines [from, to] (from 0; negative: the whole document) of the editor's document
    /// on this printer, honouring the printer's page range; returns the pages printed, 0 when
    /// there was nothing to print or the printer could not start.
    int printRange(QsciScintillaBase* editor, int from = -1, int to = -1) override;
    int printRange(QsciScintillaBase* editor, QPainter& painter, int from = -1, int to = -1) override;

private:
    PrintSettings m_settings;
};

} // namespace kalmo::output
