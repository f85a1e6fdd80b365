// The options dialog: its pages, loading and applying through the option table, closing, the
// page codes and the edge cases of its fields.

#include "app/Editor.h"
#include "options/OptionTable.h"
#include "options/ui/ColouringPage.h"
#include "options/ui/OptionControls.h"
#include "options/ui/OptionsDialog.h"
#include "settings/Catalogue.h"
#include "sidepanel/ui/SidePanel.h"
#include "settings/CommonHelpers.h"
#include "support/BadStores.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace kalmo;
using namespace kalmo::options;
using namespace kalmo::test;

namespace
{

// The helpers open the dialog through the "Ustawienia1" command. They start a main window only
// when none exists yet, so a test that needs a particular size starts its own first.
// OptionsDialog::existing hands back the same dialog on each opening, which lets a test keep its
// reference across reopenings.
class OptionsDialogTest : public MainWindowFixture
{
protected:
    OptionsDialog& open()
    {
        if (!window)
            startWindow();
        EXPECT_TRUE(run("Ustawienia1"));
        auto* d = OptionsDialog::existing(*window);
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        return *d;
    }
    template <class T> T* get(OptionsDialog& d, const char* name)
    {
        T* w = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPushButton* button(OptionsDialog& d, const char* name) { return get<QPushButton>(d, name); }
    SettingsStore& store() { return SettingsStore::instance(); }
    // Tells a value that was never written from one written with its default.
    bool stored(const char* name) { return store().valueExists(kMainKey, QString::fromLatin1(name)); }
};

TEST_F(OptionsDialogTest, ThirteenPagesInTabOrder)
{
    OptionsDialog& d = open();
    EXPECT_EQ(d.windowTitle(), "Opcje");
    const struct {
        const char* name;
        const char* caption;
    } pages[] = {
        { "ts_Edytor", "&Edytor" },
        { "ts_Edytor2", "Edytor &2" },
        { "ts_Edytor3", "Edytor &3" },
        { "ts_Edytor4", "Edytor &4" },
        { "ts_Kolorowanie", "&Kolorowanie składni" },
        { "ts_Czcionki", "&Czcionki" },
        { "ts_Wstaw", "&Wstaw/Fragment kodu" },
        { "ts_stopka", "S&topka" },
        { "ts_Otwieraj", "&Otwieraj/Edytuj w programie pliki..." },
        { "ts_Skroty", "&Skróty" },
        { "ts_Autotekst", "&Autotekst" },
        { "ts_Inne", "&Inne ..." },
        { "ts_Wyslij", "W&yślij/Foldery" },
    };
    // Thirteen pages, each checked by object name and caption in tab order.
    ASSERT_EQ(d.tabs()->count(), 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(d.tabs()->widget(i)->objectName(), pages[i].name);
        EXPECT_EQ(d.tabs()->tabText(i), QString::fromUtf8(pages[i].caption));
    }
    // Opened from this command, the dialog disables the main window until it closes. Apply starts
    // disabled because nothing has changed yet.
    EXPECT_FALSE(window->isEnabled());
    EXPECT_FALSE(button(d, "sb_Zastosuj")->isEnabled());
    EXPECT_TRUE(button(d, "sb_OK")->isEnabled());
    button(d, "sb_Anuluj")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(window->isEnabled());
}

// Closing stores the shown page's code; the next opening starts there, and a code no page has
// keeps the page shown last in this run.
TEST_F(OptionsDialogTest, PageIndexCodes)
{
    OptionsDialog& d = open();
    // Cancel on each tab stores that tab's code from kPageCodes, which is not the tab index.
    for (int tab = 0; tab < 13; ++tab) {
        d.tabs()->setCurrentIndex(tab);
        button(d, "sb_Anuluj")->click();
        EXPECT_EQ(Settings::integer(QStringLiteral("Options.PageIndex")), kPageCodes[tab]);
    }
    Settings::setInteger(QStringLiteral("Options.PageIndex"), 12);
    open();
    // Code 12 opens "ts_Edytor3", the third tab.
    EXPECT_EQ(d.tabs()->currentWidget()->objectName(), "ts_Edytor3");
    // Codes 0 and 14 match no page, so the dialog reopens on tab 5, the tab shown when it was last
    // closed.
    for (int code : { 0, 14 }) {
        d.tabs()->setCurrentIndex(5);
        QTest::keyClick(&d, Qt::Key_Escape); // Esc closes like "Anuluj"
        ASSERT_FALSE(d.isVisible());
        Settings::setInteger(QStringLiteral("Options.PageIndex"), code);
        open();
        EXPECT_EQ(d.tabs()->currentIndex(), 5) << code;
    }
}

// One change per control of the table, then "Zastosuj": each value is in the store as its
// control shows it, with the catalogue's kind.
TEST_F(OptionsDialogTest, EveryTableControlIsAppliedToTheStore)
{
    OptionsDialog& d = open();
    // The queue is emptied first, so each colour button takes exactly the colour its own row
    // enqueues.
    dialogs().colours.clear();
    for (const OptionRow& row : optionTable()) {
        const QString control = QString::fromLatin1(row.control);
        switch (row.controlKind) {
        case ControlKind::Check: {
            auto* box = get<QCheckBox>(d, row.control);
            box->setChecked(!box->isChecked());
            break;
        }
        case ControlKind::Spin: {
            auto* spin = get<QSpinBox>(d, row.control);
            // Some spins start disabled by the enabling rules, so the test enables them. The new
            // value always differs from the old: a spin at its minimum of 1 goes to 2, and one at
            // 5 goes to 1.
            spin->setEnabled(true);
            spin->setValue(spin->value() == spin->minimum() ? spin->minimum() + 1 : spin->minimum());
            break;
        }
        case ControlKind::Slider: {
            auto* slider = get<QSlider>(d, row.control);
            slider->setValue(slider->value() + 3);
            break;
        }
        case ControlKind::Colour:
            dialogs().colours.enqueue(QColor(10, 20, 30));
            get<ColourButton>(d, row.control)->setEnabled(true);
            get<ColourButton>(d, row.control)->click();
            break;
        case ControlKind::Line:
            // The autosave folder must exist, or Apply turns off, so that row gets the temporary
            // folder.
            get<QLineEdit>(d, row.control)
                ->setText(control == "e_AutoSaveDirectory" ? QDir::tempPath() : QStringLiteral("abc"));
            break;
        case ControlKind::Combo:
            get<QComboBox>(d, row.control)->setCurrentText(QStringLiteral("smtp.example.org"));
            break;
        case ControlKind::Choice: {
            auto* list = get<QComboBox>(d, row.control);
            // The index wraps: index 2 of 3 entries becomes 0.
            list->setCurrentIndex((list->currentIndex() + 1) % list->count());
            break;
        }
        case ControlKind::Radio: {
            // A Radio row names a QButtonGroup. The first unchecked button in it is enabled and
            // checked, so the group's checkedId changes.
            auto* g = d.findChild<QButtonGroup*>(control);
            ASSERT_NE(g, nullptr) << row.control;
            for (QAbstractButton* b : g->buttons())
                if (!b->isChecked()) {
                    b->setEnabled(true);
                    b->setChecked(true);
                    break;
                }
            break;
        }
        case ControlKind::Fixed:
            break;
        }
    }
    // The changes made above must have enabled Apply, and clicking it disables Apply again.
    ASSERT_TRUE(button(d, "sb_Zastosuj")->isEnabled());
    button(d, "sb_Zastosuj")->click();
    EXPECT_FALSE(button(d, "sb_Zastosuj")->isEnabled());
    for (const OptionRow& row : optionTable()) {
        const QString setting = QString::fromLatin1(row.setting);
        const QString control = QString::fromLatin1(row.control);
        const auto value = store().value(kMainKey, setting);
        // Fixed rows have no control to change and are skipped; every other row must have a value
        // in the store.
        if (row.controlKind == ControlKind::Fixed)
            continue;
        ASSERT_TRUE(value) << row.setting;
        switch (row.controlKind) {
        case ControlKind::Check:
            // A check box is stored as a number, and any non-zero value counts as ticked.
            EXPECT_EQ(value->number != 0, get<QCheckBox>(d, row.control)->isChecked()) << row.setting;
            break;
        case ControlKind::Spin:
            EXPECT_EQ(value->number, get<QSpinBox>(d, row.control)->value()) << row.setting;
            break;
        case ControlKind::Slider:
            EXPECT_EQ(value->number, get<QSlider>(d, row.control)->value()) << row.setting;
            break;
        case ControlKind::Colour:
            // A colour is stored as the code codeFromColour gives.
            EXPECT_EQ(value->number, codeFromColour(QColor(10, 20, 30))) << row.setting;
            break;
        case ControlKind::Line:
        case ControlKind::Combo:
            // For text rows only the kind is compared, since the autosave row holds a path and the
            // others hold "abc".
            EXPECT_EQ(value->kind, ValueKind::Text) << row.setting;
            break;
        case ControlKind::Radio:
            // A radio group is stored as its checked button's id, and a choice list as its index.
            EXPECT_EQ(value->number, d.findChild<QButtonGroup*>(control)->checkedId()) << row.setting;
            break;
        case ControlKind::Choice:
            EXPECT_EQ(value->number, get<QComboBox>(d, row.control)->currentIndex()) << row.setting;
            break;
        case ControlKind::Fixed:
            break;
        }
    }
    // The window took the applied values.
    EXPECT_EQ(window->tabWidth(), Settings::integer(QStringLiteral("Editor.TabLength")));
    // The main window and editor took the applied values without a restart.
    EXPECT_EQ(window->lineLength(), Settings::integer(QStringLiteral("Editor.LineLength")));
    EXPECT_EQ(editor().gutter().digitCount, Settings::integer(QStringLiteral("Editor.Gutter.DigitCount")));
    EXPECT_EQ(editor().maxUndo(), Settings::integer(QStringLiteral("Editor.MaxUndo")));
}

TEST_F(OptionsDialogTest, CancelWritesNothingButThePage)
{
    OptionsDialog& d = open();
    get<QSpinBox>(d, "inpTabWidth")->setValue(9);
    get<QCheckBox>(d, "cb_PokazMargines")->toggle();
    get<QLineEdit>(d, "e_InnyTekst")->setText(QStringLiteral("stopka"));
    // Cancel still writes the page index, so that name is dropped from the comparison below.
    const QStringList before = store().valueNames(kMainKey);
    button(d, "sb_Anuluj")->click();
    QStringList after = store().valueNames(kMainKey);
    after.removeAll(QStringLiteral("Options.PageIndex"));
    EXPECT_EQ(after, before);
    // The main window keeps its tab width of 3, so the change to 9 was not applied.
    EXPECT_EQ(window->tabWidth(), 3);
    // The next opening loads the stored values again.
    open();
    // The reopened dialog loads from the store, not from the changes made before Cancel.
    EXPECT_EQ(get<QSpinBox>(d, "inpTabWidth")->value(), 3);
    EXPECT_TRUE(get<QLineEdit>(d, "e_InnyTekst")->text().isEmpty());
}

TEST_F(OptionsDialogTest, RestoreDefaultsDeletesTheWholeKeyAfterTheQuestion)
{
    Settings::setInteger(QStringLiteral("Editor.TabLength"), 8);
    // A value under the main key and two subkeys below it, to show that the reset removes nested
    // data too.
    store().writeText(kMainKey + QStringLiteral("\\OpenMRU"), QStringLiteral("F1"), QStringLiteral("/tmp/a.txt"));
    store().writeInteger(kMainKey + QStringLiteral("\\Highlighters\\SynCppSyn1\\Comment"), QStringLiteral("Style"), 2);
    OptionsDialog& d = open();
    dialogs().answers.enqueue(Answer::No);
    // With No, the stored values stay.
    button(d, "SpeedButton22")->click();
    EXPECT_TRUE(stored("Editor.TabLength"));
    dialogs().answers.enqueue(Answer::Yes);
    button(d, "SpeedButton22")->click();
    EXPECT_TRUE(store().valueNames(kMainKey).isEmpty());
    // With Yes, no values and no subkeys are left under the main key.
    EXPECT_TRUE(store().subKeys(kMainKey).isEmpty());
    const QStringList texts = dialogs().messageTexts();
    // Three messages are shown: the question answered No, the same question answered Yes, and the
    // notice that follows the reset.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith("Ustawienia domyślne zostały zapisane na tym komputerze przy pierwszym "
                                    "uruchomioniu programu Kalmo 2.0, czy chcesz przywrócić je teraz ???\r\r"));
    EXPECT_EQ(texts[2], "Wszystkie zmiany bedą widoczne dopiero po ponownym uruchomieniu programu Kalmo 2.0 !!!");
    // The running program keeps its state.
    EXPECT_EQ(window->tabWidth(), 8);
    // The main window keeps the tab width it had, and the dialog stays open after the reset.
    EXPECT_TRUE(d.isVisible());
}

