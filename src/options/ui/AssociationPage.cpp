/*
 * Builds the options page that lists recognised file extensions with tick boxes and, when the
 * dialog applies it, registers or unregisters the running program as opener or editor for each
 * ticked extension. The constructor lays out and wires the widgets, then calls reload, which
 * refills the list from the mask entry callback. Choosing a row fills the info area through
 * showInfo, and each tick or change of the two action boxes is reported through markChanged. apply
 * reads the ticks and both boxes together, so nothing reaches the system before it runs.
 */
#include "options/ui/AssociationPage.h"

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "documents/ui/DocumentController.h"
#include "platform/Associations.h"
#include "tools/FindFiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

const QString kProduct = QStringLiteral("Kalmo 2.0");

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// An empty name gives a null pixmap, which leaves the label blank. A name starting with '/' is
// loaded as an icon file and any other name is looked up in the icon theme. The result is drawn at
// 32 by 32 inside the 34 by 34 labels.
QPixmap iconPixmap(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QIcon icon = name.startsWith(QLatin1Char('/')) ? QIcon(name) : QIcon::fromTheme(name);
    return icon.pixmap(32, 32);
}

} // namespace

AssociationPage::AssociationPage(std::function<QString()> maskEntry, QString executable, QWidget* parent)
    : QWidget(parent)
    , m_maskEntry(std::move(maskEntry))
    , m_executable(std::move(executable))
{
    setObjectName(QStringLiteral("AssociationPage"));
    auto* heading = label(
        QStringLiteral("Label39"), QStringLiteral("Otwieraj/Edytuj w ") + kProduct + QStringLiteral(" typy:"), this);
    auto* recognised = new QLabel(QStringLiteral("Rozpoznawane typy plików"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("clb_OtwierajRozpoznawane"));
    // Sorting keeps each added extension in alphabetical place, so rows move; callers keep the
    // item pointer listExtension returns rather than a row number.
    m_list->setSortingEnabled(true);
    m_count = label(QStringLiteral("l_LiczbaPlikowOtw"), QString(), this);
    auto* countText = label(QStringLiteral("Label59"), QStringLiteral(" - Otwieranych/edytowanych typów:"), this);

    auto* actions = new QGroupBox(this);
    auto* inProduct = label(QStringLiteral("Label65"), QStringLiteral("w ") + kProduct, actions);
    m_open = new QCheckBox(QStringLiteral("Otwie&raj"), actions);
    m_open->setObjectName(QStringLiteral("cb_OE_Otwieraj"));
    // Both action boxes start ticked and reload does not reset them, so applying without touching
    // them registers the ticked extensions for opening and editing.
    m_open->setChecked(true);
    m_open->setToolTip(QStringLiteral("Program domyślny dla typu (mimeapps.list, [Default Applications])"));
    m_edit = new QCheckBox(QStringLiteral("E&dytuj"), actions);
    m_edit->setObjectName(QStringLiteral("cb_OE_Edytuj"));
    m_edit->setChecked(true);
    m_edit->setToolTip(
        QStringLiteral("Jeden z programów proponowanych dla typu (mimeapps.list, [Added Associations])"));
    auto* actionsLayout = new QVBoxLayout(actions);
    actionsLayout->addWidget(m_open);
    actionsLayout->addWidget(m_edit);
    actionsLayout->addWidget(inProduct);

    m_toggleAll = new QPushButton(QStringLiteral("&Zaznacz/odznacz wszystkie"), this);
    m_toggleAll->setObjectName(QStringLiteral("SpeedButton10"));
    // With auto-default off, a focused page button does not become the dialog's default, so Enter
    // still reaches the dialog's own buttons.
    m_toggleAll->setAutoDefault(false);
    auto* add = new QPushButton(QStringLiteral("            Dodaj typ                   "), this);
    add->setObjectName(QStringLiteral("SpeedButton16"));
    add->setAutoDefault(false);

    auto* info = new QGroupBox(this);
    auto* infoLayout = new QGridLayout(info);
    m_type = label(QStringLiteral("l_EO_WybranyTyp"), QString(), info);
    m_typeIcon = label(QStringLiteral("Image1"), QString(), info);
    m_typeIcon->setFixedSize(34, 34);
    m_description = label(QStringLiteral("TypL"), QString(), info);
    m_description->setWordWrap(true);
    m_program = label(QStringLiteral("FileLabel1"), QString(), info);
    m_program->setWordWrap(true);
    m_programIcon = label(QStringLiteral("Image2"), QString(), info);
    m_programIcon->setFixedSize(34, 34);
    m_programName = label(QStringLiteral("l_OtwieranyPelnaNazwa"), QString(), info);
    infoLayout->addWidget(label(QStringLiteral("Label60"), QStringLiteral("Wybrany typ:"), info), 0, 0);
    infoLayout->addWidget(m_type, 0, 1, 1, 2);
    infoLayout->addWidget(label(QStringLiteral("Label61"), QStringLiteral("Ikona pliku:"), info), 1, 0);
    infoLayout->addWidget(m_typeIcon, 1, 1);
    infoLayout->addWidget(label(QStringLiteral("Label62"), QStringLiteral("Opis typu:"), info), 2, 0);
    infoLayout->addWidget(m_description, 2, 1, 1, 2);
    infoLayout->addWidget(label(QStringLiteral("Label63"), QStringLiteral("Otwierany za pomocą:"), info), 3, 0);
    infoLayout->addWidget(m_programIcon, 3, 1);
    infoLayout->addWidget(m_programName, 3, 2);
    infoLayout->addWidget(m_program, 4, 0, 1, 3);
    infoLayout->setColumnStretch(2, 1);

    auto* note = label(QStringLiteral("Label73"),
        QStringLiteral("Aby przywrócić ustawienia domyślne należy zaznaczyć wszystkie\ntypy, odznaczyć "
                       "Otwieraj, Edytuj i kliknąć Zastosuj"),
        this);

    auto* left = new QVBoxLayout;
    left->addWidget(heading);
    left->addWidget(recognised);
    left->addWidget(m_list, 1);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(m_count);
    countRow->addWidget(countText);
    countRow->addStretch();
    left->addLayout(countRow);
    auto* right = new QVBoxLayout;
    right->addWidget(actions);
    right->addWidget(m_toggleAll);
    right->addWidget(add);
    right->addWidget(info);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(note);

    connect(m_toggleAll, &QPushButton::clicked, this, &AssociationPage::toggleAll);
    connect(add, &QPushButton::clicked, this, &AssociationPage::addExtension);
    // With no current row the text is empty, and showInfo then only clears the info area.
    connect(m_list, &QListWidget::currentTextChanged, this, &AssociationPage::showInfo);
    // A list taking the focus makes its first row current by itself; the page opens with no
    // type chosen and the info area empty until the user picks one.
    m_list->installEventFilter(this);
    // itemChanged fires on each check state change, so ticking a row marks the settings changed;
    // reload and listExtension block the list's signals so their own insertions do not.
    connect(m_list, &QListWidget::itemChanged, this, &AssociationPage::markChanged);
    connect(m_open, &QCheckBox::toggled, this, &AssociationPage::markChanged);
    connect(m_edit, &QCheckBox::toggled, this, &AssociationPage::markChanged);
    reload();
}

void AssociationPage::reload()
{
    // Cleared here because the blocker below also silences currentTextChanged, so showInfo would
    // not run when the list empties.
    clearInfo();
    const QSignalBlocker block(m_list);
    m_list->clear();
    // An unset callback passes an empty mask entry to recognisedExtensions.
    for (const QString& ext : recognisedExtensions(m_maskEntry ? m_maskEntry() : QString())) {
        auto* item = new QListWidgetItem(ext, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // No row is current after loading, and the event filter keeps it that way until the user picks
    // one.
    m_list->setCurrentRow(-1);
    countChanged();
    for (QWidget* w : std::initializer_list<QWidget*> { m_toggleAll, m_open, m_edit })
        w->setEnabled(true);
}

bool AssociationPage::eventFilter(QObject* watched, QEvent* event)
{
    // Swallowing the focus-in event stops the list's own focus handling from making the first row
    // current; the viewport is repainted so the list still shows its state. Once any row is
    // current, focus events pass through as usual.
    if (watched == m_list && event->type() == QEvent::FocusIn && m_list->currentRow() < 0) {
        m_list->viewport()->update();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AssociationPage::countChanged()
{
    // Counts every listed extension, ticked or not.
    m_count->setText(QString::number(m_list->count()));
}

void AssociationPage::clearInfo()
{
    for (QLabel* l : { m_type, m_description, m_program, m_programName })
        l->clear();
    m_typeIcon->clear();
    m_programIcon->clear();
}

// Fills the info area in stages: an empty extension only clears it, a type without a MIME type
// shows just the extension, a type with no default program shows the unregistered note, and
// otherwise the program line prefers the program text and falls back to its identifier.
void AssociationPage::showInfo(const QString& extension)
{
    clearInfo();
    if (extension.isEmpty())
        return;
    const AssociationInfo info = associationInfo(extension);
    m_type->setText(extension);
    if (info.mimeType.isEmpty())
        return;
    m_description->setText(info.typeName + QStringLiteral(" (") + info.mimeType + QLatin1Char(')'));
    m_typeIcon->setPixmap(iconPixmap(info.iconName));
    if (info.defaultId.isEmpty()) {
        m_program->setText(QStringLiteral("(plik niezarejestrowany)"));
        return;
    }
    m_program->setText(info.defaultProgram.isEmpty() ? info.defaultId : info.defaultProgram);
    m_programName->setText(info.defaultName);
    m_programIcon->setPixmap(iconPixmap(info.defaultIcon));
}

void AssociationPage::toggleAll()
{
    if (m_list->count() == 0)
        return;
    // The new state comes from the first row alone: if it is ticked every row is unticked,
    // otherwise every row is ticked. With "doc" ticked and "txt" unticked, one click unticks both.
    // Each change goes through itemChanged, so it counts as a settings change.
    const Qt::CheckState state = m_list->item(0)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(state);
}

void AssociationPage::addExtension()
{
    const std::optional<QString> answer = dialogs().input(this,
        { QStringLiteral("Podaj nowe rozszerzenie"),
            QStringLiteral("Przy podawaniu nowego rozszerzenia do listy wielkość liter jest nie ma znaczenia, nie "
                           "można zawierać kropki i średnika"),
            QString() });
    // A cancelled box and an empty answer both leave the list as it is.
    if (!answer || answer->isEmpty())
        return;
    if (const auto problem = findfiles::extensionProblem(*answer)) {
        dialogs().message(
            this, { QStringLiteral("UWAGA !!!"), *problem, MessageIcon::Error, static_cast<unsigned>(Answer::Ok) });
        return;
    }
    // An extension that differs from a listed one only by letter case counts as listed. The new
    // row starts unticked, so apply ignores it until the user ticks it.
    QListWidgetItem* item = listExtension(*answer);
    if (!item) {
        dialogs().message(this,
            { QStringLiteral("UWAGA !!!"),
                QStringLiteral("Podane rozszerzenie znajduje się już na liście otwieranych plików w "
                               "programie !!!"),
                MessageIcon::Error, static_cast<unsigned>(Answer::Ok) });
        return;
    }
    // Making the new row current fills the info area for it through currentTextChanged.
    m_list->setCurrentItem(item);
}

QListWidgetItem* AssociationPage::listExtension(const QString& extension)
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text().compare(extension, Qt::CaseInsensitive) == 0)
            return nullptr;
    auto* item = new QListWidgetItem(extension);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    {
        // Added with signals blocked, so listing a type alone is not reported as a settings
        // change.
        const QSignalBlocker block(m_list);
        item->setCheckState(Qt::Unchecked);
        m_list->addItem(item);
    }
    countChanged();
    return item;
}

void AssociationPage::apply()
{
    QStringList problems;
    // Each ticked row gets one call per action box: a ticked box registers the executable, an
    // unticked box unregisters it. Three ticked rows make six calls. Unticked rows are left as the
    // system has them.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() != Qt::Checked)
            continue;
        const QString ext = m_list->item(i)->text();
        for (const auto& [box, action] :
            { std::pair { m_open, AssociationAction::Open }, std::pair { m_edit, AssociationAction::Edit } }) {
            const AssociationOutcome r = box->isChecked() ? registerAssociation(ext, action, m_executable)
                                                          : unregisterAssociation(ext, action);
            // Each message is kept once, so the same failure for many extensions shows as a single
            // line in the one error box.
            if (!r.ok && !problems.contains(r.message))
                problems << r.message;
        }
    }
    if (!problems.isEmpty())
        dialogs().error(this, problems.join(QLatin1Char('\n')));
    // Refreshed afterwards because the registration may have changed the program the current type
    // opens with.
    if (m_list->currentItem())
        showInfo(m_list->currentItem()->text());
}

void AssociationPage::markChanged()
{
    // The dialog applies the page with the rest: a tick counts as a change of the settings.
    if (changed)
        changed();
}

} // namespace kalmo

// The callback asks the window's document controller at each reload, so the list follows the
// current filter. It takes the second entry of the mask list; value gives an empty string when
// that entry is missing, and the lambda returns one when no controller is found. The executable
// registered is the path of the running program.
KALMO_OPTIONS_SECTION(AssociationPage, kalmo::OptionsPage::OpenEdit, 10)
{
    kalmo::MainWindow* window = &ctx.window;
    return new kalmo::AssociationPage(
        [window] {
            const kalmo::DocumentController* documents = kalmo::DocumentController::of(window);
            return documents ? documents->filter().maskList().value(1) : QString();
        },
        QCoreApplication::applicationFilePath(), parent);
}
