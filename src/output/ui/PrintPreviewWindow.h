#pragma once
// The preview window `TTestPrintPreviewDlg` ("Podgląd wydruku"): the print job's pages, one at a
// time, with page moves, zoom, monochrome and print. Pages are laid out on demand: the first is
// shown at once, the rest are counted in short slices while the window stays responsive, and a
// page is drawn only when it is shown. Created once by the print feature and kept for the run.

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QTimer;
class QToolButton;
class QsciScintillaBase;

namespace kalmo::output
{

class DocumentPrinter;
class PageRenderer;

class PrintPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    PrintPreviewWindow(DocumentPrinter& printer, QWidget* parent);
    ~PrintPreviewWindow() override;

    /// Lays out the editor's document anew and shows its first page, in whole-page scale.
    void start(QsciScintillaBase* editor);

    enum class ZoomMode { WholePage, PageWidth, Percent };
    void setZoom(ZoomMode mode, int percent = 100);
    ZoomMode zoomMode() const { return m_zoomMode; }
    /// The scale shown, in percent of the page's real size.
    int zoomPercent() const;
    /// A mouse button pressed on the page.
    void pagePressed(Qt::MouseButton button);

    int currentPage() const { return m_page; }
    /// Pages laid out so far; all of them once layoutDone().
    int pageCount() const;
    bool layoutDone() const;
    /// Lays out every remaining page at once.
    void finishLayout();

    QAction* action(const QString& name) const;
    QString statusText(int panel) const;
    /// The page as last drawn.
    const QImage& pageImage() const { return m_image; }

    /// Prints every page without a dialog; the owner's print path (set by the print job).
    std::function<void()> onPrint;

    /// Closing lets go of the laid-out pages and of the view that shares the editor's document.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void goTo(int page);
    void moved(bool last);
    void rebuild();
    void layoutSlice();
    void render();
    void updateStatus();
    double screenScale() const; // display pixels per layout pixel at 100 %

    DocumentPrinter& m_printer;
    QsciScintillaBase* m_editor = nullptr;
    std::unique_ptr<PageRenderer> m_renderer;
    QImage m_measure; // the layout's device: the printer's resolution, no pixels to speak of
    QSize m_paper; // in layout pixels
    int m_page = 1;
    ZoomMode m_zoomMode = ZoomMode::WholePage;
    int m_percent = 100;
    QImage m_image;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_hintPanel = nullptr;
    QLabel* m_pagePanel = nullptr;
    QTimer* m_slices = nullptr;
    QList<QAction*> m_actions;
};

} // namespace kalmo::output
