/*
 * Tests the editor for the quick-location list that the file dialogs use, where each row pairs a
 * caption with a folder stored as a text value under openDialogFoldersKey(). Before each test,
 * SetUp gives fresh settings, clears the scripted message boxes and makes two temporary folders.
 * The tests drive the editor through its start and confirm methods or through key clicks, queuing
 * an answer before any call that asks a question. They compare the tree's rows with the values
 * read back from the store in value-name order. Widgets are reached by object name through
 * child().
 */
#include "documents/FileLists.h"
#include "options/ui/OpenDialogLocationsEditor.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kalmo
{
namespace
{

using Rows = QList<QPair<QString, QString>>;

class LocationsTest : public ::testing::Test
{
protected:
    // The settings and scripted dialogs are reset before each test, so stored rows and queued
    // answers from one test do not reach the next.
    void SetUp() override
    {
        test::freshSettings();
        dialogs().reset();
        docs = test::makeTempDir(QStringLiteral("docs"));
        work = test::makeTempDir(QStringLiteral("work"));
    }
    static test::ScriptedDialogs& dialogs() { return test::ScriptedDialogs::instance(); }
    static SettingsStore& store() { return SettingsStore::instance(); }
    // A missing widget records a non-fatal failure naming it, and the helper returns what
    // findChild gave.
    template <typename T> static T* child(OpenDialogLocationsEditor& e, const char* name)
    {
        T* w = e.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Columns 0 and 1 hold the caption and the folder, read top to bottom.
    static Rows rows(OpenDialogLocationsEditor& e)
    {
        Rows out;
        auto* list = child<QTreeWidget>(e, "lv_Opcje_KluczeWOpenDialogu");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << qMakePair(list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1));
        return out;
    }
    // The comparisons with rows() expect value names in write order. A rewritten entry therefore
    // shows up last.
    static Rows stored()
    {
        Rows out;
        for (const QString& name : store().valueNames(openDialogFoldersKey()))
            out << qMakePair(name, store().readText(openDialogFoldersKey(), name));
        return out;
    }
    static void fill(OpenDialogLocationsEditor& e, const QString& caption, const QString& folder)
    {
        child<QLineEdit>(e, "e_Opcje_ButtonCaption")->setText(caption);
        child<QLineEdit>(e, "e_Opcje_SciezkaDoFolderu")->setText(folder);
    }
    // Sets the row as both current and selected, as a click on it would.
    static void select(OpenDialogLocationsEditor& e, int row)
    {
        auto* list = child<QTreeWidget>(e, "lv_Opcje_KluczeWOpenDialogu");
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setSelected(true);
    }
    static bool panelShown(OpenDialogLocationsEditor& e)
    {
        // isHidden is used because the editor itself is never shown. isVisible would be false for
        // every child whatever the panel state.
        return !child<QWidget>(e, "p_Opcje_EdycjaLokalizacji")->isHidden();
    }
    QString docs, work;
};

TEST_F(LocationsTest, AddedLocationsAreStoredAtOnceAndReachTheFileDialogs)
{
    store().writeText(openDialogFoldersKey(), QStringLiteral("Dokumenty"), docs);
    OpenDialogLocationsEditor e;
    EXPECT_EQ(rows(e), (Rows { { QStringLiteral("Dokumenty"), docs } }));
    // With one row and nothing selected, clearing is available but editing is not.
    EXPECT_TRUE(child<QPushButton>(e, "sb_Opcje_Wyczysc")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(e, "sb_Opcje_Edytuj")->isEnabled());

    e.startAdding();
    EXPECT_TRUE(panelShown(e));
    EXPECT_FALSE(child<QPushButton>(e, "sb_Opcje_Dodaj")->isEnabled());
    auto* ok = child<QPushButton>(e, "sb_Opcje_OKDodaj");
    // OK stays disabled for a folder that does not exist, and also for an empty caption on the
    // next check.
    fill(e, QStringLiteral("Praca"), work + QStringLiteral("/nie-ma"));
    EXPECT_FALSE(ok->isEnabled()) << "a folder that does not exist cannot be added";
    fill(e, QString(), work);
    EXPECT_FALSE(ok->isEnabled());
    fill(e, QStringLiteral("Praca"), work);
    EXPECT_TRUE(ok->isEnabled());
    // Return in the folder field confirms the add: the panel closes and its caption field is
    // emptied.
    QTest::keyClick(child<QLineEdit>(e, "e_Opcje_SciezkaDoFolderu"), Qt::Key_Return);
    EXPECT_FALSE(panelShown(e));
    EXPECT_TRUE(child<QLineEdit>(e, "e_Opcje_ButtonCaption")->text().isEmpty());
    const Rows expected { { QStringLiteral("Dokumenty"), docs }, { QStringLiteral("Praca"), work } };
    EXPECT_EQ(rows(e), expected);
    // The new row is in the store at once, with no outer dialog to accept.
    EXPECT_EQ(stored(), expected);
    // openDialogFolders reads the same key, so the file dialogs get the new location as their
    // second button.
    const auto buttons = openDialogFolders();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons.at(1), std::make_pair(QStringLiteral("Praca"), work));
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(LocationsTest, AnExistingNameAsksWhetherToReplaceIt)
{
    store().writeText(openDialogFoldersKey(), QStringLiteral("Praca"), docs);
    store().writeText(openDialogFoldersKey(), QStringLiteral("Inne"), docs);
    OpenDialogLocationsEditor e;
    e.startAdding();
    // Captions match regardless of case, so "PRACA" hits the stored "Praca".
    fill(e, QStringLiteral("PRACA"), work);
    dialogs().answers.enqueue(Answer::No);
    e.confirmAdding();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.first().message.text,
        QStringLiteral("Podana nazwa już istnieje !!!\nZmień nazwę aby dodać nową pozycję do listy odnośników "
                       "szybkiej lokalizacji lub kliknij na przycisk TAK aby zastąpić istniejącą pozycję !!!\n\n"
                       "Czy mam zastąpić istniejącą pozycję ???"));
    EXPECT_EQ(dialogs().shown.first().message.buttons, Answer::Yes | Answer::No | Answer::Cancel);
    // With No, nothing is written and the panel stays open for another caption.
    EXPECT_TRUE(panelShown(e)) << "No keeps the panel for another caption";

    dialogs().answers.enqueue(Answer::Cancel);
    e.confirmAdding();
    EXPECT_FALSE(panelShown(e));
    // Cancel closes the panel but leaves the typed caption in its field.
    EXPECT_EQ(child<QLineEdit>(e, "e_Opcje_ButtonCaption")->text(), QStringLiteral("PRACA")) << "as Anuluj";

    e.startAdding();
    fill(e, QStringLiteral("PRACA"), work);
    dialogs().answers.enqueue(Answer::Yes);
    e.confirmAdding();
    // With Yes, the old "Praca" is dropped and "PRACA" is written after "Inne", so the entry moves
    // to the end.
    const Rows expected { { QStringLiteral("Inne"), docs }, { QStringLiteral("PRACA"), work } };
    EXPECT_EQ(rows(e), expected);
    EXPECT_EQ(stored(), expected);
}

TEST_F(LocationsTest, EditingOnlyTheFolderAsksAndMovesTheEntryToTheEnd)
{
    store().writeText(openDialogFoldersKey(), QStringLiteral("Praca"), docs);
    store().writeText(openDialogFoldersKey(), QStringLiteral("Inne"), docs);
    OpenDialogLocationsEditor e;
    select(e, 0);
    e.startEditing();
    // startEditing fills the fields from the selected row. Saving stays disabled until a field
    // changes, and the add button is hidden.
    EXPECT_EQ(child<QLineEdit>(e, "e_Opcje_ButtonCaption")->text(), QStringLiteral("Praca"));
    EXPECT_FALSE(child<QPushButton>(e, "sb_Opcje_OKZapisz")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(e, "sb_Opcje_OKDodaj")->isHidden());
    child<QLineEdit>(e, "e_Opcje_SciezkaDoFolderu")->setText(work);
    dialogs().answers.enqueue(Answer::Yes);
    // The caption is unchanged and only the folder differs, yet the editor still asks. The Yes
    // rewrites the entry, moving it after "Inne".
    e.confirmEditing();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_TRUE(
        dialogs().shown.first().message.text.contains(QStringLiteral("przycisków szybkiej zmiany lokalizacji")));
    const Rows expected { { QStringLiteral("Inne"), docs }, { QStringLiteral("Praca"), work } };
    EXPECT_EQ(rows(e), expected);
    EXPECT_EQ(stored(), expected);

    // Renaming to a free caption needs no question.
    select(e, 0);
    e.startEditing();
    // Row 0 is now "Inne", so this renames it to "Zdjęcia" with the same folder. The store ends as
    // Praca then Zdjęcia, and no second question is shown.
    fill(e, QStringLiteral("Zdjęcia"), docs);
    e.confirmEditing();
    EXPECT_EQ(stored(), (Rows { { QStringLiteral("Praca"), work }, { QStringLiteral("Zdjęcia"), docs } }));
    EXPECT_EQ(dialogs().shown.size(), 1);
}

TEST_F(LocationsTest, AFolderRemovedBeforeOkIsReportedAndThePanelStays)
{
    OpenDialogLocationsEditor e;
    e.startAdding();
    const QString gone = test::makeTempDir(QStringLiteral("gone"));
    fill(e, QStringLiteral("Znika"), gone);
    // The folder existed when it was typed, but it is gone by the time of the confirm.
    // confirmAdding checks again and reports it under the "BŁĄD !!!" title.
    QDir(gone).removeRecursively();
    e.confirmAdding();
    EXPECT_EQ(dialogs().messageTexts(), QStringList { QStringLiteral("Wskazany folder nie istnieje !!!") });
    EXPECT_EQ(dialogs().shown.first().message.title, QStringLiteral("BŁĄD !!!"));
    EXPECT_TRUE(panelShown(e));
    EXPECT_TRUE(stored().isEmpty());
    // Esc in the caption field closes the panel without adding.
    QTest::keyClick(child<QLineEdit>(e, "e_Opcje_ButtonCaption"), Qt::Key_Escape);
    EXPECT_FALSE(panelShown(e));
}

TEST_F(LocationsTest, RemoveAndClear)
{
    store().writeText(openDialogFoldersKey(), QStringLiteral("A"), docs);
    store().writeText(openDialogFoldersKey(), QStringLiteral("B"), work);
    OpenDialogLocationsEditor e;
    select(e, 0);
    // Delete removes the selected row "A". Nothing is selected afterwards, so the remove button
    // turns off.
    QTest::keyClick(child<QTreeWidget>(e, "lv_Opcje_KluczeWOpenDialogu"), Qt::Key_Delete);
    EXPECT_EQ(stored(), (Rows { { QStringLiteral("B"), work } }));
    EXPECT_FALSE(child<QPushButton>(e, "sb_Opcje_Usun")->isEnabled());
    e.clearAll(); // answered No
    EXPECT_EQ(stored().size(), 1);
    dialogs().answers.enqueue(Answer::Yes);
    e.clearAll();
    EXPECT_EQ(
        dialogs().messageTexts().last(), QStringLiteral("Czy na pewno chcesz usunąć wszystkie pozycje z listy ???"));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(rows(e).isEmpty());
    // Clearing removes every value but keeps the key itself.
    EXPECT_TRUE(store().keyExists(openDialogFoldersKey()));
}

} // namespace
} // namespace kalmo
