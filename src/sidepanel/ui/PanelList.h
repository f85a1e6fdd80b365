#pragma once
// A list of the side panel: one insert action for double-click and Enter (only with a selected
// item), the tab's button enabled exactly while an item is selected, and a horizontal scroll range
// as wide as the widest item plus 20 pixels (items are never cut short). ListTab is the page that
// most tabs are: controls above, the list, the tab's button below.

#include <QListWidget>
#include <QWidget>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace kalmo
{

class Editor;
class MainWindow;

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
    /// The width the items take: the widest text in the list's font plus 20 pixels.
    int extent() const { return m_extent; }

Q_SIGNALS:
    void chosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitExtent(const QStringList& texts);

    QAbstractButton* m_button = nullptr;
    int m_extent = 0;
};

/// Insertion at the caret: nothing in a read-only document; line breaks take the editor's form.
void insertAtCaret(Editor& editor, const QString& text);

/// A "Wstaw" button of a tab, disabled until its list has a selected item.
QPushButton* insertButton(const QString& objectName, QWidget* parent, const QString& caption = QStringLiteral("Wstaw"));

class ListTab : public QWidget
{
    Q_OBJECT
public:
    ListTab(MainWindow& window, const QString& pageName, const QString& listName, const QString& buttonName,
        const QString& caption = QStringLiteral("Wstaw"));

    PanelList* list() const { return m_list; }
    QPushButton* button() const { return m_button; }
    /// The tab became the current one: its button follows the selection again.
    virtual void activated();

protected:
    /// The page's column: controls go above the list (insertWidget at 0) or below it.
    QVBoxLayout* column() const { return m_column; }
    /// Tab reaches `control`, placed above the list, before the list and its button.
    void tabBeforeList(QWidget* control);
    /// Insertion at the caret from the list, then the editor takes the focus back.
    void insertAndFocus(const QString& text);
    QString chosenText() const;

    MainWindow& m_window;
    Editor& m_editor;

private:
    QVBoxLayout* m_column;
    PanelList* m_list;
    QPushButton* m_button;
};

} // namespace kalmo
