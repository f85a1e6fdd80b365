#pragma once
// The per-match question of a replace pass (TConfirmReplaceDialog). One box serves every prompt
// of a pass; the search commands delete it when the pass ends.

#include <QDialog>

class QLabel;

namespace kalmo {

class ConfirmReplaceDialog : public QDialog {
    Q_OBJECT
public:
    enum Result { Cancel = 0, Yes = 1, YesToAll = 2, No = 3 };

    explicit ConfirmReplaceDialog(QWidget* parent = nullptr);

    /// Sets the question and moves the box next to the match (screen co-ordinates).
    void placeNearMatch(const QRect& window, int matchX, int lineTop, int lineBottom, const QString& searchText,
                        const QString& replacementText);
    QString question() const;

private:
    void fitContents();

    QLabel* m_label;
};

}  // namespace kalmo
