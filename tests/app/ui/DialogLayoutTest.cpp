// Every dialog and tool window built so far: nothing clipped at the default font and at a 1.25
// times larger one, Tab follows the visual order, and each opens on screen where it belongs.

#include "app/ui/DialogCatalogue.h"
#include "support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QScreen>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

class DialogLayout : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_font = QApplication::font();
        m_document = test::makeTempDir() + QStringLiteral("/program.nc");
        QFile f(m_document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("G01 X10\r\nG02 Y20\r\n(komentarz)\r\nM30\r\n");
        f.close();
        // "Wklej wielokrotnie" opens only with text to paste.
        QApplication::clipboard()->setText(QStringLiteral("schowek"));
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        QApplication::setFont(m_font);
    }

    void startWith(double scale)
    {
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * scale);
        QApplication::setFont(font);
        startWindow();
        window->documents().open(m_document, false);
    }

    static QString nameOf(const QWidget* w)
    {
        if (!w->objectName().isEmpty())
            return w->objectName();
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), b->text());
        return QString::fromLatin1(w->metaObject()->className());
    }

    /// The widgets Tab visits, in order, starting from the window.
    static QStringList focusChain(QWidget* window)
    {
        QStringList chain;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            // The edit inside a drop-down or spin box is that widget's own part.
            const bool part = qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget());
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && window->isAncestorOf(w) && !part)
                chain << nameOf(w);
        }
        return chain;
    }

    QFont m_font;
    QString m_document;
};

}  // namespace

TEST_F(DialogLayout, NothingIsClippedAtTheDefaultAndALargerFont)
{
    for (double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        startWith(scale);
        for (const test::DialogEntry& entry : test::dialogCatalogue(m_document)) {
            SCOPED_TRACE(entry.objectName);
            test::visitDialog(*window, entry, [&](QWidget* dialog) {
                ASSERT_NE(dialog, nullptr);
                for (QWidget* c : dialog->findChildren<QWidget*>()) {
                    if (!c->isVisibleTo(dialog) || !(qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c)))
                        continue;
                    // A tab bar sizes its own scroll arrows.
                    if (qobject_cast<QTabBar*>(c->parentWidget()))
                        continue;
                    SCOPED_TRACE(nameOf(c).toStdString());
                    QSize needed = c->sizeHint();
                    const auto* label = qobject_cast<QLabel*>(c);
                    if (label && label->wordWrap())
                        needed = QSize(0, label->heightForWidth(label->width()));
                    EXPECT_GE(c->width(), needed.width());
                    EXPECT_GE(c->height(), needed.height());
                }
            });
        }
        closeWindow();
    }
}

