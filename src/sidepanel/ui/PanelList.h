#pragma once
// A list of the side panel: one insert action for double-click and Enter (only with a selected
// item), and the tab's button enabled exactly while an item is selected.

#include <QListWidget>

class QAbstractButton;

namespace kalmo
{

class Editor;

class PanelList : public QListWidget
{
    Q_OBJECT
public:
    PanelList(const QString& objectName, QWidget* parent);
    /// The tab's "Wstaw" (or "Wyślij") that follows the selection.
    void setButton(QAbstractButton* button);
    /// Enables the button exactly when an item is selected.
    void refreshButton();
    bool hasChosenItem() const;
    /// Fills the list, keeping a path or other data per item when given.
    void fill(const QStringList& texts, const QStringList& data = {});

Q_SIGNALS:
    void chosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAbstractButton* m_button = nullptr;
};

/// Insertion at the caret: nothing in a read-only document; line breaks take the editor's form.
void insertAtCaret(Editor& editor, const QString& text);

} // namespace kalmo
