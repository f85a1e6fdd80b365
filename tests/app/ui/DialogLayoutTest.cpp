// Every dialog and tool window built so far: nothing clipped at the default font and at a 1.25
// times larger one, nor on screens scaled by 1.5 and 2, pictures drawn at the screen's density,
// Tab follows the visual order, and each opens on screen where it belongs.

#include "app/HighDpi.h"
#include "app/ui/DialogCatalogue.h"
#include "support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QProcess>
#include <Qsci/qsciscintilla.h>
#include <QTabBar>
#include <QTabWidget>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

// Each test starts a main window at a chosen font scale with a small document open. The helpers
// walk a dialog's pages, list its Tab chain as names and read its accessible names.
class DialogLayout : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Saved so TearDown can restore it. QApplication::setFont in startWith is global and would
        // otherwise carry over into later tests.
        m_font = QApplication::font();
        m_document = test::makeTempDir() + QStringLiteral("/program.nc");
        QFile f(m_document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Four CRLF-ended lines written to a temporary file. startWith opens this file in every
        // window it starts.
        f.write("G01 X10\r\nG02 Y20\r\n(komentarz)\r\nM30\r\n");
        f.close();
        // "Wklej wielokrotnie" opens only with text to paste.
        QApplication::clipboard()->setText(QStringLiteral("schowek"));
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // The font is restored only after the fixture has torn the window down.
        QApplication::setFont(m_font);
    }

    void startWith(double scale)
    {
        QFont font = m_font;
        // Scales the saved size rather than the current one. At 1.25 a 9 pt font becomes 11.25 pt,
        // and a second call does not compound.
        font.setPointSizeF(m_font.pointSizeF() * scale);
        QApplication::setFont(font);
        // The font is set before the window exists, so every widget is built and laid out with it.
        startWindow();
        window->documents().open(m_document, false);
    }

    /// One word: the object name, or for an unnamed button its class and caption.
    static QString nameOf(const QWidget* w)
    {
        // The name used in the Tab tables. An unnamed button "Anuluj" becomes
        // "QPushButton:Anuluj". Spaces become underscores so that each name stays one word in the
        // space-separated order strings, e.g. "QRadioButton:Kolumnowe_ciągłe".
        QString name = w->objectName();
        if (name.isEmpty()) {
            name = QString::fromLatin1(w->metaObject()->className());
            if (const auto* b = qobject_cast<const QAbstractButton*>(w))
                name += QLatin1Char(':') + b->text();
        }
        return name.replace(QLatin1Char(' '), QLatin1Char('_'));
    }

    /// Runs `look` on the window as shown, then on every other enabled page of a window with pages.
    static void onEveryPage(QWidget* dialog, const std::function<void()>& look)
    {
        // Checks the page shown first. Then, for each visible tab widget, it checks every other
        // enabled page and afterwards restores the page that was current, so later checks see the
        // dialog as it opened.
        look();
        for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
            // A tab widget lying on a page that is not shown now cannot be switched usefully, so
            // it is skipped.
            if (!tabs->isVisibleTo(dialog))
                continue;
            const int shown = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == shown || !tabs->isTabEnabled(i))
                    continue;
                SCOPED_TRACE(tabs->tabText(i).toStdString());
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                look();
            }
            tabs->setCurrentIndex(shown);
        }
    }

    /// The edit inside a drop-down or spin box and the scroll arrows of a tab bar are that widget's
    /// own parts; a widget that hands its focus to another is not a stop of its own.
    static bool ownPart(const QWidget* w)
    {
        QWidget* parent = w->parentWidget();
        // A widget counts as its own part when its parent is a combo box, spin box or tab bar, or
        // when it has a focus proxy. Parts are left out of the Tab chain and of the naming checks.
        return qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)
            || qobject_cast<QTabBar*>(parent) || w->focusProxy();
    }

    /// The widgets Tab visits, in order, starting from the window.
    static QList<QWidget*> tabStops(QWidget* window)
    {
        QList<QWidget*> stops;
        // Follows Qt's focus chain once round. It stops on returning to the window, or on a null
        // link.
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            // Qt lets Tab into one radio button of a group at a time, the one focused last: every
            // button of the group keeps its place in the order.
            const auto* button = qobject_cast<const QAbstractButton*>(w);
            // A checkable button that is auto-exclusive or in a button group, and that accepts
            // click focus, is counted even if Tab would skip it now. Otherwise the chain would
            // depend on which radio button was last focused.
            const bool grouped = button && button->isCheckable() && (button->autoExclusive() || button->group())
                && (w->focusPolicy() & Qt::ClickFocus);
            // A stop must accept Tab (or be such a grouped button), be visible within the window,
            // lie inside it and not be another widget's part.
            if (((w->focusPolicy() & Qt::TabFocus) || grouped) && w->isVisibleTo(window) && window->isAncestorOf(w)
                && !ownPart(w))
                stops << w;
        }
        return stops;
    }

    static QStringList focusChain(QWidget* window)
    {
        QStringList chain;
        for (QWidget* w : tabStops(window))
            chain << nameOf(w);
        return chain;
    }

    /// What a screen reader announces for the control: its name, or the label that names it. A
    /// drop-down's name on this platform is its value, so there only an explicit name or a label
    /// counts. A name without a letter ("+", "...", an arrow) tells a listener nothing.
    static QString spokenName(QWidget* w)
    {
        // No accessible interface means nothing can be spoken, so the result is empty.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a)
            return {};
        // For a combo box only the explicit accessibleName counts, because the interface's name
        // would be its current value.
        QString name = qobject_cast<QComboBox*>(w) ? w->accessibleName() : a->text(QAccessible::Name).trimmed();
        // A label related to the control supplies the name only when the control has none of its
        // own; the first label found wins.
        for (const auto& [label, relation] : a->relations(QAccessible::Label))
            if (name.isEmpty())
                name = label->text(QAccessible::Name).trimmed();
        // A name with no letter, such as "+" or "...", returns empty and so counts as unnamed.
        return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); }) ? name : QString();
    }

    /// Every control of `window` (as it is shown now) that can take the focus: named, and a stop
    /// of the Tab chain.
    static void expectNamedAndReachable(QWidget* window)
    {
        const QList<QWidget*> stops = tabStops(window);
        for (QWidget* c : window->findChildren<QWidget*>()) {
            // Skips controls that take no focus, hidden ones, parts of other widgets, and children
            // that are windows of their own (their window() differs).
            if (c->focusPolicy() == Qt::NoFocus || !c->isVisibleTo(window) || ownPart(c) || c->window() != window)
                continue;
            SCOPED_TRACE(nameOf(c).toStdString());
            EXPECT_FALSE(spokenName(c).isEmpty()) << "no accessible name";
            EXPECT_TRUE(stops.contains(c)) << "not reached by Tab";
        }
        // Alt and the underlined letter of a caption go to the control it names.
        static const QRegularExpression mnemonic(QStringLiteral("&[^&\\s]"));
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisibleTo(window) && label->textFormat() != Qt::RichText
                && label->text().replace(QLatin1String("&&"), QString()).contains(mnemonic)) {
                SCOPED_TRACE(label->text().toStdString());
                EXPECT_NE(label->buddy(), nullptr) << "a mnemonic that leads nowhere";
            }
    }

    QFont m_font;
    QString m_document;
};

}  // namespace

