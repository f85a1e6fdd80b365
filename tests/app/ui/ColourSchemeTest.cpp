// The colour scheme in the running window: which palette and editor colours each choice gives on a
// light and on a dark desktop, following the desktop while running, colours the user chose winning
// over the scheme, the choice in the options dialog; and the session zoom of the editor.

#include "app/ColourSchemeFeature.h"
#include "options/ui/OptionsDialog.h"
#include "settings/Catalogue.h"
#include "settings/ColourScheme.h"
#include "settings/CommonHelpers.h"
#include "support/MainWindowFixture.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>

using namespace kalmo;

namespace
{

class ColourSchemeTest : public test::MainWindowFixture
{
protected:
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // The palette is the process's: the next test starts on the plain desktop one.
        Settings::setInteger(QStringLiteral("Editor.ColourScheme"), 0);
        applyStoredColourScheme();
        QApplication::setPalette(QPalette());
    }

    QsciScintilla* sci() { return editor().widget(); }
    QColor sciColour(unsigned msg, unsigned long style = 0)
    {
        const long bgr = sci()->SendScintilla(msg, style);
        return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
    }

    /// Opens a small C++ file, coloured by its type.
    void openCpp()
    {
        const QString path = test::makeTempDir() + QStringLiteral("/kod.cpp");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#include <cstdio>\r\n// komentarz\r\nint main() { return 42; }\r\n");
        f.close();
        window->documents().open(path, false);
        QApplication::processEvents();
        ASSERT_NE(lexer(), nullptr);
    }
    syntax::SyntaxLexer* lexer() { return syntax::SyntaxController::of(window.get())->lexer(); }

    /// Every style the lexer uses is readable on its paper.
    void expectReadableStyles()
    {
        syntax::SyntaxLexer* l = lexer();
        ASSERT_NE(l, nullptr);
        for (size_t i = 0; i < l->styles().elements().size(); ++i) {
            const int style = l->styleOfElement(static_cast<int>(i));
            EXPECT_GE(contrastRatio(l->defaultColor(style), l->defaultPaper(style)), kMinimumContrast)
                << l->styles().elements()[i].name.toStdString();
        }
    }
};

TEST_F(ColourSchemeTest, EachChoiceGivesItsColoursOnALightAndADarkDesktop)
{
    const struct {
        int scheme;
        bool darkDesktop;
        bool dark;
    } rows[] = {
        { 0, false, false }, { 0, true, true }, // as the desktop
        { 1, false, false }, { 1, true, false }, // light
        { 2, false, true }, { 2, true, true }, // dark
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "scheme " << r.scheme << (r.darkDesktop ? " on a dark" : " on a light")
                                        << " desktop");
        QApplication::setPalette(r.darkDesktop ? darkPalette() : QPalette());
        Settings::setInteger(QStringLiteral("Editor.ColourScheme"), r.scheme);
        startWindow();
        EXPECT_EQ(isDarkPalette(QApplication::palette()), r.dark);
        EXPECT_EQ(isDarkColour(editor().paper()), r.dark) << sci()->paper().name().toStdString();
        // Text, caret, selection and gutter are readable on what they are drawn on.
        EXPECT_GE(contrastRatio(editor().textColour(), editor().paper()), kMinimumContrast);
        EXPECT_EQ(sciColour(QsciScintillaBase::SCI_GETCARETFORE), editor().textColour());
        EXPECT_EQ(
            isDarkColour(sciColour(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER)), r.dark);
        EXPECT_GE(contrastRatio(sciColour(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER),
                      sciColour(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER)),
            kMinimumContrast);
        // The side panel and the tool windows take the same palette.
        EXPECT_EQ(isDarkColour(window->helpBar()->palette().color(QPalette::Base)), r.dark);
        openCpp();
        EXPECT_EQ(isDarkColour(lexer()->defaultPaper(0)), r.dark);
        if (r.dark)
            expectReadableStyles();
        closeWindow();
        Settings::setInteger(QStringLiteral("Editor.ColourScheme"), 0);
        applyStoredColourScheme();
    }
}

TEST_F(ColourSchemeTest, AsTheSystemFollowsTheDesktopWhileRunning)
{
    startWindow();
    openCpp();
    ASSERT_FALSE(isDarkColour(editor().paper()));
    // The desktop turns dark: editor and colouring follow without a restart.
    QApplication::setPalette(darkPalette());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(isDarkColour(editor().paper()));
    EXPECT_TRUE(isDarkColour(lexer()->defaultPaper(0)));
    expectReadableStyles();
    // A fixed scheme does not follow it.
    Settings::setInteger(QStringLiteral("Editor.ColourScheme"), 1);
    window->applyOptions();
    QApplication::processEvents();
    EXPECT_FALSE(isDarkColour(editor().paper()));
    EXPECT_FALSE(isDarkColour(lexer()->defaultPaper(0)));
}

