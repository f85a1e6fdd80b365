#pragma once
// Parts of the options dialog that other modules own: the code-fragment list, the colouring
// customisation, file associations, shortcuts, autotext and the open-dialog locations. They edit
// their own files and act on their own buttons, so the dialog only places them on its pages.
//
//   KALMO_OPTIONS_SECTION(Autotext, kalmo::OptionsPage::Autotext, 10)
//   { return new AutotextEditor(ctx, parent); }
//
// A section whose edits are applied with the dialog's pages, or held until it closes, implements
// OptionsSectionState.

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace kalmo {

struct AppContext;
class MainWindow;

/// The dialog's pages in tab order.
enum class OptionsPage {
    Editor,
    Editor2,
    Editor3,
    Editor4,
    Colouring,
    Fonts,
    Insert,
    Footer,
    OpenEdit,
    Shortcuts,
    Autotext,
    Other,
    SendFolders,
};

using OptionsSectionFactory = QWidget* (*)(AppContext& ctx, QWidget* parent);

struct OptionsSection {
    const char* name;
    OptionsPage page;
    int order;  ///< position among the sections of its page, ascending
    OptionsSectionFactory make;
};

/// Optional interface of a section widget whose edits wait for the dialog (see above).
class OptionsSectionState {
public:
    virtual ~OptionsSectionState() = default;
    /// Called when the dialog is shown: refresh from the files and the store.
    virtual void reload() {}
    /// True while the section holds edits that are not saved yet.
    virtual bool hasUnsavedChanges() const { return false; }
    /// Called when the dialog applies its pages ("Zastosuj", or OK after a change).
    virtual void apply() {}
    /// Set by the dialog when it places the section: an edit to be applied with the other pages
    /// calls it, which enables "Zastosuj".
    std::function<void()> changed;
};

/// Adds a section to the process-wide list; used by KALMO_OPTIONS_SECTION.
struct OptionsSectionRegistrar {
    explicit OptionsSectionRegistrar(OptionsSection section);
};

/// The registered sections of `page`, in their order.
std::vector<OptionsSection> optionsSections(OptionsPage page);

/// Shows the options dialog of `window` on `page`, the keyboard focus on its child widget named
/// `focus` (empty: the page's first control). Does nothing while no dialog is installed.
void showOptions(MainWindow& window, OptionsPage page, const QString& focus = {});

/// Installs what showOptions runs; the options dialog's feature calls it once.
void setOptionsOpener(std::function<void(MainWindow&, OptionsPage, const QString&)> opener);

}  // namespace kalmo

#define KALMO_OPTIONS_SECTION(id, page, order)                                                                  \
    static QWidget* kalmoOptionsSection_##id(::kalmo::AppContext& ctx, QWidget* parent);                        \
    static const ::kalmo::OptionsSectionRegistrar kalmoOptionsSectionRegistrar_##id(                            \
        {#id, page, order, &kalmoOptionsSection_##id});                                                         \
    static QWidget* kalmoOptionsSection_##id([[maybe_unused]] ::kalmo::AppContext& ctx,                        \
                                             [[maybe_unused]] QWidget* parent)