TEST_F(DialogLayout, NothingIsClippedAtTheDefaultAndALargerFont)
{
    // Each scale gets a fresh window, closed again at the end of the pass, so nothing laid out
    // under one font is measured under the other.
    for (double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        startWith(scale);
        for (const test::DialogEntry& entry : test::dialogCatalogue(m_document)) {
            SCOPED_TRACE(entry.objectName);
            test::visitDialog(*window, entry, [&](QWidget* dialog) {
                ASSERT_NE(dialog, nullptr);
                const auto expectNothingClipped = [&] {
                    for (QWidget* c : dialog->findChildren<QWidget*>()) {
                        if (!c->isVisibleTo(dialog))
                            continue;
                        // A toolbar too narrow for its buttons folds the last ones behind an arrow.
                        if (c->objectName() == QLatin1String("qt_toolbar_ext_button")) {
                            ADD_FAILURE() << "buttons folded away in " << nameOf(c->parentWidget()).toStdString();
                            continue;
                        }
                        // Only buttons and labels are measured against their size hints; other
                        // widgets may be smaller than their hints.
                        if (!(qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c)))
                            continue;
                        // A tab bar sizes its own scroll arrows.
                        if (qobject_cast<QTabBar*>(c->parentWidget()))
                            continue;
                        SCOPED_TRACE(nameOf(c).toStdString());
                        QSize needed = c->sizeHint();
                        const auto* label = qobject_cast<QLabel*>(c);
                        // A word-wrapped label can be narrower than its hint by wrapping, so only
                        // the height it needs at its current width is required.
                        if (label && label->wordWrap())
                            needed = QSize(0, label->heightForWidth(label->width()));
                        EXPECT_GE(c->width(), needed.width());
                        EXPECT_GE(c->height(), needed.height());
                    }
                };
                onEveryPage(dialog, expectNothingClipped);
            });
        }
        closeWindow();
    }
}

// The screen's scale is the process's, set before it starts: each scale runs the layout checks in
// a fresh copy of this program.
TEST_F(DialogLayout, NothingIsClippedOrBlurryOnScaledScreens)
{
    // Kept as strings because they go straight into environment variables.
    for (const char* factor : {"1.5", "2"}) {
        SCOPED_TRACE(factor);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_SCALE_FACTOR takes effect only when a process starts. KALMO_TEST_EXPECTED_SCALE tells
        // the child's density test what ratio to expect.
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
        env.insert(QStringLiteral("KALMO_TEST_EXPECTED_SCALE"), QString::fromLatin1(factor));
        child.setProcessEnvironment(env);
        // Merging the channels lets the failure messages below show the child's errors together
        // with its test report.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Reruns this same test binary, limited by the gtest filter to the clipping test and the
        // density test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=DialogLayout.NothingIsClippedAtTheDefaultAndALargerFont:"
                                    "DialogLayout.PicturesAndMarginsFollowTheScreensDensity")});
        // Up to 15 minutes, since the child opens every catalogue window twice for the clipping
        // test.
        ASSERT_TRUE(child.waitForFinished(15 * 60 * 1000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.right(6000).toStdString();
        // Exit code 0 alone would also pass if the filter matched nothing, so both tests must be
        // reported as passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.right(2000).toStdString();
    }
}

