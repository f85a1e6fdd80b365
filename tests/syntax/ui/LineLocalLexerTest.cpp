// Definitions whose lexer skips the pass over the whole text must really keep no state across
// lines, and such a lexer colours any line exactly at once.

#include "app/Editor.h"
#include "app/MainWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "syntax/HighlighterTable.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::syntax;

namespace
{

// True when the first context stays at line ends, every other context pops at the line end,
// and only the first context enters others: the state after any line is the first context.
bool keepsNoStateAcrossLines(const QString& path, QString* why)
{
    // An unreadable definition fills in why and counts as not line-local.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read ") + path;
        return false;
    }
    QXmlStreamReader xml(&file);
    int contexts = 0;
    bool inFirst = false;
    // readNextStartElement returns false on end elements and at the end of the stream; the loop
    // just moves on until atEnd().
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        const auto a = xml.attributes();
        // The first context seen is the one a line starts in; it must stay at a line end and every
        // later context must pop there, so no line end can leave the stack anywhere but the first
        // context.
        if (xml.name() == QLatin1String("context")) {
            ++contexts;
            inFirst = contexts == 1;
            const QString end = a.value(QLatin1String("lineEndContext")).toString();
            if (end != (inFirst ? QLatin1String("#stay") : QLatin1String("#pop"))) {
                *why = QStringLiteral("context %1 ends with %2").arg(a.value(QLatin1String("name"))).arg(end);
                return false;
            }
            // These attributes switch context without consuming text, which this simple check
            // cannot follow, so either one fails the definition.
            if (a.hasAttribute(QLatin1String("fallthroughContext")) || a.hasAttribute(QLatin1String("lineEmptyContext"))) {
                *why = QStringLiteral("context switches without text");
                return false;
            }
        } else if (contexts > 0 && a.hasAttribute(QLatin1String("context"))) {
            const QString target = a.value(QLatin1String("context")).toString();
            if (!inFirst && target != QLatin1String("#stay") && target != QLatin1String("#pop")) {
                *why = QStringLiteral("a nested context enters ") + target;
                return false;
            }
        } else if (xml.name() == QLatin1String("IncludeRules")) {
            *why = QStringLiteral("includes rules");
            return false;
        }
    }
    // A definition with no context at all does not count as line-local.
    return contexts > 0;
}

TEST(LineLocalLexer, TheListedDefinitionsKeepNoStateAcrossLines)
{
    const struct {
        QString component;
        const char* file;
    } rows[] = {
        { kUrlComponent, "weblinks.xml" },
        { kNfoComponent, "nfo.xml" },
        { kRegComponent, "registry.xml" },
        { QStringLiteral("SynGalaxySyn1"), "galaxy.xml" },
    };
    // Both sides must agree for each row: the controller lists the component as line-local, and
    // its definition file passes the static check.
    for (const auto& row : rows) {
        EXPECT_TRUE(SyntaxController::isLineLocal(row.component)) << row.file;
        QString why;
        // Definitions are read from a syntax folder beside the test binary.
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/syntax/") + QLatin1String(row.file);
        EXPECT_TRUE(keepsNoStateAcrossLines(path, &why)) << row.file << ": " << why.toStdString();
    }
    // A definition with states that cross lines is not listed.
    EXPECT_FALSE(SyntaxController::isLineLocal(kPythonComponent));
    QString why;
    EXPECT_FALSE(keepsNoStateAcrossLines(
        QCoreApplication::applicationDirPath() + QStringLiteral("/syntax/structuredtext.xml"), &why));
}

TEST(LineLocalLexer, ColoursAnyLineAtOnceWithoutABackgroundPass)
{
    test::freshSettings();
    test::ScriptedDialogs::instance().reset();
    MainWindow window(QStringList { QStringLiteral("kalmo") });
    window.resize(900, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SyntaxController* controller = SyntaxController::of(&window);
    // The type picked for this file name must be line-local for the checks below to hold.
    window.syntax().pickForFile(QStringLiteral("notes.galrep"));
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("value %1 ; note %1\r\n").arg(i);
    window.editor().loadText(text);
    // Only one round of events runs, with no waiting, so a finished background pass here means
    // none was needed.
    QCoreApplication::processEvents();
    SyntaxLexer* lexer = controller->lexer();
    ASSERT_NE(lexer, nullptr);
    EXPECT_TRUE(lexer->backgroundDone());
    // Every line already counts as exactly styled right after loading.
    EXPECT_EQ(lexer->exactLines(), window.editor().lineCount());

    // The end of the text is coloured exactly as the same line at the top.
    QsciScintilla* sci = window.editor().widget();
    // Jumping straight to the end gets the last page painted without the lines above it being
    // styled first.
    sci->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    sci->repaint();
    QCoreApplication::processEvents();
    // Line index 19999 holds "value 19999 ; note 19999", so its semicolon is 12 positions in; on
    // the first line, "value 0 ; note 0", the semicolon is 8 positions in.
    const long last = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 19999UL);
    const long semicolon = last + QStringLiteral("value 19999 ").size();
    const long top = QStringLiteral("value 0 ").size();
    // The first 200 positions are styled explicitly so the top line can serve as the reference.
    sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, 200L);
    // The reference must be styled, or equal styles below could both be 0.
    EXPECT_NE(sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(top)), 0);
    EXPECT_EQ(sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(semicolon)),
        sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(top)));
}

} // namespace
