/*
 * Builds the Shortcuts options page as a column of buttons, one for each kRows entry. Each
 * button's click calls press with its place. press toggles the shortcut through m_shortcuts and
 * then recolours that one button. reload recolours every button from the current state, and the
 * constructor calls it once so the first display is correct. The page registers itself as section
 * 10 of the Shortcuts page.
 */
#include "options/ui/ShortcutPage.h"

#include "app/Dialogs.h"
#include "app/Feature.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

// name becomes the button's object name, caption its visible text and where its tool tip.
struct PlaceRow {
    ShortcutPlace place;
    const char* name;
    const char* caption;
    const char* where; // the tool tip: where it goes on this desktop
};

// The array order is the top-to-bottom order of the buttons in the grid.
const PlaceRow kRows[] = {
    { ShortcutPlace::Desktop, "SpeedButton1", "Na Pulpicie", "Skrót na pulpicie (folder Pulpit)" },
    { ShortcutPlace::Menu, "SpeedButton5", "W menu Start", "Pozycja w menu programów (~/.local/share/applications)" },
    { ShortcutPlace::ProgramsMenu, "SpeedButton2", "W menu Start -> Programy", "Podmenu \"Kalmo\" w menu programów" },
    { ShortcutPlace::SendTo, "SpeedButton9", "W menu Wyślij do ...",
        "Akcja menu kontekstowego menedżera plików (skrypt Nautilusa, menu usług Dolphina)" },
    { ShortcutPlace::DesktopAllUsers, "SpeedButton8", "Na Pulpicie (wszyscy użytkownicy)",
        "Skrót na pulpicie nowych kont (/etc/skel/Desktop); wymaga uprawnień administratora" },
    { ShortcutPlace::MenuAllUsers, "SpeedButton7", "W menu Start (wszyscy użytkownicy)",
        "Pozycja w menu programów wszystkich użytkowników (/usr/local/share/applications); wymaga uprawnień "
        "administratora" },
    { ShortcutPlace::ProgramsMenuAllUsers, "SpeedButton6", "W menu Start -> Programy (wszyscy użytkownicy)",
        "Podmenu \"Kalmo\" wszystkich użytkowników (/etc/xdg/menus); wymaga uprawnień administratora" },
    { ShortcutPlace::QuickLaunch, "SpeedButton15", "Na pasku szybkiego uruchamiania",
        "Pulpity tego systemu nie mają wspólnego paska szybkiego uruchamiania" },
    { ShortcutPlace::HtmlEditor, "SpeedButton13", "W Internet Explorerze jako jeden z edytorów HTML",
        "Program wśród proponowanych do plików HTML (mimeapps.list, [Added Associations])" },
    { ShortcutPlace::Run, "SpeedButton17", "Pozwalaj na uruchamianie za pomocą Start->Uruchom",
        "Polecenie \"kalmo\" w ~/.local/bin" },
};

} // namespace

ShortcutPage::ShortcutPage(ShortcutFolders folders, QString executable, QWidget* parent)
    : QWidget(parent)
    , m_shortcuts(std::move(folders), std::move(executable))
{
    setObjectName(QStringLiteral("ShortcutPage"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Utwórz/usuń skrót:"), this);
    heading->setObjectName(QStringLiteral("Label25"));
    layout->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    int i = 0;
    for (const PlaceRow& row : kRows) {
        auto* b = new QPushButton(QString::fromUtf8(row.caption), this);
        // The object name is what showOptions' focus argument is matched against when it picks a
        // child widget.
        b->setObjectName(QString::fromLatin1(row.name));
        b->setToolTip(QString::fromUtf8(row.where));
        // An auto-default button becomes the dialog's default while it has focus, so Enter could
        // create or delete a shortcut; this turns that off.
        b->setAutoDefault(false);
        // The place is copied into a local so the lambda captures the value itself, not a
        // reference into the loop row.
        const ShortcutPlace place = row.place;
        connect(b, &QPushButton::clicked, this, [this, place] { press(place); });
        // colour and button look places up with at(), which throws for a place that has no button
        // here.
        m_buttons[place] = b;
        grid->addWidget(b, i++, 0);
    }
    layout->addLayout(grid);
    auto* blue = new QLabel(
        QStringLiteral("  Niebieski kolor na przycisku oznacza, że skrót w określonej lokalizacji już istnieje"), this);
    blue->setObjectName(QStringLiteral("Label58"));
    auto* again = new QLabel(
        QStringLiteral(
            "  Jeżeli skrót w wybranej lokalizacji już istnieje kliknięcie na przycisk spowoduje jego usunięcie."),
        this);
    again->setObjectName(QStringLiteral("Label40"));
    for (QLabel* l : { blue, again }) {
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    layout->addStretch();
    reload();
}

// Starts each time from the page's own palette, so a button whose shortcut was just removed loses
// the link colour. Only ButtonText changes, to the palette's Link colour, while the shortcut
// exists.
void ShortcutPage::colour(ShortcutPlace place)
{
    QPushButton* b = m_buttons.at(place);
    // A place the Shortcuts object reports as unavailable leaves its button disabled but still
    // coloured.
    b->setEnabled(m_shortcuts.available(place));
    QPalette p = palette();
    if (m_shortcuts.exists(place))
        p.setColor(QPalette::ButtonText, palette().color(QPalette::Link));
    b->setPalette(p);
}

void ShortcutPage::reload()
{
    for (const auto& [place, b] : m_buttons)
        colour(place);
}

void ShortcutPage::press(ShortcutPlace place)
{
    QString error;
    m_shortcuts.toggle(place, &error);
    // The button is recoloured even when toggle reported an error, so it shows whatever state the
    // attempt left on disk.
    colour(place);
    if (!error.isEmpty())
        dialogs().error(this, error);
}

} // namespace kalmo

KALMO_OPTIONS_SECTION(ShortcutPage, kalmo::OptionsPage::Shortcuts, 10)
{
    // The shortcuts are made for the running binary's own path.
    return new kalmo::ShortcutPage(kalmo::defaultShortcutFolders(), QCoreApplication::applicationFilePath(), parent);
}