TEST_F(DialogLayout, PicturesAndMarginsFollowTheScreensDensity)
{
    // Defaults to "1" when the test runs directly rather than as a scaled child.
    const double scale = qEnvironmentVariable("KALMO_TEST_EXPECTED_SCALE", QStringLiteral("1")).toDouble();
    startWith(1.0);
    // The screen's own density may scale it a little more.
    const double ratio = window->devicePixelRatioF();
    // The ratio may exceed the requested scale but by less than 10%. For scale 1.5 it must lie in
    // [1.5, 1.65).
    EXPECT_GE(ratio, scale);
    EXPECT_LT(ratio, scale * 1.1);
    // Icons, the program's own drawn from its SVG, come as pixmaps of the screen's density.
    for (const QIcon& icon : {programIcon(), window->style()->standardIcon(QStyle::SP_DialogOkButton)}) {
        ASSERT_FALSE(icon.isNull());
        // Asked for a 16×16 logical size on the window's screen, each pixmap must carry the
        // window's ratio and be about 16×ratio pixels wide, e.g. 24 at 1.5.
        const QPixmap pixmap = icon.pixmap(window->windowHandle(), QSize(16, 16));
        EXPECT_NEAR(pixmap.devicePixelRatio(), ratio, 0.001);
        EXPECT_NEAR(pixmap.width(), 16 * ratio, 1);
    }
    // The numbers of the gutter fit it at every zoom.
    editor().setText(QStringLiteral("a\r\n").repeated(12345));
    GutterOptions g = editor().gutter();
    g.showLineNumbers = true;
    editor().setGutter(g);
    // The test takes each zoom step as one point added to the gutter font's size. At every zoom,
    // margin 0 must be at least as wide as "12345" in that font.
    for (int zoom : {0, 5, -3}) {
        editor().setZoom(zoom);
        QApplication::processEvents();
        QFont numbers = g.font;
        numbers.setPointSizeF(numbers.pointSizeF() + zoom);
        const int needed = QFontMetrics(numbers).horizontalAdvance(QStringLiteral("12345"));
        EXPECT_GE(editor().widget()->marginWidth(0), needed) << zoom;
    }
}

namespace {

/// Brings a shown window to the state a row of the Tab table looks at.
using Reach = std::function<void(QWidget*)>;

// A step that switches the window's first tab widget to page `index`. It fails if the window has
// no tab widget or too few pages.
Reach page(int index)
{
    return [index](QWidget* window) {
        QTabWidget* tabs = window->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_LT(index, tabs->count());
        tabs->setCurrentIndex(index);
        QApplication::processEvents();
    };
}

// Clicks the first visible button whose caption matches exactly, and fails if none does.
Reach click(const QString& caption)
{
    return [caption](QWidget* window) {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->text() == caption && b->isVisible()) {
                b->click();
                QApplication::processEvents();
                return;
            }
        FAIL() << "no button " << caption.toStdString();
    };
}

// One expected Tab order. `reach` runs first to bring the window to the page or state the order
// applies to.
struct TabRow {
    const char* window;
    QString order;  // names, one word each; "prefix*" stands for one or more widgets named so
    Reach reach = {};
};

/// Whether `chain` is `want`, a word ending in '*' standing for a run of one or more widgets whose
/// names start with the rest of it (lists that follow the data, such as template categories).
bool sameOrder(const QStringList& chain, const QStringList& want)
{
    // `at` walks `chain` in step with `want`. A starred word must match at least one name and
    // swallows every following name with its prefix. Example: chain "QScrollArea lv_a lv_b
    // m_Podglad" matches "QScrollArea lv_* m_Podglad".
    int at = 0;
    for (const QString& word : want) {
        if (word.endsWith(QLatin1Char('*'))) {
            const QString prefix = word.chopped(1);
            if (at >= chain.size() || !chain.at(at).startsWith(prefix))
                return false;
            while (at < chain.size() && chain.at(at).startsWith(prefix))
                ++at;
        } else if (at >= chain.size() || chain.at(at++) != word) {
            return false;
        }
    }
    // Leftover stops after the last wanted word also fail the match.
    return at == chain.size();
}

}  // namespace

