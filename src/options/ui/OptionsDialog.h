#pragma once
// TOpcje, the options dialog: thirteen pages in tab order, loaded from the store each time it is
// shown and applied through the one option table (src/options/OptionTable.h). It is created once
// per main window and kept; the main window is disabled while it is shown. Pages that other
// modules own are their registered sections (OptionsSections.h).

#include "options/ui/OptionsSections.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QTabWidget;

namespace kalmo
{
class Editor;
class MainWindow;
} // namespace kalmo

namespace kalmo::options
{

class ColouringPage;

/// Where a password field's text is kept; the settings store never holds it. `read` answers
/// through `done` (on the window's thread, maybe later: the keyring may be asking its user), unless
/// `context` is gone by then.
struct PasswordHooks {
    std::function<void(QObject* context, std::function<void(const QString&)> done)> read;
    std::function<void(const QString&)> write;
};

class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    OptionsDialog(AppContext& ctx, QWidget* parent);
    ~OptionsDialog() override;

    /// The dialog of a main window, created on first use.
    static OptionsDialog& of(AppContext& ctx);
    /// The dialog of a main window once it was made; nullptr before.
    static OptionsDialog* existing(const MainWindow& window);
    /// Connects the e-mail ("Options.UserPasword") and FTP ("Options.FTPPasword") password fields
    /// to where passwords are kept; without hooks the fields are disabled.
    static void setPasswordHooks(PasswordHooks mail, PasswordHooks ftp);

    /// Loads every page and shows the dialog on `page` (nullopt: the stored "Options.PageIndex"),
    /// the focus on the child named `focus` (empty: the page's first control). The main window is
    /// disabled while the dialog is shown, unless `disableWindow` is false.
    void showOn(std::optional<OptionsPage> page, const QString& focus = {}, bool disableWindow = true);

    /// "Zastosuj": writes every page to the store and to the main window. False when a folder or
    /// a write failed; the user has been told.
    bool apply();
    /// "OK", "Anuluj" and "Przywróć domyślne".
    void okClicked();
    void cancelClicked();
    void restoreDefaultsClicked();

    QTabWidget* tabs() const { return m_tabs; }
    ColouringPage* colouringPage() const { return m_colouring; }
    /// The control that changes enable "Zastosuj".
    void markChanged();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    /// A new scheme: the previews take the colours again.
    void changeEvent(QEvent* event) override;

private:
    friend struct PageBuilder;
    template <class T> T* child(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }
    QButtonGroup* group(const char* name) const;

    void build();
    void wireTable();
    void wireRules();
    void load();
    void loadTable();
    void loadSpecials();
    void writeTable();
    void writeSpecials();
    void applyToWindow();
    void pageChanged();
    void closeDialog();
    void updateGutterRules();
    void updateAutosaveRules();
    void updateLinkRules();
    void updatePreviews();
    void loadLinkAttribute();
    void helpBarUnitChanged();
    void helpBarValueChanged(int value);
    void fontChosen(int which);
    void showFontSample(int which);
    bool autosaveFolderValid() const;
    int helpBarPixelLimit() const;
    QList<QWidget*> sectionWidgets() const;

    AppContext& m_ctx;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_defaults = nullptr;
    ColouringPage* m_colouring = nullptr;
    Editor* m_preview1 = nullptr;
    Editor* m_preview2 = nullptr;
    Editor* m_preview3 = nullptr;
    bool m_loading = false;
    bool m_changed = false; // something to apply since loading or the last apply
    int m_linkAttribute = 0;
};

} // namespace kalmo::options