TEST_F(OptionsDialogTest, LeftOffsetAloneDoesNotEnableApply)
{
    OptionsDialog& d = open();
    get<QSpinBox>(d, "sp_LeftOffset")->setValue(40);
    // The left offset alone leaves Apply off, so OK writes nothing for it.
    EXPECT_FALSE(button(d, "sb_Zastosuj")->isEnabled());
    button(d, "sb_OK")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(stored("Editor.Gutter.LeftOffset"));
    // With another change it is stored with the rest.
    open();
    get<QSpinBox>(d, "sp_LeftOffset")->setValue(40);
    get<QCheckBox>(d, "cb_PokazZera")->toggle();
    button(d, "sb_OK")->click();
    // Together with another change, the offset is written with the rest.
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Gutter.LeftOffset")), 40);
}

TEST_F(OptionsDialogTest, SidePanelPixelWidthFollowsTheWindowWidth)
{
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width"), 1);
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width.Pix"), 700);
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width.Proc"), 95);
    // Stored unit 1 with 700 pixels, in a window 800 wide.
    startWindow({ QStringLiteral("kalmo") }, QSize(800, 600));
    OptionsDialog& d = open();
    auto* field = get<QSpinBox>(d, "se_WielkoscPaska");
    EXPECT_EQ(field->minimum(), 100);
    EXPECT_EQ(field->maximum(), 590);
    // The field's range follows the window width. The stored 700 is above the maximum of 590, so
    // the field shows 590.
    EXPECT_EQ(field->value(), 590);
    EXPECT_EQ(get<QLabel>(d, "l_Wielkosc")->text(), "pikseli");
    get<QRadioButton>(d, "rb_WielkoscWProc")->click();
    EXPECT_EQ(field->minimum(), 10);
    EXPECT_EQ(field->maximum(), 90);
    // Switching to percent sets the range to 10..90, so the stored 95 shows as 90.
    EXPECT_EQ(field->value(), 90);
    EXPECT_EQ(get<QLabel>(d, "l_Wielkosc")->text(), "%  wielkości okna");
    button(d, "sb_OK")->click();
    // OK stores unit 0 for percent, together with the clamped 90.
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.HelpBar.Width")), 0);
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.HelpBar.Width.Proc")), 90);
    // Each opening takes the unit from the store again.
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width"), 1);
    open();
    // The unit written back to 1 is read again on opening, so the pixel radio is checked and the
    // field shows 590 again.
    EXPECT_TRUE(get<QRadioButton>(d, "rb_WielkoscWPix")->isChecked());
    EXPECT_EQ(field->value(), 590);
}

