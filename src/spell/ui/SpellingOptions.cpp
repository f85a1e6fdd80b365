// The " Pisownia: " box of the options dialog's "Edytor 4" page: checking on and off, the
// language new documents are checked in, the underline's colour. The check box and the colour button are rows of the
// options table; the language list is this section's own, with a line saying which dictionaries
// are installed.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "options/ui/OptionControls.h"
#include "options/ui/OptionsSections.h"
#include "settings/Catalogue.h"
#include "spell/Dictionary.h"
#include "spell/ui/SpellMenus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kalmo::spell
{

namespace
{

// Holds only the language list and the installed-dictionaries line; reload fills both from the
// stored settings and the installed dictionaries, and apply writes the chosen language back and
// applies the stored options to the window.
class SpellingOptions : public QWidget, public OptionsSectionState
{
public:
    SpellingOptions(MainWindow& window, QWidget* parent)
        : QWidget(parent)
        , m_window(window)
    {
        setObjectName(QStringLiteral("SpellingOptions"));
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* box = new QGroupBox(QStringLiteral(" Pisownia: "));
        outer->addWidget(box);
        auto* layout = new QVBoxLayout(box);
        auto* enabled = new QCheckBox(QStringLiteral("Sprawdzaj &pisownię podczas pisania"));
        enabled->setObjectName(QStringLiteral("cb_SprawdzajPisownie"));
        layout->addWidget(enabled);

        auto* form = new QFormLayout;
        m_language = new QComboBox;
        m_language->setObjectName(QStringLiteral("cb_JezykPisowni"));
        auto* languageLabel = new QLabel(QStringLiteral("&Język nowych dokumentów:"));
        languageLabel->setBuddy(m_language);
        form->addRow(languageLabel, m_language);
        auto* colour = new options::ColourButton(
            QStringLiteral("bt_KolorPodkreslenia"), QStringLiteral("Kolor podkreślenia"), nullptr);
        auto* colourLabel = new QLabel(QStringLiteral("Kolor po&dkreślenia:"));
        colourLabel->setBuddy(colour);
        form->addRow(colourLabel, colour);
        layout->addLayout(form);

        m_installed = new QLabel;
        m_installed->setObjectName(QStringLiteral("l_SlownikiPisowni"));
        m_installed->setWordWrap(true);
        layout->addWidget(m_installed);
        layout->addStretch();

        // While reload refills the list, clearing and adding items move the current index;
        // m_reloading silences those moves so only a user's pick reports a change, and changed is
        // tested first because it may be unset.
        connect(m_language, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
            if (changed && !m_reloading)
                changed();
        });
        reload();
    }

    void reload() override
    {
        m_reloading = true;
        m_language->clear();
        // The "&" mnemonic marker is removed since a combo box item would show it as text; the
        // item's data is the language name that apply stores.
        for (const LanguageItem& item : languageItems())
            m_language->addItem(QString(item.caption).remove(QLatin1Char('&')), item.language);
        const QString stored = Settings::text(QStringLiteral("Spelling.Language"));
        int index = m_language->findData(stored);
        if (index < 0) {
            // A language whose dictionary is gone stays chosen until another is picked.
            m_language->addItem(stored, stored);
            // The appended item is last, so its index is count minus one; its caption is the bare
            // stored name.
            index = m_language->count() - 1;
        }
        m_language->setCurrentIndex(index);
        m_reloading = false;
        // Read on every reload, so the line follows the dictionaries installed at that moment; an
        // empty list gets its own message.
        const QStringList installed = installedLanguages();
        m_installed->setText(installed.isEmpty()
                ? QStringLiteral("Nie zainstalowano żadnego słownika; pisownia nie jest sprawdzana.")
                : QStringLiteral("Zainstalowane słowniki: %1.").arg(installed.join(QStringLiteral(", "))));
    }

    void apply() override
    {
        // The setting has to be written first, because applyStoredSpelling applies the stored
        // options rather than this dialog's controls.
        Settings::setText(QStringLiteral("Spelling.Language"), m_language->currentData().toString());
        applyStoredSpelling(m_window);
    }

private:
    MainWindow& m_window;
    QComboBox* m_language;
    QLabel* m_installed;
    bool m_reloading = false;
};

} // namespace

} // namespace kalmo::spell

// Registers the section on the Editor4 options page; the body creates it for the context's window
// under the given parent.
KALMO_OPTIONS_SECTION(SpellingOptions, kalmo::OptionsPage::Editor4, 10)
{
    return new kalmo::spell::SpellingOptions(ctx.window, parent);
}