TEST_F(DialogLayout, TabFollowsTheVisualOrder)
{
    // The tail shared by the find and replace dialogs, which differ only in their leading text
    // boxes.
    const QString search = QStringLiteral(
        "cbSearchCaseSensitive cbSearchWholeWords cbRegularExpression rgSearchDirection0 rgSearchDirection1 "
        "rb_CalyTekst rb_Zaznaczenie rb_PolCur RadioButton6 btnOK btnCancel");
    // The options dialog: the tabs, the page shown, then the buttons under it.
    const auto options = [](const char* controls) {
        // The tab bar, then the controls of the page shown, then the buttons under the pages.
        return QStringLiteral("qt_tabwidget_tabbar %1 SpeedButton22 sb_OK sb_Anuluj sb_Zastosuj")
            .arg(QString::fromLatin1(controls));
    };
    const auto pageSetup = [](const char* controls) {
        return QStringLiteral("qt_tabwidget_tabbar %1 PreviewBtn DefaultsBtn OKBtn CancelBtn")
            .arg(QString::fromLatin1(controls));
    };
    const QString templates = QStringLiteral(
        "QScrollArea lv_* m_Podglad QPushButton:Czcionka QPushButton:Organizuj QPushButton:Wstaw "
        "QPushButton:Anuluj QPushButton:&Pomoc");
    // A window with several rows is checked in row order within one visit, so each row's reach
    // step is applied to the state left by the row before.
    const std::vector<TabRow> rows = {
        {"TTextSearchDialog", QStringLiteral("cbSearchText ") + search},
        {"TTextReplaceDialog", QStringLiteral("cbSearchText cbReplaceText ") + search},
        {"TConfirmReplaceDialog", QStringLiteral("btnReplace btnReplaceAll btnSkip btnCancel")},
        {"Tf_WstawPomiedzy",
         QStringLiteral("e_Text e_TekstPrzykladowy RadioButton1 se_ZnakPocz se_ZnakKon sb_OpcjePomiedzyNr "
                        "cb_Wstawiaj_NaKoncuNR cb_Wstawiaj_OdwracajNR cb_Wstawiaj_SpacjeNR RadioButton2 e_ZnakPocz "
                        "e_ZnakKon sb_OpcjePomiedzyZnak RadioButton3 se_ZnakNr cb_ZnakNrLewoPrawo RadioButton4 e_Znak "
                        "cb_ZnakLewoPrawo sb_OPcjeOdZnaku cb_PominPuste rb_WszystkieLinie rbLinieGoraDol se_OdLinii "
                        "cb_LinieDolGora rbLinieOdDo se_LinieOd se_LinieDo bb_Podglad BitBtn3 BitBtn4 BitBtn2 "
                        "se_Podglad")},
        {"Tf_UsinZLinii",
         QStringLiteral("rb_ZnakiNaPoczatku se_PierwszeZnaki rb_ZnakNaKoncu se_OstatnieZnaki rb_ZnakPomiedzy "
                        "cb_ZnakiPomiedzy e_UsunPomiedzyZnakami_PierwszyZnak e_UsunPomiedzyZnakami_DrugiZnak "
                        "cb_ZnakPomiedzy_UWL cb_ZnakPomiedzyAB_BA rb_OdIndeksuDoKoncaLinii se_OdIndeksuDoKoncaLinii "
                        "rb_OdZnakuDoKoncaLinii e_OdZnakuDoKoncaLinii cb_OdZnaku_UWL bb_Odswierz bb_OK bbAnuluj "
                        "se_Podglad")},
        {"Tf_CNCNumerator",
         QStringLiteral("cb_ZawartoscPliku e_Linia sb_ZamienLinie sb_Up_Full sb_Up sb_Down sb_Down_full sb_Wstaw "
                        "sb_Usun sb_UsunOdZaznaczenia sb_Komentarz na_Duze na_Male se_NrPocz se_Skok "
                        "cb_Pom_PusteLinie cb_Pom_Koment cb_Pom_TextWNaw cb_OdsunLiniZG sb_ZaznaczOdznacz "
                        "sb_Odswierz sb_AutoZaznacz sb_NumerujPonownie SpeedButton2 sb_OK")},
        {"Tf_WklejWilokrotnie", QStringLiteral("SpinEdit1 BitBtn1 BitBtn2")},
        {"Tf_Hiperlacze", QStringLiteral("cb_TypHiperlacza cd_Adres sb_OK sb_Anuluj")},
        {"TSymbole", QStringLiteral("StringGrid1 e_Symbol sb_Wstaw sb_Kopiuj sb_Zamknij")},
        {"Tf_SzybkieUruchamianie", QStringLiteral("ListView1 DodajSB UsunSB sb_Wyczysc CloseSB sb_Anuluj")},
        {"Tf_MojeProgramy", QStringLiteral("lv_Lista sb_DodajProgram CheckBox1 BitBtn1 BitBtn2")},
        {"TOpcje",
         options("KolorTekstu KolorTla KolorZaznaczonejCzconki KolorZaznaczenia cb_KolorujAktywnaLinie "
                 "cb_KolorAktywnejLinii cb_SchematKolorow cb_PokazMargines cb_KolorMarginesu cb_KolorObramowania se_SzerMarg cb_NrLini "
                 "se_IleCyfr cb_PokazZera cb_ZeroStart Button1 sp_LeftOffset SynEdit1"),
         page(0)},
        {"TOpcje",
         options("se_LiczbaCofniec se_DlugoscLinii cb_PrawaKrawedzNaKoncuLinii se_PrawaKrawedz "
                 "cb_KolorPrawejKrawedzi se_WysokoscWierszy SynEdit2"),
         page(1)},
        {"TOpcje", options("cbDragDropFiles rb_CurWst1 rb_CurWst2 rb_CurWst3 rb_CurWst4 rb_CurZast1 rb_CurZast2 rb_CurZast3 "
                         "rb_CurZast4 cb_InsertMode cb_MarginesZwijania se_SzerZwijania cb_KolorZwijania "
                         "cb_KolorZnacznikowZwijania se_UzupLiter cb_UzupKolorowane cb_UzupZwykly SynEdit3"),
         page(2)},
        {"TOpcje",
         options("cb_KolorowanieNawiasow cb_KolorujNawiasyText cb_KolorujNawiasyTlo cb_SavePositionAndSize "
                 "cb_SprawdzajPisownie cb_JezykPisowni bt_KolorPodkreslenia "
                 "cb_KolorujLacza rb_OpenURLClick rb_OpenURLCtrl cb_StyleLacza cb_LoczePogrubione cb_LoczeKursywa "
                 "cb_LoczePodkreslone cb_LoczePrzekreslone cb_KolorLaczaText cb_KolorLaczaTlo rb_WielkoscWProc "
                 "rb_WielkoscWPix se_WielkoscPaska"),
         page(3)},
        {"TOpcje",
         options("cb_KolorujSkladnie cb_TypyPlikow lb_TypyDoKolorowanie sb_DodajTypDoKolorowania lb_Atrybuty "
                 "FontComboBox1 SpinEdit1 cb_Pogrubienie cb_Kursywa cb_Podkreslenie cb_Przekreslenie "
                 "colb_KolorowanieKolorTekstu colb_KolorowanieKolorTla sb_Kolorowanie_Zapisz sb_Kolorowanie_Przywroc"),
         page(4)},
        {"TOpcje", options("SpeedButton4 rb_font_stala SpeedButton3 rb_font_proporcjonalna SpeedButton11 "
                                   "rb_font_uzytkownika Memo1"), page(5)},
        {"TOpcje",
         options("inpTabWidth Edit1 e_TekstPomocniczy tb_IleZnakowWeWstawianejLinii lv_FragmentKodu btn_FK_Dodaj "
                 "btn_FK_Edytuj btn_FK_Usun"),
         page(6)},
        {"TOpcje", options("rb_Stopka0 rb_Stopka1 rb_Stopka2 rb_Stopka3 rb_Stopka4 rb_Stopka5 e_InnyTekst"), page(7)},
        {"TOpcje",
         options("clb_OtwierajRozpoznawane cb_OE_Otwieraj cb_OE_Edytuj SpeedButton10 SpeedButton16"), page(8)},
        {"TOpcje",
         options("SpeedButton1 SpeedButton5 SpeedButton2 SpeedButton9 SpeedButton8 SpeedButton7 SpeedButton6 "
                 "SpeedButton15 SpeedButton13 SpeedButton17"),
         page(9)},
        {"TOpcje",
         options("cb_Autotekst_Kategorie e_Autotekst_NazwaKetegorii sb_Autotekst_Kategorie_Utworz "
                 "sb_Autotekst_Kategorie_UsunKat lb_Autotekst_ZawartoscKategorii sb_Autotekst_Kategorie_Dodaj "
                 "sb_Autotekst_Kategorie_Edytuj sb_Autotekst_Kategorie_Usun sb_Autotekst_Kategorie_Zapisz "
                 "sb_Autotekst_MaleLitery sb_Autotekst_DuzeLitery sb_Autotekst_PierwszaDuza "
                 "sb_Autotekst_NazwyWlasne"),
         page(10)},
        {"TOpcje",
         options("rb_WyswietlajRozpoznawane rb_WyswietlajWszystkie cb_PamietajMaske cb_PamietajSciezke "
                 "cb_PelneFoldery rb_Wysz1 rb_Wysz2 rb_Wysz3 cb_SpacjaNaPlus cb_AutoSaveFunction se_AutoSaveTime "
                 "rb_AutoSaveCreateFile rb_AutoSaveDocument rb_AutoSaveOpenFolder rb_AutoSaveTempFolder "
                 "e_AutoSaveDirectory SpeedButton12 SpeedButton14 rb_Menu_Pelne rb_Menu_Okrojone "
                 "cb_Odzyskiwanie"),
         page(11)},
        {"TOpcje",
         options("e_e_Email e_e_NazwaAdresata e_cb_SMTP se_SMTPPort rb_SMTP_StartTls rb_SMTP_Tls rb_SMTP_Plain "
                 "e_e_Login e_me_Password "
                 "e_FTP_NazwaHosta e_FTP_Login e_FTP_Pasword cb_FTP_LowerCase se_FTPPort cb_FTP_RequireTLS "
                 "lv_Opcje_KluczeWOpenDialogu sb_Opcje_Dodaj sb_Opcje_Edytuj sb_Opcje_Usun sb_Opcje_Wyczysc"),
         page(12)},
        {"Tf_Przewijanie",
         QStringLiteral("rs_PredkoscTimera cb_KierunekPrzewijania cb_PrzewijajOJedna btn_Up btn_Down btn_Left "
                        "btn_Right btn_Stop")},
        {"Tf_CreatePDF",
         QStringLiteral("ComboBox3 rb_Pionowa rb_Pozioma ComboBox2 ComboBox1 cb_ZawijajTekst SpeedButton2 BitBtn1 "
                        "PodgladPDF")},
        {"Tf_DostosujMenu", QStringLiteral("cb_PozycjeMenu SpeedButton10 BitBtn1")},
        {"Tf_Szablony", templates},
        // The organiser lies over the list side, which it disables; then the window's own buttons.
        {"Tf_Szablony",
         templates + QStringLiteral(" cb_Kategorie sb_DodajKat sb_UsunKat clb_TypyWKat cb_Ikony sb_dodatTypDoKat "
                                    "sb_TypyPlikow lv_PlikiWKategorii sb_DodajPlik sb_UsunPlik sb_ZmienNazwe sb_OK"),
         click(QStringLiteral("Organizuj"))},
        {"Tf_Help", QStringLiteral("WebBrowser1 QPushButton:OK")},
        // Left and right margins down the first column, the header's down the second.
        {"TPageSetupDlg",
         pageSetup("CBUnits EditLeft EditRight EditTop EditBottom EditGutter EditHeader EditFooter "
                   "EditLeftHFTextIndent EditRightHFTextIndent EditHFInternalMargin CBMirrorMargins CBHighlight "
                   "CBLineNumbers CBLineNumbersInMargin CBColors CBWrap"),
         page(0)},
        {"TPageSetupDlg",
         pageSetup("ClearBtn REHeaderLeft REHeaderCenter REHeaderRight CBHeaderLine CBHeaderBox CBHeaderShadow "
                   "CBHeaderMirror HeaderLineColorBtn HeaderShadedColorBtn REFooterLeft REFooterCenter REFooterRight "
                   "CBFooterLine CBFooterBox CBFooterShadow CBFooterMirror FooterLineColorBtn FooterShadedColorBtn"),
         page(1)},
        {"TTestPrintPreviewDlg", QStringLiteral("QScrollArea")},
        {"TF_About", QStringLiteral("i_Profil i_Wsparcie b_Pomoc b_OK")},
        {"Tf_NewVersion", QStringLiteral("b_Uruchom b_OtworzFolder b_Pobierz b_OK")},
        {"Tf_EMail", QStringLiteral("cb_Od cb_Kontakty e_Temat f_ZalacznikDir QToolButton:... m_ZawartoscEMaila bb_Wyslij bb_Anuluj")},
        {"Tf_SendToFTP",
         QStringLiteral("FtpServerEdit UserIDEdit f_ZalacznikDir QToolButton:... cb_FTP_CloseWindow cb_FTP_AutoSend "
                        "ConnectButton AbortButton")},
        {"Tf_WlasciwosciPDF",
         QStringLiteral("e_Autor e_temat e_Tytul e_Kreator e_SlowaKluczowe e_DataUtworzenia e_CzasUtworzenia "
                        "cb_UkryjPasekNarzedzi cb_UkryjPasekMenu cb_UkryjNawigacje cb_CentrujWidok "
                        "QRadioButton:Pojedyńcze QRadioButton:Kolumnowe_ciągłe QRadioButton:Dwie_kolumny_od_lewej "
                        "QRadioButton:Dwie_kolumny_od_prawej QRadioButton:Normalny QRadioButton:Outlines "
                        "QRadioButton:Miniaturki QRadioButton:Pełny_ekran cb_N_L cb_N_S cb_N_P cb_S_L cb_S_S cb_S_P "
                        "se_MG se_ML se_MD se_MP QPushButton:OK QPushButton:Anuluj")},
        {"Tf_Statystyka", QStringLiteral("value_Nazwa_pliku: value_* QPushButton:&Właściwości QPushButton:OK")},
        {"TProperties", QStringLiteral("value_Nazwa_pliku: value_* QPushButton:&Statystyki QPushButton:OK")},
        {"Tf_ASCIINapis",
         QStringLiteral("sb_New SpeedButton3 SpeedButton4 SpeedButton2 SpeedButton1 m_ASCIINapis m_WstawianyTekst "
                        "cb_Czcionki cb_FontInfo")},
        {"Tf_ZnajdzPlik",
         QStringLiteral("e_CzlonA e_CzlonB cb_ILub cb_EXT de_Dir QToolButton:... cb_Podfoldery bb_Szukaj bb_Przerwij "
                        "lv_ListaPlikow")},
        {"Tf_Explorer", QStringLiteral("ShellTreeView1")},
        {"Tf_ZnajdzWPlikach",
         QStringLiteral("cb_Szukaj cb_ZamienNa cb_Folder cb_Maski QToolButton:... cb_Podfoldery cb_WielkoscLiter "
                        "cb_CaleWyrazy cb_Regularne cb_PomijajUkryte bb_Szukaj bb_Zamien bb_Przerwij tv_Wyniki")},
        {"Tf_HEX_Edytor", QStringLiteral("MPHexEditor1")},
        {"Tf_PicToASCII",
         QStringLiteral("SpeedButton1 sb_Zoom sb_Konwertuj SpeedButton2 SpeedButton3 QScrollArea m_ASCIIObrazek "
                        "sb_Przerwij")},
        {"Tf_PodgladSchowka", QStringLiteral("Memo1 BitBtn1")},
        {"Tf_PodzielPlik",
         QStringLiteral("sb_Dziel sb_Anuluj m_ZawartoscPliku rb_PodzielWgWzorca rb_PodzielWgIlosciLinii e_Wzorzec "
                        "cb_IgnorujWielkoscLiter se_CoIleLini cb_IgnorujPusteLinie")},
        {"Tf_OrganizujListeFolderow", QStringLiteral("lv_ListaFolderow SpeedButton3 sb_Edytuj sb_Usun SpeedButton2 sb_OK")},
        {"Tf_FragmentKodu", QStringLiteral("e_Nazwa se_Zawartosc cb_Kolorowanie cb_Klawisz_1 cb_Klawisz_2 bb_OK bb_Cancel")},
    };
    startWith(1.0);
    for (const test::DialogEntry& entry : test::dialogCatalogue(m_document)) {
        SCOPED_TRACE(entry.objectName);
        std::vector<const TabRow*> mine;
        for (const TabRow& row : rows)
            if (qstrcmp(row.window, entry.objectName) == 0)
                mine.push_back(&row);
        // Every catalogue entry must have at least one row, so a new window cannot be added
        // without a Tab order for it.
        ASSERT_FALSE(mine.empty()) << "every window of the catalogue has its Tab order here";
        test::visitDialog(*window, entry, [&](QWidget* dialog) {
            ASSERT_NE(dialog, nullptr);
            for (const TabRow* row : mine) {
                if (row->reach)
                    row->reach(dialog);
                const QStringList want = row->order.split(QLatin1Char(' '));
                // Tab goes round: compare the cycle from its first widget.
                QStringList chain = focusChain(dialog);
                // Rotates the cycle to start at the first wanted widget. Chain "b c a" with want
                // starting "a" gives start 2 and "a b c".
                const int start = chain.indexOf(want.first());
                // If the first wanted widget is not a stop at all, the whole chain is printed.
                ASSERT_GE(start, 0) << chain.join(QLatin1Char(' ')).toStdString();
                chain = chain.mid(start) + chain.mid(0, start);
                EXPECT_TRUE(sameOrder(chain, want))
                    << "  Tab: " << chain.join(QLatin1Char(' ')).toStdString()
                    << "\nwanted: " << row->order.toStdString();
            }
        });
    }
}

