#pragma once
// "Szablony" (Tf_Szablony): the templates grouped by category as icons, a preview of the one
// clicked, and the organising panel over the list. Made once per main window and shown modally by
// the "Z szablonu" command (TemplateCommands.cpp), which takes chosenTemplate() after "Wstaw".
// The rules (grouping, preview, every change to the library) are the core's (tools/Templates*.h).

#include "tools/TemplatesOrganiser.h"

#include <QDialog>
#include <QFont>
#include <memory>

class QActionGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace kalmo
{

class MainWindow;

class TemplatesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TemplatesWindow(MainWindow& window);
    ~TemplatesWindow() override;

    /// Builds the template view anew: no template chosen, empty preview, the panel hidden.
    void rebuild();
    /// The full path of the template last clicked, or empty.
    QString chosenTemplate() const { return m_chosen; }
    /// The groups shown, top to bottom.
    QStringList groupNames() const;
    /// The icon view of a group (nullptr when not shown).
    QListWidget* groupView(const QString& group) const;
    QPlainTextEdit* preview() const { return m_preview; }

    /// A click on a template's icon: previews it and makes it the chosen template.
    void previewTemplate(const QString& name);
    /// "Wstaw": accepts the chosen template while the preview is not empty.
    void insertChosen();
    /// "Czcionka" menu item `index` (0-4, as the menu lists them).
    void choosePreviewFont(int index);

    // The organising panel.
    void openOrganiser();
    void closeOrganiser(); // "OK"
    bool organiserOpen() const;
    /// Selects a category of `cb_Kategorie` by its text.
    void selectCategory(const QString& category);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildOrganiser();
    void placeOrganiser();
    void fitGroupHeights();
    void showNotice(const templates::Notice& notice);
    /// Shows what the change reports; true when it was done.
    bool report(const templates::Change& change);
    void setListSideEnabled(bool enabled);

    // Organiser handlers.
    void fillCategories(const QString& select);
    void categoryChosen();
    void fillCategoryFiles();
    QString currentCategory() const;
    bool othersChosen() const;
    void addCategory();
    void removeCategory();
    void addExtension();
    void showMaskMenu();
    void extensionTicked();
    void iconChosen(int index);
    void addFile();
    void removeFile();
    void renameFile();
    void fileSelectionChanged();

    MainWindow& m_window;
    QString m_chosen;
    QString m_folder;

    QGroupBox* m_listGroup;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    QGroupBox* m_previewGroup;
    QPlainTextEdit* m_preview;
    QPushButton* m_insert;
    QPushButton* m_cancel;
    QPushButton* m_help;
    QPushButton* m_fontButton;
    QPushButton* m_organise;
    QMenu* m_fontMenu;
    QActionGroup* m_fontGroup;
    struct Group;
    std::vector<Group> m_groups;

    QFrame* m_panel = nullptr;
    std::unique_ptr<templates::TemplateOrganiser> m_organiser;
    bool m_filling = false;
    QComboBox* m_categories = nullptr;
    QPushButton* m_addCategory = nullptr;
    QPushButton* m_removeCategory = nullptr;
    QListWidget* m_extensions = nullptr;
    QPushButton* m_addExtension = nullptr;
    QToolButton* m_fromMasks = nullptr;
    QComboBox* m_icons = nullptr;
    QLabel* m_filesLabel = nullptr;
    QListWidget* m_files = nullptr;
    QPushButton* m_addFile = nullptr;
    QPushButton* m_removeFile = nullptr;
    QPushButton* m_renameFile = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace kalmo
