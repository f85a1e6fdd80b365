#pragma once
// The hex view (Tf_HEX_Edytor): a read-only window over one file's bytes, 16 to a row, with the
// offset, the hex and the Windows-1250 characters. The widget paints only the rows in sight and
// reads just those bytes, so a file of any size opens at once and memory does not grow with it.

#include "tools/HexDump.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <memory>

namespace kalmo
{

class MainWindow;

class HexView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit HexView(QWidget* parent = nullptr);

    /// Shows `path`; the file's status (nothing is shown unless it is Open).
    HexFile::Status open(const QString& path);
    const HexFile& file() const { return m_file; }

    /// The first row in sight and how many rows fit.
    qint64 firstRow() const;
    int visibleRows() const;
    /// The text of a row in sight (as painted); empty past the end.
    QString rowText(qint64 row) const;
    void scrollToRow(qint64 row);
    /// Paints so far (for measuring the first paint).
    int paintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateScrollBars();
    qint64 lastFirstRow() const;

    HexFile m_file;
    int m_digits = 8;
    int m_lineHeight = 1;
    int m_charWidth = 1;
    int m_paints = 0;
};

class HexViewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HexViewWindow(QWidget* parent = nullptr);
    HexView* view() const { return m_view; }
    /// Opens the file and sets the title; false (nothing shown) when it cannot be shown.
    HexFile::Status open(const QString& path);

    /// "HEX Edytor": the checks and the question, then the modal window on the current file.
    static void run(MainWindow& window);

private:
    HexView* m_view;
};

} // namespace kalmo