// A stored value outside a field's range loads as the nearest end of it.
TEST_F(OptionsDialogTest, StoredValuesAreClampedIntoTheFields)
{
    const struct {
        const char* setting;
        int stored;
        const char* field;
        int shown;
    } cases[] = {
        { "Editor.Gutter.Width", 500, "se_SzerMarg", 100 },
        { "Editor.Gutter.DigitCount", 0, "se_IleCyfr", 2 },
        { "Editor.MaxUndo", 5000, "se_LiczbaCofniec", 1024 },
        { "Editor.ExtraLineSpacing", -4, "se_WysokoscWierszy", 0 },
        { "Options.AutoSaveTime", 0, "se_AutoSaveTime", 1 },
    };
    // The out-of-range values are written before opening, so the dialog loads them into its
    // fields.
    for (const auto& c : cases)
        Settings::setInteger(QString::fromLatin1(c.setting), c.stored);
    OptionsDialog& d = open();
    for (const auto& c : cases)
        EXPECT_EQ(get<QSpinBox>(d, c.field)->value(), c.shown) << c.setting;
}

// An autosave folder that does not exist keeps the dialog open on its page: nothing is lost.
TEST_F(OptionsDialogTest, MissingAutosaveFolderKeepsTheDialogOpen)
{
    OptionsDialog& d = open();
    get<QSpinBox>(d, "inpTabWidth")->setValue(7);
    EXPECT_TRUE(button(d, "sb_Zastosuj")->isEnabled());
    get<QLineEdit>(d, "e_AutoSaveDirectory")->setText(QStringLiteral("/nie/ma/takiego/folderu"));
    // A folder that does not exist turns Apply off even with another change pending, while OK
    // stays enabled.
    EXPECT_FALSE(button(d, "sb_Zastosuj")->isEnabled());
    EXPECT_TRUE(button(d, "sb_OK")->isEnabled());
    button(d, "sb_OK")->click();
    // OK reports the path, switches to "ts_Inne" and writes nothing, so the tab width change is
    // not lost and not stored.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.tabs()->currentWidget()->objectName(), "ts_Inne");
    ASSERT_EQ(dialogs().messageTexts().size(), 1);
    EXPECT_TRUE(dialogs().messageTexts()[0].contains("/nie/ma/takiego/folderu"));
    EXPECT_FALSE(stored("Editor.TabLength"));
    get<QLineEdit>(d, "e_AutoSaveDirectory")->setText(QDir::tempPath());
    EXPECT_TRUE(button(d, "sb_Zastosuj")->isEnabled());
    // Once the folder exists, OK applies everything, the tab width of 7 included, and closes.
    button(d, "sb_OK")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.TabLength")), 7);
}

