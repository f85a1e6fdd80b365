#pragma once
// The clipboard preview (Tf_PodgladSchowka): the clipboard's text as it was when the command ran,
// in a read-only box of a tool window at the top right of the screen. Created once and kept; it
// is not refreshed while it stays open.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kalmo
{

class ClipboardPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ClipboardPreview(QWidget* parent);

    /// Podgldschowka1Click: fills the box from the clipboard and shows the window.
    void showClipboard();
    QPlainTextEdit* text() const { return m_text; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// 10 pixels from the right edge of the work area and from the top, frame included.
    void place();

    QPlainTextEdit* m_text;
    QPushButton* m_ok;
};

} // namespace kalmo
