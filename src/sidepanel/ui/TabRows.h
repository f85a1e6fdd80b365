#pragma once
// The tab row of the help bar drawn in several rows, so that every tab stays visible and one
// click away in a narrow panel and with large fonts: the tabs are laid out in their order, each
// row as full as the width allows and stretched to the whole width; a caption wider than the whole
// width breaks at its spaces. It drives a QTabWidget whose own single-row bar is hidden.

#include <QVector>
#include <QWidget>

class QTabWidget;

namespace kalmo
{

class TabRows : public QWidget
{
    Q_OBJECT
public:
    explicit TabRows(QTabWidget* pages, QWidget* parent = nullptr);

    /// Where tab `index` stands for the current width (empty for a bad index).
    QRect tabRect(int index) const;
    /// The caption as tab `index` shows it (lines joined by "\n").
    QString shownCaption(int index) const;
    int rowCount() const;
    int tabAt(const QPoint& pos) const;
    QTabWidget* pages() const { return m_pages; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Tab {
        QRect rect;
        QString text; // the caption, broken into lines where the width asks for it
    };
    /// The tabs laid out for `width`.
    QVector<Tab> layOut(int width) const;
    /// The caption of tab `index` broken into lines no wider than `width` (elided as a last resort).
    QString captionFor(int index, int width) const;
    int tabWidth(int index) const;
    void relayout();
    /// Tells a listening screen reader which tab has the focus.
    void announceCurrent();

    QTabWidget* m_pages;
    QVector<Tab> m_tabs;
    int m_rows = 0;
};

} // namespace kalmo