TEST_F(DialogLayout, TabKeyMovesOnFromTextBoxesAndToolWindows)
{
    // The page setup's header and footer boxes pass Tab on; in the tool windows that float over the
    // document, Tab is not the main window's Tab command.
    struct KeyRow {
        const char* window;
        Reach reach;
        const char* from;
        const char* to;
    };
    // For each row, focus starts at `from`, and Tab must land on `to` and Backtab return to
    // `from`.
    const KeyRow rows[] = {
        {"Tf_Przewijanie", {}, "rs_PredkoscTimera", "cb_KierunekPrzewijania"},
        {"Tf_Przewijanie", {}, "btn_Up", "btn_Down"},
        {"TSymbole", {}, "StringGrid1", "e_Symbol"},
        {"TPageSetupDlg", page(1), "REHeaderLeft", "REHeaderCenter"},
        {"TPageSetupDlg", page(1), "REFooterRight", "CBFooterLine"},
    };
    startWith(1.0);
    // Kept to prove that no Tab pressed in a tool window reached the document in the main window.
    const QString text = window->editor().text();
    const auto catalogue = test::dialogCatalogue(m_document);
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.from);
        const auto entry = std::find_if(catalogue.begin(), catalogue.end(),
                                        [&](const test::DialogEntry& e) { return qstrcmp(e.objectName, row.window) == 0; });
        ASSERT_NE(entry, catalogue.end());
        test::visitDialog(*window, *entry, [&](QWidget* dialog) {
            ASSERT_NE(dialog, nullptr);
            if (row.reach)
                row.reach(dialog);
            auto* from = dialog->findChild<QWidget*>(QString::fromLatin1(row.from));
            ASSERT_NE(from, nullptr);
            // Focus is set directly so the key goes to `from`, whatever the window focused on
            // opening.
            from->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(from, Qt::Key_Tab);
            ASSERT_NE(dialog->focusWidget(), nullptr);
            EXPECT_EQ(dialog->focusWidget()->objectName().toStdString(), row.to);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Backtab);
            EXPECT_EQ(dialog->focusWidget(), from);
            // For a text box, Tab must move focus rather than insert a tab character into it.
            if (const auto* box = qobject_cast<QTextEdit*>(from)) {
                EXPECT_FALSE(box->toPlainText().contains(QLatin1Char('\t')));
            }
        });
        EXPECT_EQ(window->editor().text().toStdString(), text.toStdString());
    }
}

