#pragma once
// Tf_WklejWilokrotnie: asks how many times to paste the clipboard. Created once with the main
// window and kept, so the count stays between uses.

#include <QDialog>
#include <optional>

class QSpinBox;

namespace kalmo {

class PasteManyWindow : public QDialog {
    Q_OBJECT
public:
    explicit PasteManyWindow(QWidget* parent);
    /// Shows the window modally; the count on OK, nothing on "Anuluj" or Esc.
    std::optional<int> ask();
    QSpinBox* countEdit() const { return m_count; }

private:
    QSpinBox* m_count;
};

}  // namespace kalmo