TEST_F(ColourSchemeTest, ColoursTheUserChoseWinOverTheScheme)
{
    Settings::setInteger(QStringLiteral("Editor.ColourScheme"), 2);
    Settings::setInteger(QStringLiteral("Editor.Color"), codeFromColour(QColor(0xff, 0xff, 0xf0)));
    Settings::setInteger(QStringLiteral("Editor.Font.Color"), codeFromColour(QColor(0x20, 0x20, 0x20)));
    Settings::setInteger(QStringLiteral("Editor.Font1.Color"), codeFromColour(QColor(0x20, 0x20, 0x20)));
    startWindow();
    EXPECT_EQ(editor().paper(), QColor(0xff, 0xff, 0xf0));
    EXPECT_EQ(editor().textColour(), QColor(0x20, 0x20, 0x20));
    // What the user left alone follows the scheme.
    EXPECT_TRUE(isDarkColour(sciColour(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER)));
    // On the light paper the user chose, the colouring keeps its light colours.
    openCpp();
    EXPECT_EQ(lexer()->defaultPaper(0), QColor(0xff, 0xff, 0xf0));
    EXPECT_EQ(lexer()->styles().elements(),
        syntax::SyntaxController::of(window.get())->highlighters().styles(QStringLiteral("SynCppSyn1")).elements());
}

TEST_F(ColourSchemeTest, TheOptionsDialogStoresAndAppliesTheChoice)
{
    startWindow();
    ASSERT_TRUE(run("Ustawienia1"));
    auto* dialog = options::OptionsDialog::existing(*window);
    ASSERT_NE(dialog, nullptr);
    auto* scheme = dialog->findChild<QComboBox*>(QStringLiteral("cb_SchematKolorow"));
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->currentIndex(), 0);
    const QStringList items = { scheme->itemText(0), scheme->itemText(1), scheme->itemText(2) };
    EXPECT_EQ(
        items, QStringList({ QStringLiteral("Jak w systemie"), QStringLiteral("Jasny"), QStringLiteral("Ciemny") }));
    scheme->setCurrentIndex(2);
    auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("sb_Zastosuj"));
    ASSERT_TRUE(apply->isEnabled());
    apply->click();
    QApplication::processEvents();
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.ColourScheme")), 2);
    EXPECT_TRUE(isDarkColour(editor().paper()));
    // Stored colours stay the defaults' codes: the scheme gives them their colours.
    EXPECT_EQ(Settings::colour(QStringLiteral("Editor.Color")), kSysWindow);
}

TEST_F(ColourSchemeTest, ZoomChangesTheSessionsTextSizeOnly)
{
    startWindow({ QStringLiteral("kalmo") }, QSize(1400, 600));
    editor().setText(QStringLiteral("tekst"));
    auto* label = window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusZoom"));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisibleTo(window.get()));
    const int stored = Settings::integer(QStringLiteral("Editor.Font1.Size"));
    const double base = editor().editorFont().pointSizeF();

    EXPECT_TRUE(run("Powiksz1"));
    EXPECT_TRUE(run("Powiksz1"));
    EXPECT_EQ(editor().zoom(), 2);
    EXPECT_TRUE(label->isVisibleTo(window.get()));
    EXPECT_EQ(label->text(), QStringLiteral("Powiększenie: %1%").arg(qRound(100 * (base + 2) / base)));
    EXPECT_TRUE(run("Pomniejsz1"));
    EXPECT_EQ(editor().zoom(), 1);
    EXPECT_TRUE(run("Przywrrozmiar1"));
    EXPECT_EQ(editor().zoom(), 0);
    EXPECT_FALSE(label->isVisibleTo(window.get()));
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("Przywrrozmiar1")));

    // Keys and Ctrl+wheel, on the editor.
    const struct {
        std::function<void()> act;
        int zoom;
    } steps[] = {
        { [&] { QTest::keyClick(sci(), Qt::Key_Plus, Qt::ControlModifier); }, 1 },
        { [&] { QTest::keyClick(sci(), Qt::Key_Equal, Qt::ControlModifier); }, 2 },
        { [&] { QTest::keyClick(sci(), Qt::Key_Minus, Qt::ControlModifier); }, 1 },
        { [&] {
             QWheelEvent wheel(QPointF(10, 10), sci()->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(sci()->viewport(), &wheel);
         },
            2 },
    };
    sci()->setFocus();
    for (const auto& s : steps) {
        s.act();
        QApplication::processEvents();
        EXPECT_EQ(editor().zoom(), s.zoom);
    }
    EXPECT_TRUE(label->isVisibleTo(window.get()));
    // Not below a readable size, however far it goes.
    for (int i = 0; i < 40; ++i)
        run("Pomniejsz1");
    EXPECT_GE(base + editor().zoom(), 2.0);
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("Pomniejsz1")));
    // The stored font is untouched; a document opened later keeps the zoom of the session.
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Font1.Size")), stored);
    const int zoom = editor().zoom();
    window->newDocumentReset();
    EXPECT_EQ(editor().zoom(), zoom);
}

} // namespace