TEST_F(DialogLayout, ToolWindowsOpenOnScreenWhereTheyBelong)
{
    startWith(1.0);
    // The available area leaves out the parts of the screen that the system reserves.
    const QRect area = window->screen()->availableGeometry();
    // Centred on the screen: the windows whose Parts say so, and the every-line tools.
    const char* const centred[] = {"Tf_SzybkieUruchamianie", "Tf_MojeProgramy", "Tf_WstawPomiedzy", "Tf_UsinZLinii",
                                   "Tf_WklejWilokrotnie"};
    const auto catalogue = test::dialogCatalogue(m_document);
    for (const char* name : centred) {
        SCOPED_TRACE(name);
        const auto entry = std::find_if(catalogue.begin(), catalogue.end(),
                                        [&](const test::DialogEntry& e) { return qstrcmp(e.objectName, name) == 0; });
        ASSERT_NE(entry, catalogue.end());
        test::visitDialog(*window, *entry, [&](QWidget* dialog) {
            ASSERT_NE(dialog, nullptr);
            const QRect frame = dialog->frameGeometry();
            EXPECT_TRUE(area.contains(frame.topLeft()));
            // Centred, within a few pixels (the frame is not known before the window is shown); a
            // window larger than the work area starts at its edge.
            const int x = std::max(area.left(), std::min(area.center().x() - frame.width() / 2, area.right() + 1 - frame.width()));
            const int y = std::max(area.top(), std::min(area.center().y() - frame.height() / 2, area.bottom() + 1 - frame.height()));
            EXPECT_LE(std::abs(frame.x() - x), 4) << frame.x();
            EXPECT_LE(std::abs(frame.y() - y), 4) << frame.y();
        });
    }
    // The CNC numerator: 10 pixels from the top and the right edge of the work area.
    test::visitDialog(*window, catalogue[5], [&](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->objectName(), QStringLiteral("Tf_CNCNumerator"));
        EXPECT_EQ(dialog->frameGeometry().top(), area.top() + 10);
        // The frame's width is not known before the window is shown: within its border.
        EXPECT_LE(std::abs(dialog->frameGeometry().right() - (area.right() - 10)), 6);
    });
}