TEST_F(DialogLayout, TabFollowsTheVisualOrder)
{
    const QString search = QStringLiteral(
        "cbSearchCaseSensitive cbSearchWholeWords cbRegularExpression rgSearchDirection0 rgSearchDirection1 "
        "rb_CalyTekst rb_Zaznaczenie rb_PolCur RadioButton6 btnOK btnCancel");
    const std::map<QString, QString> expected = {
        {QStringLiteral("TTextSearchDialog"), QStringLiteral("cbSearchText ") + search},
        {QStringLiteral("TTextReplaceDialog"), QStringLiteral("cbSearchText cbReplaceText ") + search},
        {QStringLiteral("TConfirmReplaceDialog"), QStringLiteral("btnReplace btnReplaceAll btnSkip btnCancel")},
        {QStringLiteral("Tf_WstawPomiedzy"),
         QStringLiteral("e_Text e_TekstPrzykladowy RadioButton1 se_ZnakPocz se_ZnakKon sb_OpcjePomiedzyNr "
                        "cb_Wstawiaj_NaKoncuNR cb_Wstawiaj_OdwracajNR cb_Wstawiaj_SpacjeNR RadioButton2 e_ZnakPocz "
                        "e_ZnakKon sb_OpcjePomiedzyZnak RadioButton3 se_ZnakNr cb_ZnakNrLewoPrawo RadioButton4 e_Znak "
                        "cb_ZnakLewoPrawo sb_OPcjeOdZnaku cb_PominPuste rb_WszystkieLinie rbLinieGoraDol se_OdLinii "
                        "cb_LinieDolGora rbLinieOdDo se_LinieOd se_LinieDo bb_Podglad BitBtn3 BitBtn4 BitBtn2 "
                        "se_Podglad")},
        {QStringLiteral("Tf_UsinZLinii"),
         QStringLiteral("rb_ZnakiNaPoczatku se_PierwszeZnaki rb_ZnakNaKoncu se_OstatnieZnaki rb_ZnakPomiedzy "
                        "cb_ZnakiPomiedzy e_UsunPomiedzyZnakami_PierwszyZnak e_UsunPomiedzyZnakami_DrugiZnak "
                        "cb_ZnakPomiedzy_UWL cb_ZnakPomiedzyAB_BA rb_OdIndeksuDoKoncaLinii se_OdIndeksuDoKoncaLinii "
                        "rb_OdZnakuDoKoncaLinii e_OdZnakuDoKoncaLinii cb_OdZnaku_UWL bb_Odswierz bb_OK bbAnuluj "
                        "se_Podglad")},
        {QStringLiteral("Tf_CNCNumerator"),
         QStringLiteral("cb_ZawartoscPliku e_Linia sb_ZamienLinie sb_Up_Full sb_Up sb_Down sb_Down_full sb_Wstaw "
                        "sb_Usun sb_UsunOdZaznaczenia sb_Komentarz na_Duze na_Male se_NrPocz se_Skok "
                        "cb_Pom_PusteLinie cb_Pom_Koment cb_Pom_TextWNaw cb_OdsunLiniZG sb_ZaznaczOdznacz "
                        "sb_Odswierz sb_AutoZaznacz sb_NumerujPonownie SpeedButton2 sb_OK")},
        {QStringLiteral("Tf_WklejWilokrotnie"), QStringLiteral("SpinEdit1 BitBtn1 BitBtn2")},
        {QStringLiteral("Tf_Hiperlacze"), QStringLiteral("cb_TypHiperlacza cd_Adres sb_OK sb_Anuluj")},
        {QStringLiteral("TSymbole"), QStringLiteral("StringGrid1 e_Symbol sb_Wstaw sb_Kopiuj sb_Zamknij")},
        {QStringLiteral("Tf_SzybkieUruchamianie"),
         QStringLiteral("ListView1 DodajSB UsunSB sb_Wyczysc CloseSB sb_Anuluj")},
        {QStringLiteral("Tf_MojeProgramy"), QStringLiteral("lv_Lista sb_DodajProgram CheckBox1 BitBtn1 BitBtn2")},
    };
    startWith(1.0);
    for (const test::DialogEntry& entry : test::dialogCatalogue(m_document)) {
        const QString name = QString::fromLatin1(entry.objectName);
        SCOPED_TRACE(entry.objectName);
        if (!entry.tabOrderChecked)
            continue;
        ASSERT_EQ(expected.count(name), 1u) << "every window of the catalogue has its Tab order here";
        const QStringList want = expected.at(name).split(QLatin1Char(' '));
        test::visitDialog(*window, entry, [&](QWidget* dialog) {
            ASSERT_NE(dialog, nullptr);
            // Tab goes round: compare the cycle from its first widget.
            QStringList chain = focusChain(dialog);
            const int start = chain.indexOf(want.first());
            ASSERT_GE(start, 0) << chain.join(QLatin1Char(' ')).toStdString();
            chain = chain.mid(start) + chain.mid(0, start);
            EXPECT_EQ(chain.join(QLatin1Char(' ')).toStdString(), want.join(QLatin1Char(' ')).toStdString());
        });
    }
}

TEST_F(DialogLayout, ToolWindowsOpenOnScreenWhereTheyBelong)
{
    startWith(1.0);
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