// A store that cannot be written is reported once, from the dialog; the values still apply for
// this run.
TEST_F(OptionsDialogTest, AFailedWriteIsReported)
{
    OptionsDialog& d = open();
    get<QSpinBox>(d, "inpTabWidth")->setValue(9);
    // Holds a lock on the store's file so that the write fails.
    LockHolder other(store().filePath(), false);
    button(d, "sb_Zastosuj")->click();
    // Lets any queued report run before the messages are counted.
    QApplication::processEvents();
    ASSERT_EQ(dialogs().messageTexts().size(), 1);
    EXPECT_TRUE(dialogs().messageTexts()[0].contains("zablokowany przez inny program"));
    // The window still takes the new tab width, and Apply turns off as after any apply.
    EXPECT_EQ(window->tabWidth(), 9);
    EXPECT_FALSE(button(d, "sb_Zastosuj")->isEnabled());
}

TEST_F(OptionsDialogTest, AutosaveFolderDefaultIsAPrivateCacheFolder)
{
    OptionsDialog& d = open();
    const QString folder = get<QLineEdit>(d, "e_AutoSaveDirectory")->text();
    EXPECT_TRUE(folder.endsWith("/Kalmo/autosave"));
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    // No group or other read or write bit is set on the folder.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST_F(OptionsDialogTest, EmailAndLoginFieldsRefuseOtherCharacters)
{
    OptionsDialog& d = open();
    auto* email = get<QLineEdit>(d, "e_e_Email");
    email->setFocus();
    // Capitals are lowered as they are typed, and refused characters are dropped without a
    // message.
    QTest::keyClicks(email, QStringLiteral("Jan #@x.pl"));
    QKeyEvent polish(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ą"));
    QApplication::sendEvent(email, &polish);
    EXPECT_EQ(email->text(), "jan@x.pl"); // capitals lowered; the space, "#" and "ą" not taken
    EXPECT_TRUE(dialogs().messageTexts().isEmpty());
    // A paste ending in another character is refused with the message and clears the field.
    email->selectAll();
    email->insert(QStringLiteral("jan@przykład"));
    // insert() is not a user edit, so the test emits textEdited itself to run the check on edited
    // text.
    Q_EMIT email->textEdited(email->text());
    EXPECT_TRUE(email->text().isEmpty());
    ASSERT_EQ(dialogs().messageTexts().size(), 1);
    EXPECT_EQ(dialogs().messageTexts()[0], emailCharacterMessage());
    auto* login = get<QLineEdit>(d, "e_e_Login");
    login->setFocus();
    // The login field refuses "@".
    QTest::keyClicks(login, QStringLiteral("ja@n"));
    EXPECT_EQ(login->text(), "jan");
}

TEST_F(OptionsDialogTest, GutterFontStyleCodes)
{
    OptionsDialog& d = open();
    QFont f(QStringLiteral("Courier New"), 11);
    f.setBold(true);
    f.setUnderline(true);
    dialogs().fonts.enqueue(f);
    // Button1 takes the queued font from the scripted font dialog.
    get<QPushButton>(d, "Button1")->click();
    EXPECT_TRUE(button(d, "sb_Zastosuj")->isEnabled());
    button(d, "sb_Zastosuj")->click();
    // Bold with underline stores style code 6, at size 11.
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Gutter.Font.Style")), 6);
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Gutter.Font.Size")), 11);
    QFont s(QStringLiteral("Courier New"), 9);
    s.setStrikeOut(true);
    dialogs().fonts.enqueue(s);
    get<QPushButton>(d, "Button1")->click();
    button(d, "sb_Zastosuj")->click();
    // Strikeout alone stores code 4.
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Gutter.Font.Style")), 4);
}

TEST_F(OptionsDialogTest, OverwriteModeIsStoredAndTaken)
{
    OptionsDialog& d = open();
    get<QCheckBox>(d, "cb_InsertMode")->setChecked(true);
    button(d, "sb_OK")->click();
    EXPECT_TRUE(Settings::boolean(QStringLiteral("Editor.InsertMode")));
    // Ticking "cb_InsertMode" stores true under "Editor.InsertMode", and the editor switches to
    // overwrite mode.
    EXPECT_TRUE(editor().overwriteMode());
}

TEST_F(OptionsDialogTest, RightEdgeAtTheLineEnd)
{
    Settings::setInteger(QStringLiteral("Editor.RightEdge"), 80);
    OptionsDialog& d = open();
    auto* edge = get<QSpinBox>(d, "se_PrawaKrawedz");
    edge->setValue(60);
    get<QCheckBox>(d, "cb_PrawaKrawedzNaKoncuLinii")->setChecked(true);
    // With the edge at the line end, the edge field is disabled and follows the line length: 120
    // gives 120.
    EXPECT_FALSE(edge->isEnabled());
    get<QSpinBox>(d, "se_DlugoscLinii")->setValue(120);
    EXPECT_EQ(edge->value(), 120);
    get<QCheckBox>(d, "cb_PrawaKrawedzNaKoncuLinii")->setChecked(false);
    EXPECT_TRUE(edge->isEnabled());
    // Unticking restores the stored 80, not the 60 typed before the box was ticked.
    EXPECT_EQ(edge->value(), 80); // the editor's edge, not the field's last value
}

TEST_F(OptionsDialogTest, MarginAndAutosaveEnablingRules)
{
    OptionsDialog& d = open();
    get<QCheckBox>(d, "cb_PokazMargines")->setChecked(true);
    get<QCheckBox>(d, "cb_NrLini")->setChecked(true);
    // The margin width is fixed while line numbers show. It opens when they are off, and turning
    // the margin off closes both the width and the digit count.
    EXPECT_FALSE(get<QSpinBox>(d, "se_SzerMarg")->isEnabled());
    get<QCheckBox>(d, "cb_NrLini")->setChecked(false);
    EXPECT_TRUE(get<QSpinBox>(d, "se_SzerMarg")->isEnabled());
    get<QCheckBox>(d, "cb_PokazMargines")->setChecked(false);
    EXPECT_FALSE(get<QSpinBox>(d, "se_IleCyfr")->isEnabled());
    EXPECT_FALSE(get<QSpinBox>(d, "se_SzerMarg")->isEnabled());

    get<QCheckBox>(d, "cb_AutoSaveFunction")->setChecked(true);
    get<QRadioButton>(d, "rb_AutoSaveCreateFile")->setChecked(true);
    get<QRadioButton>(d, "rb_AutoSaveOpenFolder")->setChecked(true);
    EXPECT_TRUE(get<QRadioButton>(d, "rb_AutoSaveTempFolder")->isEnabled());
    // In create-file mode with the open-folder choice, the temp-folder option is available but the
    // directory field stays closed.
    EXPECT_FALSE(get<QLineEdit>(d, "e_AutoSaveDirectory")->isEnabled());
    get<QRadioButton>(d, "rb_AutoSaveTempFolder")->setChecked(true);
    EXPECT_TRUE(get<QLineEdit>(d, "e_AutoSaveDirectory")->isEnabled());
    get<QRadioButton>(d, "rb_AutoSaveDocument")->setChecked(true);
    // Document mode closes the temp-folder option, and turning autosave off closes its time and
    // mode controls.
    EXPECT_FALSE(get<QRadioButton>(d, "rb_AutoSaveTempFolder")->isEnabled());
    get<QCheckBox>(d, "cb_AutoSaveFunction")->setChecked(false);
    EXPECT_FALSE(get<QSpinBox>(d, "se_AutoSaveTime")->isEnabled());
    EXPECT_FALSE(get<QRadioButton>(d, "rb_AutoSaveCreateFile")->isEnabled());
}

TEST_F(OptionsDialogTest, PasswordsGoThroughTheirHooksOnly)
{
    QString mail = QStringLiteral("stare");
    QString ftp;
    // Each hook pair is a read that hands its answer to a callback and a write that takes the new
    // text. This read answers at once with the current value of the captured string.
    const auto answer = [](const QString& value) {
        return [&value](QObject*, std::function<void(const QString&)> done) { done(value); };
    };
    OptionsDialog::setPasswordHooks(
        { answer(mail), [&](const QString& p) { mail = p; } }, { answer(ftp), [&](const QString& p) { ftp = p; } });
    OptionsDialog& d = open();
    EXPECT_EQ(get<QLineEdit>(d, "e_me_Password")->text(), "stare");
    get<QLineEdit>(d, "e_me_Password")->setText(QStringLiteral("nowe"));
    get<QLineEdit>(d, "e_FTP_Pasword")->setText(QStringLiteral("ftp1"));
    button(d, "sb_OK")->click();
    OptionsDialog::setPasswordHooks({}, {});
    EXPECT_EQ(mail, "nowe");
    EXPECT_EQ(ftp, "ftp1");
    // The passwords reach only the write hooks; neither is stored in the settings.
    EXPECT_FALSE(stored("Options.UserPasword"));
    EXPECT_FALSE(stored("Options.FTPPasword"));
    open();
    // With empty hooks, no read answers, so the password field stays disabled.
    EXPECT_FALSE(get<QLineEdit>(d, "e_me_Password")->isEnabled());
}

TEST_F(OptionsDialogTest, APasswordTheKeyringGivesLateFillsItsFieldAndIsNotOverwrittenMeanwhile)
{
    std::vector<std::function<void(const QString&)>> pending;
    int writes = 0;
    // The read keeps its callback instead of answering, and the write only counts its calls.
    const PasswordHooks late { [&](QObject*, std::function<void(const QString&)> done) { pending.push_back(done); },
        [&](const QString&) { ++writes; } };
    OptionsDialog::setPasswordHooks(late, late);
    OptionsDialog& d = open();
    auto* mail = get<QLineEdit>(d, "e_me_Password");
    // Opening asks once for each of the two password fields, the mail field first.
    ASSERT_EQ(pending.size(), 2u);
    // Waiting, the field is closed and the rest of the dialog takes input.
    EXPECT_FALSE(mail->isEnabled());
    get<QLineEdit>(d, "e_FTP_NazwaHosta")->setText(QStringLiteral("ftp.example.org"));
    EXPECT_TRUE(button(d, "sb_Zastosuj")->isEnabled());
    // The late answer fills the mail field and opens it.
    pending[0](QStringLiteral("z pęku"));
    EXPECT_TRUE(mail->isEnabled());
    EXPECT_EQ(mail->text(), QStringLiteral("z pęku"));
    // The FTP field never got its answer: applying keeps what the keyring holds.
    button(d, "sb_OK")->click();
    OptionsDialog::setPasswordHooks({}, {});
    // Only the mail password, which got its answer, is written. The FTP field never got one, so
    // nothing replaces what the keyring holds.
    EXPECT_EQ(writes, 1);
}

TEST_F(OptionsDialogTest, EntryPoints)
{
    startWindow();
    // Opened from the colouring menu, the dialog starts on the colouring page and leaves the main
    // window enabled.
    EXPECT_TRUE(run("Opcjekolorowania1"));
    auto* d = OptionsDialog::existing(*window);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tabs()->currentWidget()->objectName(), "ts_Kolorowanie");
    EXPECT_TRUE(window->isEnabled()); // opened from the colouring menu
    d->cancelClicked();
    // showOptions opens the given page and disables the main window.
    showOptions(*window, OptionsPage::SendFolders, QStringLiteral("e_e_Email"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->tabs()->currentWidget()->objectName(), "ts_Wyslij");
    EXPECT_FALSE(window->isEnabled());
    d->cancelClicked();
    ASSERT_TRUE(window->openOptions);
    // The main window's openOptions callable opens the dialog too, and the command carries Ctrl+U.
    window->openOptions();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(
        window->commands().action(QStringLiteral("Ustawienia1"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
}

} // namespace

TEST_F(OptionsDialogTest, ApplyingSetsTheFileManagerMaskAndTheSymbolFont)
{
    OptionsDialog& d = open();
    SidePanel* panel = SidePanel::of(window.get());
    ASSERT_NE(panel, nullptr);
    // The libraries are loaded first so the mask box has more than one entry to choose from.
    panel->loadLibraries();
    auto* masks = window->findChild<QComboBox*>(QStringLiteral("cbMaskaWyswietlanychPlikow"));
    ASSERT_NE(masks, nullptr);
    ASSERT_GT(masks->count(), 1);
    // The radios alternate so each click is a change that enables Apply: index 0, then 1, then 0
    // again.
    for (const auto& [radio, index] : { std::pair { "rb_WyswietlajWszystkie", 0 }, { "rb_WyswietlajRozpoznawane", 1 },
             { "rb_WyswietlajWszystkie", 0 } }) {
        SCOPED_TRACE(radio);
        get<QRadioButton>(d, radio)->click();
        button(d, "sb_Zastosuj")->click();
        EXPECT_EQ(masks->currentIndex(), index);
    }
    // The grid follows the editor's font at once, not only when its tab is next opened.
    auto* grid = window->findChild<QWidget*>(QStringLiteral("sg_Symbole"));
    ASSERT_NE(grid, nullptr);
    QFont big = window->editor().editorFont();
    big.setPointSize(big.pointSize() + 7);
    window->editor().setEditorFont(big, Qt::black);
    // Switching away from the last radio makes a change so Apply is enabled; the font enlarged
    // above must then reach the grid.
    get<QRadioButton>(d, "rb_WyswietlajRozpoznawane")->click();
    button(d, "sb_Zastosuj")->click();
    EXPECT_EQ(grid->font().pointSize(), window->editor().editorFont().pointSize());
}

TEST_F(OptionsDialogTest, SectionsAreAppliedWithThePages)
{
    OptionsDialog& d = open();
    auto* types = get<QListWidget>(d, "clb_OtwierajRozpoznawane");
    const auto txt = types->findItems(QStringLiteral("txt"), Qt::MatchFixedString);
    ASSERT_EQ(txt.size(), 1);
    EXPECT_FALSE(button(d, "sb_Zastosuj")->isEnabled());
    txt.first()->setCheckState(Qt::Checked);
    // Ticking the "txt" entry enables Apply.
    EXPECT_TRUE(button(d, "sb_Zastosuj")->isEnabled()) << "a tick is a change to apply";
    button(d, "sb_Zastosuj")->click();
    QFile mimeapps(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("mimeapps.list")));
    ASSERT_TRUE(mimeapps.open(QIODevice::ReadOnly));
    // Applying writes the text/plain association into mimeapps.list under XDG_CONFIG_HOME.
    EXPECT_TRUE(mimeapps.readAll().contains("text/plain=kalmo.desktop;"));
}