TEST_F(DialogLayout, EveryControlIsNamedAndReachedByTab)
{
    startWith(1.0);
    for (const test::DialogEntry& entry : test::dialogCatalogue(m_document)) {
        SCOPED_TRACE(entry.objectName);
        test::visitDialog(*window, entry, [&](QWidget* dialog) {
            ASSERT_NE(dialog, nullptr);
            // Every page of every window is checked, since the controls of hidden pages are
            // skipped on the page shown.
            onEveryPage(dialog, [dialog] { expectNamedAndReachable(dialog); });
        });
    }
}

TEST_F(DialogLayout, MainWindowAndEverySidePanelTabAreNamedAndReachedByTab)
{
    startWith(1.0);
    // Shows the side panel so that its pages are built and part of the main window's Tab chain.
    run("Pasekpomocniczy1");
    ASSERT_TRUE(window->helpBar()->isVisible());
    auto* pages = window->helpBar()->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(pages, nullptr);
    for (int i = 0; i < pages->count(); ++i) {
        SCOPED_TRACE(pages->tabText(i).toStdString());
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        // The whole main window is checked with each page current, because only the page shown
        // takes part in the chain.
        expectNamedAndReachable(window.get());
    }
    // The status bar's panels are read as the text they show.
    int read = 0;
    // Only panels that show text are checked. Each one's accessible name must equal that text
    // exactly.
    for (QLabel* panel : window->statusBar()->findChildren<QLabel*>()) {
        if (panel->text().isEmpty())
            continue;
        SCOPED_TRACE(panel->objectName().toStdString());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name), panel->text());
        ++read;
    }
    // Guards against the loop passing because no panel had any text.
    EXPECT_GT(read, 0);
}

