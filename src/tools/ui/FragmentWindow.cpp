/*
 * Edits one code fragment for a FragmentList. startAdding or startEditing fills the fields and
 * shows the window. confirm checks the input, rewrites the library file, updates the list's rows
 * and then closes. The window has no parent; while it is shown, it disables the list's top-level
 * window and enables it again when hidden. The content editor's colouring follows the chosen type
 * through applyType, which swaps in a SyntaxLexer built from the main window's SyntaxController.
 * m_editing holds the edited row (-1 while adding) and m_editingName its name as loaded; confirm
 * reads both to decide what it replaces.
 */
#include "tools/ui/FragmentWindow.h"

#include "app/AccessibleNames.h"
#include "app/CommandRegistry.h"
#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/WindowPlacement.h"
#include "core/DataPaths.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/ui/SyntaxLexer.h"
#include "tools/CodeFragments.h"
#include "tools/ui/FragmentList.h"
#include "tools/ui/ToolWindowHelpers.h"

#include <Qsci/qsciscintilla.h>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace kalmo
{

namespace
{

// Replacing a listed fragment is a warning, not a plain question.
Answer replaceQuestion(QWidget* parent, const QString& text)
{
    return dialogs().message(
        parent, { QStringLiteral("UWAGA !!!"), text, MessageIcon::Warning, Answer::Yes | Answer::No });
}

} // namespace

FragmentWindow::FragmentWindow(AppContext& ctx, FragmentList& list)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_list(list)
{
    setObjectName(QStringLiteral("Tf_FragmentKodu"));
    setWindowTitle(QStringLiteral("Dodaj fragment kodu"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("e_Nazwa"));
    m_name->installEventFilter(new RefusedKeysFilter(m_name, QStringLiteral("=")));
    // Any "=" that still reaches the text, for example by pasting, makes nameEdited clear the
    // whole name.
    connect(m_name, &QLineEdit::textChanged, this, &FragmentWindow::nameEdited);

    m_content = new QsciScintilla(this);
    m_content->setObjectName(QStringLiteral("se_Zawartosc"));
    m_content->setUtf8(true);
    // Windows line ends, the same "\r\n" that startEditing joins the stored lines with.
    m_content->setEolMode(QsciScintilla::EolWindows);
    // All three margins are hidden; the editor shows only the fragment text.
    m_content->setMarginWidth(0, 0);
    m_content->setMarginWidth(1, 0);
    m_content->setMarginWidth(2, 0);
    m_content->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_content->setMinimumSize(520, 260);

    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cb_Kolorowanie"));
    m_type->setMaxVisibleItems(20);
    for (const FragmentType& t : fragmentTypes())
        m_type->addItem(t.caption);
    connect(m_type, &QComboBox::currentTextChanged, this, &FragmentWindow::applyType);

    auto* ctrlShift = new QComboBox(this);
    ctrlShift->setObjectName(QStringLiteral("cb_Klawisz_1"));
    ctrlShift->addItem(QStringLiteral("Ctrl+Shift"));
    // A fixed, disabled "Ctrl+Shift" shows the only modifiers a fragment shortcut can have.
    ctrlShift->setEnabled(false);
    m_key = new QComboBox(this);
    m_key->setObjectName(QStringLiteral("cb_Klawisz_2"));
    // The empty first entry means no shortcut key; confirm reads empty text as a null QChar.
    m_key->addItem(QString());
    m_key->addItems(fragmentKeys());

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("bb_OK"));
    // Neither button is default or auto-default, so Enter in the fields does not press OK.
    ok->setDefault(false);
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName(QStringLiteral("bb_Cancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &FragmentWindow::confirm);
    // Rejecting hides the window, and hideEvent then enables the options dialog again.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(captionFor(m_name, QStringLiteral("&Nazwa:")), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 3);
    grid->addWidget(captionFor(m_content, QStringLiteral("&Zawartość:")), 1, 0, 1, 4);
    grid->addWidget(m_content, 2, 0, 1, 4);
    grid->addWidget(captionFor(m_type, QStringLiteral("&Kolorowanie (typ):")), 3, 0);
    grid->addWidget(m_type, 3, 1, 1, 3);
    grid->addWidget(captionFor(ctrlShift, QStringLiteral("Klawisz skrótu wywołujący:")), 4, 0);
    ctrlShift->setAccessibleName(QStringLiteral("Klawisze modyfikujące"));
    m_key->setAccessibleName(QStringLiteral("Klawisz skrótu wywołujący"));
    auto* keys = new QHBoxLayout;
    keys->addWidget(ctrlShift);
    keys->addWidget(new QLabel(QStringLiteral("+"), this));
    keys->addWidget(m_key);
    keys->addStretch();
    grid->addLayout(keys, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The window keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FragmentWindow::startAdding()
{
    // Adding is tied to no row, so the selection is cleared.
    m_list.list()->clearSelection();
    m_editing = -1;
    m_editingName.clear();
    setWindowTitle(QStringLiteral("Dodaj fragment kodu"));
    m_name->clear();
    m_content->clear();
    m_type->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits no currentTextChanged when index 0 is
    // already current.
    applyType(m_type->currentText());
    m_key->setCurrentIndex(0);
    showWindow();
}

bool FragmentWindow::startEditing(int index)
{
    // Negative indexes are refused without opening the window.
    if (index < 0)
        return false;
    const QString path = libraryFile(kFragmentsFile);
    if (!QFileInfo(path).isFile()) {
        dialogs().error(m_list.window(), missingFragmentsMessage());
        return false;
    }
    const QString name = m_list.nameAt(index);
    // A name missing from the file still opens for editing, with empty content, the first type and
    // no key.
    const std::optional<StoredFragment> stored = readFragment(LibraryIni::load(path).ini, name);
    m_editing = index;
    m_editingName = name;
    setWindowTitle(QStringLiteral("Edytuj fragment kodu"));
    m_name->setText(name);
    QString text;
    // Each line gets "\r\n", so ["a", "b"] becomes "a\r\nb\r\n", ending with a line break.
    for (const QString& line : stored ? stored->lines : QStringList())
        text += line + QStringLiteral("\r\n");
    m_content->setText(text);
    const int type = m_type->findText(stored ? stored->type : QString());
    // A stored type not in the combo box gives -1, so the first type is used.
    m_type->setCurrentIndex(qMax(0, type));
    applyType(m_type->currentText());
    // A stored key not in the list gives -1, so the empty entry is used and no key is set.
    const int key = stored && !stored->key.isNull() ? m_key->findText(QString(stored->key)) : 0;
    m_key->setCurrentIndex(qMax(0, key));
    showWindow();
    return true;
}

void FragmentWindow::showWindow()
{
    // Centred over the options dialog, and focus goes to the name field.
    centreOnScreen(this, m_list.window());
    show();
    raise();
    activateWindow();
    m_name->setFocus();
}

void FragmentWindow::showEvent(QShowEvent* event)
{
    // The options dialog waits while a fragment is edited.
    QWidget* dialog = m_list.window();
    // Disables the dialog only if it is enabled, so m_disabled records only what this window
    // disabled, and hideEvent enables just that.
    if (dialog && dialog != this && dialog->isEnabled()) {
        m_disabled = dialog;
        dialog->setEnabled(false);
    }
    QDialog::showEvent(event);
}

void FragmentWindow::hideEvent(QHideEvent* event)
{
    if (m_disabled)
        m_disabled->setEnabled(true);
    m_disabled = nullptr;
    QDialog::hideEvent(event);
}

void FragmentWindow::applyType(const QString& caption)
{
    const QString component = fragmentTypeComponent(caption);
    // For example, if the same component is chosen again while its lexer exists, or a type with no
    // component is chosen while there is no lexer, nothing changes. The same component without a
    // lexer is tried again.
    if (component == m_component && (m_lexer != nullptr) == !component.isEmpty())
        return;
    // The old lexer is deleted only after setLexer has replaced it, so the editor never holds a
    // deleted one.
    syntax::SyntaxLexer* old = m_lexer;
    m_lexer = nullptr;
    auto* controller = syntax::SyntaxController::of(&m_ctx.window);
    if (!component.isEmpty() && controller) {
        m_lexer = new syntax::SyntaxLexer(controller->highlighters().styles(component), m_content->font(),
            m_content->color(), m_content->paper(), this);
        m_lexer->setLineLocal(syntax::SyntaxController::isLineLocal(component));
    }
    // A null m_lexer clears any colouring.
    m_content->setLexer(m_lexer);
    if (!m_lexer)
        m_content->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_content->setMarginWidth(0, 0);
    // Stays empty when no lexer could be made, for example when there is no controller, so the
    // next call with the same type tries again.
    m_component = m_lexer ? component : QString();
    delete old;
}

void FragmentWindow::nameEdited(const QString& text)
{
    // Clearing emits textChanged again with empty text, which returns here.
    if (!text.contains(QLatin1Char('=')))
        return;
    dialogs().error(this, QStringLiteral("Podano niepraidłową nazwę, nie może ona zawierać znaku równości \"=\""));
    m_name->clear();
}

QString FragmentWindow::keyClash(QChar key, const QStringList& replaced) const
{
    // Checks the registered commands' shortcuts first, then the other fragments' keys in the
    // library. The first clash found gives the message; no clash gives an empty string.
    const QKeySequence shortcut = fragmentShortcut(key);
    for (const QString& name : m_ctx.commands.names()) {
        const CommandDefinition* d = m_ctx.commands.definition(name);
        if (d && d->shortcut == shortcut)
            return QStringLiteral("Klawisz skrótu %1 jest już używany przez polecenie \"%2\", proszę wybrać inny "
                                  "klawisz !!!")
                .arg(shortcut.toString(QKeySequence::NativeText), QString(d->caption).remove(QLatin1Char('&')));
    }
    const LibraryIni ini = LibraryIni::load(libraryFile(kFragmentsFile)).ini;
    for (const QString& name : fragmentNames(ini)) {
        // Skips the names confirm is about to delete, including the name being saved. For example,
        // re-saving "A" with its own key 5 finds no clash.
        if (replaced.contains(name, Qt::CaseInsensitive))
            continue;
        // Only keys in the file count; the rows listed on screen are not consulted.
        if (storedFragmentKey(ini.value(kFragmentKeysSection, name, QString())) == key)
            return QStringLiteral("Klawisz skrótu %1 jest już przypisany do fragmentu kodu \"%2\", proszę wybrać "
                                  "inny klawisz !!!")
                .arg(shortcut.toString(QKeySequence::NativeText), name);
    }
    return {};
}

bool FragmentWindow::confirm()
{
    // Surrounding spaces are dropped before the checks and before saving.
    const QString name = m_name->text().trimmed();
    const QStringList lines = fragmentLinesOfText(m_content->text());
    // 1. A name.
    if (name.isEmpty()) {
        dialogs().error(this, QStringLiteral("Nie podano nazwy dla tworzonego fragmentu kodu !!!"));
        m_name->setFocus();
        return false;
    }
    // 2. The library.
    const QString readPath = libraryFile(kFragmentsFile);
    if (!QFileInfo(readPath).isFile()) {
        dialogs().error(this, missingFragmentsMessage());
        return false;
    }
    // What the file cannot hold, and a key another command has, are refused before anything changes.
    const FragmentCheck check = checkFragment(name, lines);
    if (!check.ok()) {
        dialogs().error(this, check.message);
        (checkFragment(name, {}).ok() ? static_cast<QWidget*>(m_content) : m_name)->setFocus();
        return false;
    }

    QStringList removedNames; // entries deleted in all three sections and items taken off the list
    const bool editing = m_editing >= 0;
    if (editing) {
        // The same name, ignoring letter case, replaces the edited entry.
        if (name.compare(m_editingName, Qt::CaseInsensitive) == 0) {
            removedNames << m_editingName;
        } else if (const int other = m_list.indexOf(name, m_editing); other >= 0) {
            if (replaceQuestion(this,
                    QStringLiteral("Edytowanej pozycji wprowadzono nazwę, która znajduje się już "
                                   "na liście, czy mam zamienić znajdującą się już na liście "
                                   "pozycję na aktualną ???"))
                != Answer::Yes)
                return false;
            removedNames << m_list.nameAt(other) << m_editingName;
        }
    } else if (const int other = m_list.indexOf(name); other >= 0) {
        if (replaceQuestion(this,
                QStringLiteral("Na liście znajduje się już pozycja o takiej nazwie, czy mam "
                               "zamienić znajdującą się na liście pozycję na aktualnie "
                               "dodawaną ???"))
            != Answer::Yes)
            return false;
        removedNames << m_list.nameAt(other);
    }
    // The key is the first character of the chosen entry.
    const QChar key = m_key->currentText().isEmpty() ? QChar() : m_key->currentText().at(0);
    if (!key.isNull()) {
        // The name being saved is passed too, so its own old key does not count as a clash.
        const QString clash = keyClash(key, removedNames + QStringList { name });
        if (!clash.isEmpty()) {
            dialogs().error(this, clash);
            m_key->setFocus();
            return false;
        }
    }

    const QString writePath = DataPaths::writePath(kFragmentsFile);
    // Loads the file again from the write location, not from readPath.
    LibraryIni::Loaded loaded = LibraryIni::load(writePath);
    // Rewriting a library that could not be read would keep only this fragment.
    if (!loaded.ok) {
        if (!loaded.reported)
            dialogs().error(this, loaded.error);
        return false;
    }
    LibraryIni& ini = loaded.ini;
    for (const QString& n : removedNames)
        removeFragment(ini, n, true);
    // A name differing only in letter case replaces the entries of the same fragment.
    removeFragment(ini, name, true);
    writeFragment(ini, { name, lines, m_type->currentText(), key });
    const LibraryIni::SaveResult saved = ini.save(writePath);
    if (!saved.ok()) {
        dialogs().error(this, saved.message);
        return false;
    }
    // Rows change only after a successful save. Rows of the removed names go first, then any row
    // with the new name; the new row is appended at the end.
    m_list.removeItems(removedNames);
    m_list.removeItems({ name });
    m_list.addItem(name, m_type->currentText());
    dialogs().information(this,
        QStringLiteral("Pomyślnie dodano nową pozycję do listy \"Fragmenty kodu\", jednak  na "
                       "liście będzie ona widoczna dopiero po ponownym uruchomieniu "
                       "programu."));
    // Closing hides the window, which enables the options dialog again.
    close();
    return true;
}

} // namespace kalmo