TEST_F(DialogLayout, SidePanelTabsTabInTheVisualOrder)
{
    // From the tab row through the page shown, as each tab reads top to bottom; then the text.
    const char* const orders[] = {
        "PageControl1_Tabs SpeedButton2 sb_DodajDoUlubionych sb_ListaFolderow dfsSystemTreeView1 "
        "cbMaskaWyswietlanychPlikow SpeedButton1 sb_OtworzPlik dfsSystemListView1 SynEditor",
        "PageControl1_Tabs lb_Linie sb_WstawLinie SynEditor",
        "PageControl1_Tabs sg_Symbole sb_WstawSymbol SynEditor",
        "PageControl1_Tabs lb_ASCIIArt sb_WstawAsciiArt SynEditor",
        "PageControl1_Tabs cb_Palety cb_Kolory_1 cb_Kolory_2 cb_Kolory_3 cb_Kolory_4 cb_Kolory_5 cb_Kolory_6 "
        "SwatchColumn sb_WstawKolor SynEditor",
        "PageControl1_Tabs cb_KategorieAutotekstu lb_Autotekst sb_WstawAutotekst SynEditor",
        "PageControl1_Tabs cb_TypEmotow lb_Emoty sb_WstawEmoty SynEditor",
        "PageControl1_Tabs lb_DataDogzina sb_WstawDataGodzina SynEditor",
        "PageControl1_Tabs cb_ElemetyJezykow lb_ElementyJezyka sb_WstawElementyJezyka SynEditor",
        "PageControl1_Tabs lb_MojeKontakty e_AddEmail sb_AddEmail sb_Wyslij SynEditor",
        "PageControl1_Tabs lb_FragmentKodu sb_FK_Wstaw sb_FK_Dodaj SynEditor",
    };
    startWith(1.0);
    run("Pasekpomocniczy1");
    auto* pages = window->helpBar()->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), int(std::size(orders)));
    for (int i = 0; i < pages->count(); ++i) {
        SCOPED_TRACE(pages->tabText(i).toStdString());
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        const QStringList want = QString::fromLatin1(orders[i]).split(QLatin1Char(' '));
        QStringList chain = focusChain(window.get());
        // The chain is rotated to start at the tab row, since Tab cycles through the main window
        // from there.
        const int start = chain.indexOf(QStringLiteral("PageControl1_Tabs"));
        ASSERT_GE(start, 0) << chain.join(QLatin1Char(' ')).toStdString();
        chain = chain.mid(start) + chain.mid(0, start);
        EXPECT_TRUE(sameOrder(chain, want)) << "  Tab: " << chain.join(QLatin1Char(' ')).toStdString();
    }
}
