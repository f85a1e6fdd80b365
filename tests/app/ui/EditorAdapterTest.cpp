#include "app/Editor.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

using namespace kalmo;

namespace {

class EditorAdapterTest : public ::testing::Test {
protected:
    QWidget host;
    Editor editor{&host};
};

TEST_F(EditorAdapterTest, WholeTextKeepsNulAndLineBreaksCountTwo)
{
    const QString text = QStringLiteral("zażółć\r\na") + QChar(0) + QStringLiteral("b\r\n\r\nkoniec");
    editor.loadText(text);
    EXPECT_EQ(editor.text(), text);
    EXPECT_EQ(editor.length(), text.size());
    EXPECT_EQ(editor.lineCount(), 4);
    EXPECT_EQ(editor.lines(), (QStringList{QStringLiteral("zażółć"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
                                           QString(), QStringLiteral("koniec")}));
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(editor.canUndo());

    editor.setSelection(8, 3);  // "a", NUL, "b": the first line and its break count 6 + 2
    EXPECT_EQ(editor.selectedText(), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(editor.selectionStart(), 8);
    EXPECT_EQ(editor.selectionLength(), 3);
    EXPECT_EQ(editor.caretLine(), 2);
    EXPECT_EQ(editor.caretColumn(), 4);
}

TEST_F(EditorAdapterTest, ReplaceSelectionIsOneUndoStepWithTheCaretAfterIt)
{
    editor.loadText(QStringLiteral("ala ma kota"));
    editor.setSelection(4, 2);
    editor.replaceSelection(QStringLiteral("miała\r\nnie"));
    EXPECT_EQ(editor.text(), QStringLiteral("ala miała\r\nnie kota"));
    EXPECT_EQ(editor.caretLine(), 2);
    EXPECT_EQ(editor.caretColumn(), 4);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_TRUE(editor.isModified());
    editor.undo();
    EXPECT_EQ(editor.text(), QStringLiteral("ala ma kota"));
    EXPECT_FALSE(editor.canUndo());

    // Without a selection it inserts at the caret.
    editor.setCaret(1, 4);
    editor.replaceSelection(QStringLiteral("!"));
    EXPECT_EQ(editor.text(), QStringLiteral("ala! ma kota"));
    EXPECT_EQ(editor.caretOffset(), 4);
}

TEST_F(EditorAdapterTest, SetTextReplacesEverythingAsOneStepAndKeepsReadOnly)
{
    editor.loadText(QStringLiteral("a\r\nb"));
    editor.setReadOnly(true);
    editor.setText(QStringLiteral("x\r\ny\r\nz"));
    EXPECT_EQ(editor.text(), QStringLiteral("x\r\ny\r\nz"));
    EXPECT_TRUE(editor.isReadOnly());
    editor.setReadOnly(false);
    editor.undo();
    EXPECT_EQ(editor.text(), QStringLiteral("a\r\nb"));

    // Typing is refused in a read-only document.
    editor.setReadOnly(true);
    editor.widget()->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, "q");
    EXPECT_EQ(editor.text(), QStringLiteral("a\r\nb"));
}

TEST_F(EditorAdapterTest, CaretPositionsAreClampedToTheDocument)
{
    editor.loadText(QStringLiteral("abc\r\nde"));
    struct Case {
        int line, column, wantLine, wantColumn;
    };
    const Case cases[] = {{2, 3, 2, 3}, {2, 99, 2, 3}, {9, 1, 2, 1}, {0, 0, 1, 1}, {1, 4, 1, 4}};
    for (const Case& c : cases) {
        editor.setCaret(c.line, c.column);
        EXPECT_EQ(editor.caretLine(), c.wantLine) << c.line << "," << c.column;
        EXPECT_EQ(editor.caretColumn(), c.wantColumn) << c.line << "," << c.column;
    }
    editor.setCaretOffset(5);
    EXPECT_EQ(editor.caretLine(), 2);
    editor.setCaretOffset(1000);
    EXPECT_EQ(editor.caretOffset(), editor.length());
}

TEST_F(EditorAdapterTest, ModifiedFlagAndSignals)
{
    QSignalSpy changed(&editor, &Editor::textChanged);
    QSignalSpy modified(&editor, &Editor::modificationChanged);
    editor.loadText(QStringLiteral("a"));
    editor.replaceSelection(QStringLiteral("b"));
    QApplication::processEvents();
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(editor.isModified());
    editor.setModified(false);
    EXPECT_FALSE(editor.isModified());
    editor.setModified(true);
    EXPECT_TRUE(editor.isModified());
    EXPECT_FALSE(modified.isEmpty());
    EXPECT_TRUE(modified.last().at(0).toBool());
}

TEST_F(EditorAdapterTest, OverwriteModeAndColumnSelection)
{
    editor.loadText(QStringLiteral("abc"));
    editor.setOverwriteMode(true);
    EXPECT_TRUE(editor.overwriteMode());
    editor.setCaret(1, 1);
    editor.widget()->SendScintilla(QsciScintillaBase::SCI_EDITTOGGLEOVERTYPE);
    EXPECT_FALSE(editor.overwriteMode());
    editor.setColumnSelection(true);
    EXPECT_TRUE(editor.columnSelection());
    editor.setColumnSelection(false);
}

TEST_F(EditorAdapterTest, ALargeDocumentLoadsAndAnswersQuickly)
{
    QString line = QStringLiteral("Zażółć gęślą jaźń 0123456789 abcdefghijklmnopqrstuvwxyz\r\n");
    QString text;
    text.reserve(line.size() * 200000);
    for (int i = 0; i < 200000; ++i)
        text += line;
    editor.loadText(text);
    QElapsedTimer t;
    t.start();
    editor.setCaretOffset(text.size() - 3);
    for (int i = 0; i < 50; ++i)
        editor.replaceSelection(QStringLiteral("x"));
    EXPECT_EQ(editor.caretLine(), 200000);
    // Far below what a per-keystroke cost proportional to the document would take.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(editor.lineCount(), 200001);
}

// What a character offset is, counted the slow way: UTF-16 units of the text before the position.
int countedOffset(const QByteArray& utf8, long position)
{
    return QString::fromUtf8(utf8.constData(), static_cast<int>(position)).size();
}

TEST_F(EditorAdapterTest, LengthOfLongRunsOfWideCharacters)
{
    // Thousands of characters beyond the 16-bit range, and of two-byte ones, on one line and on many.
    for (const QString& text : {QStringLiteral("😀").repeated(5000), QStringLiteral("ż😀\r\n").repeated(3000) + QStringLiteral("k"),
                                QStringLiteral("ł").repeated(7001) + QStringLiteral("x😀")}) {
        editor.loadText(text);
        EXPECT_EQ(editor.length(), text.size());
        QBuffer file;
        file.setData(text.toUtf8());
        file.open(QIODevice::ReadOnly);
        editor.loadFile(file);
        EXPECT_EQ(editor.length(), text.size());
        editor.setCaretOffset(editor.length());
        EXPECT_EQ(editor.caretOffset(), text.size());
    }
}

TEST_F(EditorAdapterTest, ABigFileReadAheadOnAThreadArrivesWholeAndCounted)
{
    // Several megabytes of a real file: its pieces are read and converted ahead on another thread,
    // and counted there. Windows-1250 and UTF-8 with characters beyond the 16-bit range.
    const QString line = QStringLiteral("zażółć 😀 gęślą\r\n");
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("za\xBF\xF3\xB3\xE6 ja\x9F\xF1\n").repeated(600000), QStringLiteral("zażółć jaźń\r\n").repeated(600000)},
        {line.toUtf8().repeated(300000) + "koniec", line.repeated(300000) + QStringLiteral("koniec")},
    };
    for (const auto& c : cases) {
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        ASSERT_TRUE(file.seek(0));
        const QString expected = c.text.endsWith(QLatin1String("\r\n")) ? c.text.chopped(2) : c.text;
        ASSERT_TRUE(editor.loadFile(file).has_value());
        EXPECT_TRUE(editor.text() == expected);
        EXPECT_EQ(editor.length(), expected.size());
        editor.setCaretOffset(editor.length());
        editor.replaceSelection(QStringLiteral("😀"));
        EXPECT_EQ(editor.length(), expected.size() + 2);
        EXPECT_EQ(editor.caretOffset(), expected.size() + 2);
    }
}

TEST_F(EditorAdapterTest, OffsetsCountedFromTheNearerEndMatchCountingFromTheStart)
{
    // Two-, three- and four-byte characters, empty lines and a long line, before and after edits.
    const QString longLine = QStringLiteral("żółw 😀 ").repeated(300);
    const QString text = QStringLiteral("ąb\r\n\r\n😀x\r\n") + longLine + QStringLiteral("\r\nkoniec€");
    editor.loadText(text);
    for (int round = 0; round < 4; ++round) {
        const QString now = editor.text();
        const QByteArray utf8 = now.toUtf8();
        EXPECT_EQ(editor.length(), now.size());
        for (long pos = 0; pos <= utf8.size(); ++pos) {
            if (pos < utf8.size() && (static_cast<unsigned char>(utf8[static_cast<int>(pos)]) & 0xC0) == 0x80)
                continue;  // inside a character
            const int offset = countedOffset(utf8, pos);
            ASSERT_EQ(editor.offsetOfPosition(pos), offset) << pos;
            ASSERT_EQ(editor.positionOfOffset(offset), pos) << offset;
        }
        EXPECT_EQ(editor.positionOfOffset(now.size() + 5), utf8.size());
        // Inserts, a deletion across lines, and undo keep the length right.
        if (round == 0) {
            editor.setCaretOffset(8);
            editor.replaceSelection(QStringLiteral("ń\r\nę😀"));
        } else if (round == 1) {
            editor.setSelection(2, 9);
            editor.replaceSelection(QString());
        } else {
            editor.undo();
        }
    }
    editor.setCaretOffset(editor.length());
    EXPECT_EQ(editor.caretLine(), editor.lineCount());
    EXPECT_EQ(editor.caretColumn(), QStringLiteral("koniec€").size() + 1);
}

TEST_F(EditorAdapterTest, LoadsAFileStraightIntoTheControl)
{
    const struct {
        QByteArray bytes;
        LineBreak style;
    } cases[] = {
        {QByteArray("a\xB9\nb\0c\n\n", 8), LineBreak::Lf},
        {"\xEF\xBB\xBF\xC5\xBC\xC3\xB3\r\n\xF0\x9F\x98\x80", LineBreak::CrLf},
        {"x\ry\r", LineBreak::Cr},
        {QByteArray(), LineBreak::CrLf},
    };
    for (const auto& c : cases) {
        QBuffer file;
        file.setData(c.bytes);
        file.open(QIODevice::ReadOnly);
        editor.setText(QStringLiteral("old"));
        const std::optional<TextFormat> format = editor.loadFile(file);
        ASSERT_TRUE(format.has_value());
        const DecodedEditorText expected = decodeEditorText(c.bytes);
        EXPECT_EQ(editor.text(), expected.text) << c.bytes.toHex().constData();
        EXPECT_EQ(format->encoding, expected.format.encoding);
        EXPECT_EQ(format->lineBreak, c.style);
        EXPECT_EQ(format->finalLineBreak, expected.format.finalLineBreak);
        EXPECT_EQ(editor.lineBreakStyle(), c.style);
        EXPECT_FALSE(editor.isModified());
        EXPECT_FALSE(editor.canUndo());
        EXPECT_EQ(editor.caretOffset(), 0);
    }
}

// Past the size from which a text nothing colours is kept without style bytes.
QString bigText()
{
    const QString line = QStringLiteral("Zażółć gęślą jaźń 😀 http://example.org/a 12345\r\n");
    return line.repeated(33 * 1024 * 1024 / line.toUtf8().size() + 1) + QStringLiteral("koniec");
}

TEST_F(EditorAdapterTest, ABigTextNothingColoursHasNoStyleBytesUntilALexerNeedsThem)
{
    const QString text = bigText();
    bool colouring = false;
    editor.setColouringExpected([&] { return colouring; });
    const struct {
        QString text;
        bool colouring;
        bool styles;
    } loads[] = {
        {text, false, false},
        {QStringLiteral("mały"), false, true},
        {text, true, true},
        {text, false, false},
    };
    for (const auto& l : loads) {
        colouring = l.colouring;
        editor.loadText(l.text);
        EXPECT_EQ(editor.hasStyles(), l.styles) << l.text.size() << " " << l.colouring;
        EXPECT_EQ(editor.length(), l.text.size());
    }

    // Edits, a selection, a read-only flag and a tab width of its own; then a lexer is coming.
    QsciScintilla* sci = editor.widget();
    sci->setTabWidth(3);
    editor.setCaretOffset(text.size());
    editor.replaceSelection(QStringLiteral("ż"));
    ASSERT_TRUE(editor.canUndo());
    editor.setSelection(7, 5);
    editor.setReadOnly(true);
    QSignalSpy modification(&editor, &Editor::modificationChanged);
    editor.ensureStyles();
    EXPECT_TRUE(editor.hasStyles());
    EXPECT_TRUE(editor.utf8Text() == (text + QStringLiteral("ż")).toUtf8());
    EXPECT_EQ(editor.length(), text.size() + 1);
    EXPECT_EQ(editor.selectionStart(), 7);
    EXPECT_EQ(editor.selectionLength(), 5);
    EXPECT_TRUE(editor.isModified());
    EXPECT_TRUE(modification.isEmpty());
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_EQ(sci->tabWidth(), 3);
    EXPECT_EQ(sci->SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE), long(QsciScintillaBase::SC_CP_UTF8));

    // The moved document takes keys as before: a new line is CR LF, a Polish letter one character.
    editor.setReadOnly(false);
    EXPECT_FALSE(editor.canUndo());
    editor.setCaretOffset(editor.length());
    sci->SendScintilla(QsciScintillaBase::SCI_NEWLINE);
    editor.replaceSelection(QStringLiteral("ą"));
    EXPECT_TRUE(editor.utf8Text().endsWith(QStringLiteral("koniecż\r\ną").toUtf8()));
    EXPECT_EQ(editor.length(), text.size() + 4);
    editor.undo();
    EXPECT_TRUE(editor.utf8Text().endsWith(QStringLiteral("koniecż\r\n").toUtf8()));
    editor.ensureStyles();  // nothing to do a second time
    EXPECT_EQ(editor.length(), text.size() + 3);
}

TEST_F(EditorAdapterTest, AnUnreadableFileLeavesTheDocumentAsItWas)
{
    editor.loadText(QStringLiteral("old"));
    editor.replaceSelection(QStringLiteral("typed "));
    QBuffer closed;  // never opened: every read fails
    bool replaced = false;
    EXPECT_FALSE(editor.loadFile(closed, EncodingChoice::Auto, [&] { replaced = true; }).has_value());
    EXPECT_FALSE(replaced);
    EXPECT_EQ(editor.text(), QStringLiteral("typed old"));
    EXPECT_TRUE(editor.isModified());
}

TEST_F(EditorAdapterTest, ShowAllMarksTheDocumentsOwnLineBreaks)
{
    // The control's marks say "CR" "LF" after every line of its CR LF text: right for CR LF
    // documents only.
    const struct {
        QByteArray bytes;
        bool controlMarks;
    } cases[] = {{"a\r\nb", true}, {"a\nb", false}, {"a\rb", false}};
    for (const auto& c : cases) {
        QBuffer file;
        file.setData(c.bytes);
        file.open(QIODevice::ReadOnly);
        editor.setShowSpecialChars(false);
        editor.loadFile(file);
        EXPECT_FALSE(editor.widget()->eolVisibility());
        editor.setShowSpecialChars(true);
        EXPECT_TRUE(editor.showSpecialChars());
        EXPECT_EQ(editor.widget()->eolVisibility(), c.controlMarks) << c.bytes.constData();
    }
    editor.loadText(QStringLiteral("new\r\ndocument"));
    EXPECT_EQ(editor.lineBreakStyle(), LineBreak::CrLf);
    EXPECT_TRUE(editor.widget()->eolVisibility());
}

}  // namespace

// Without a colouring a line of megabytes was one run of style 0, measured whole after every key
// (seconds); it is cut into words like a coloured file's long line, in a twin that looks the same.
TEST_F(EditorAdapterTest, AVeryLongLineWithoutColouringIsCutIntoWordsThatLookTheSame)
{
    ASSERT_EQ(editor.widget()->lexer(), nullptr);
    QString longLine;
    for (int i = 0; i < 40000; ++i)
        longLine += QStringLiteral("słowo, ");
    editor.loadText(QStringLiteral("krótki wiersz\r\n") + longLine + QStringLiteral("\r\nkoniec tekstu"));
    editor.setColours(QColor(20, 20, 30), QColor(230, 230, 200), Qt::blue, Qt::white);
    auto* sci = editor.widget();
    const auto send = [sci](unsigned msg, unsigned long w = 0, long l = 0) { return sci->SendScintilla(msg, w, l); };
    send(QsciScintillaBase::SCI_COLOURISE, 0, -1);

    const long second = send(QsciScintillaBase::SCI_POSITIONFROMLINE, 1);
    const auto styleAt = [&](long position) { return send(QsciScintillaBase::SCI_GETSTYLEAT, position); };
    // "słowo, ": the word, then the comma and the space in the twin.
    EXPECT_EQ(styleAt(second), 0);
    EXPECT_EQ(styleAt(second + 6), styleAt(second + 7));
    const long twin = styleAt(second + 6);
    EXPECT_NE(twin, 0);
    EXPECT_EQ(styleAt(second + 8), 0);
    // Short lines keep style 0 throughout.
    for (long p = 0; p < 13; ++p)
        EXPECT_EQ(styleAt(p), 0) << p;
    const long last = send(QsciScintillaBase::SCI_POSITIONFROMLINE, 2);
    EXPECT_EQ(styleAt(last + 6), 0);

    const auto look = [&](long style) {
        char font[256] = {};
        sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, static_cast<unsigned long>(style), static_cast<void*>(font));
        return std::make_tuple(send(QsciScintillaBase::SCI_STYLEGETFORE, style),
            send(QsciScintillaBase::SCI_STYLEGETBACK, style), send(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, style),
            send(QsciScintillaBase::SCI_STYLEGETWEIGHT, style), send(QsciScintillaBase::SCI_STYLEGETITALIC, style),
            std::string(font));
    };
    EXPECT_EQ(look(twin), look(0));
    // Colours and font changed later reach the twin too.
    editor.setColours(Qt::white, Qt::black, Qt::blue, Qt::white);
    QFont font(QStringLiteral("Monospace"));
    font.setPointSize(17);
    font.setItalic(true);
    editor.setEditorFont(font, Qt::darkRed);
    EXPECT_EQ(look(twin), look(0));

    // Typed into the long line, the text after the key is cut again.
    editor.setSelection(editor.offsetOfPosition(second + 3), 0);
    editor.replaceSelection(QStringLiteral("x y"));
    send(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(styleAt(second + 3), 0);
    EXPECT_EQ(styleAt(second + 4), twin);
    EXPECT_EQ(styleAt(second + 5), 0);
}

namespace {

// Keys typed as the keyboard sends them: one press per character, with its text.
void typeKeys(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        const int code = c.isLetter() && c.unicode() < 128 ? c.toUpper().unicode() : (c == u' ' ? Qt::Key_Space : 0);
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
    }
}

std::string stylesOf(QsciScintilla* sci, long from, long to)
{
    std::string out;
    for (long p = from; p < to; ++p)
        out += static_cast<char>('0' + sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(p)));
    return out;
}

}  // namespace

// Typing into a line of megabytes takes a way of its own, so that the line is laid out once per key;
// what it gives must be what typing anywhere else gives: the text, the caret, one undo step for the
// run of typing, the typed-character signal and the cut into words. The cases the control keeps for
// itself (other editing modes, a short line) give the same text as before.
TEST_F(EditorAdapterTest, TypingIntoAVeryLongLineGivesWhatTypingAnywhereGives)
{
    QString longLine;
    for (int i = 0; i < 30000; ++i)
        longLine += QStringLiteral("słowo, ");
    const QString head = QStringLiteral("krótki\r\n");
    const QString original = head + longLine + QStringLiteral("\r\nkoniec");
    const QString typed = QStringLiteral("ab, ą.x y");
    const int lineStart = head.size();
    const int lineEnd = lineStart + longLine.size();
    const int middle = lineStart + 7 * 15000 + 3;

    enum class Mode { Plain, Overtype, Selection, TwoCarets, ReadOnly };
    struct Case {
        const char* name;
        int caret;
        Mode mode;
        QString expected;
    };
    const Case cases[] = {
        {"end of the long line", lineEnd, Mode::Plain, original.left(lineEnd) + typed + original.mid(lineEnd)},
        {"middle of the long line", middle, Mode::Plain, original.left(middle) + typed + original.mid(middle)},
        {"short line", 3, Mode::Plain, original.left(3) + typed + original.mid(3)},
        {"overtype", middle, Mode::Overtype, original.left(middle) + typed + original.mid(middle + typed.size())},
        {"selection", middle, Mode::Selection, original.left(middle) + typed + original.mid(middle + 4)},
        {"two carets", middle, Mode::TwoCarets,
         original.left(3) + typed + original.mid(3, middle - 3) + typed + original.mid(middle)},
        {"read-only", middle, Mode::ReadOnly, original},
    };
    auto* sci = editor.widget();
    const auto send = [sci](unsigned msg, unsigned long w = 0, long l = 0) { return sci->SendScintilla(msg, w, l); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.loadText(original);
        editor.setReadOnly(false);
        editor.setOverwriteMode(false);
        send(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        editor.setSelection(c.caret, c.mode == Mode::Selection ? 4 : 0);
        const long caretPosition = send(QsciScintillaBase::SCI_GETCURRENTPOS);
        if (c.mode == Mode::Overtype)
            editor.setOverwriteMode(true);
        if (c.mode == Mode::TwoCarets)
            send(QsciScintillaBase::SCI_ADDSELECTION, static_cast<unsigned long>(editor.positionOfOffset(3)),
                 editor.positionOfOffset(3));
        if (c.mode == Mode::ReadOnly)
            editor.setReadOnly(true);
        QSignalSpy added(sci, &QsciScintillaBase::SCN_CHARADDED);

        typeKeys(sci, typed);

        EXPECT_EQ(editor.text(), c.expected);
        if (c.mode == Mode::ReadOnly)
            continue;
        ASSERT_EQ(added.count(), typed.size());
        for (int i = 0; i < typed.size(); ++i)
            EXPECT_EQ(added.at(i).at(0).toInt(), static_cast<int>(typed.at(i).unicode())) << i;
        if (c.mode != Mode::Plain)
            continue;
        const long typedBytes = typed.toUtf8().size();
        EXPECT_EQ(send(QsciScintillaBase::SCI_GETCURRENTPOS), caretPosition + typedBytes);
        EXPECT_EQ(send(QsciScintillaBase::SCI_GETANCHOR), caretPosition + typedBytes);
        // The words around the typed text are cut as a fresh load of the same text cuts them.
        send(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        const std::string styled = stylesOf(sci, caretPosition - 40, caretPosition + typedBytes + 40);
        QWidget otherHost;
        Editor fresh(&otherHost);
        fresh.loadText(c.expected);
        fresh.widget()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
        EXPECT_EQ(styled, stylesOf(fresh.widget(), caretPosition - 40, caretPosition + typedBytes + 40));
        // The run of typing goes back in one step.
        editor.undo();
        EXPECT_EQ(editor.text(), original);
    }
}

// The control marks single bytes 128-255 as broken UTF-8, which makes it look up every non-ASCII
// character of a line in its table of marks as it lays the line out. The editor's text is always
// whole UTF-8, so those marks go, with every document the editor starts; the real control
// characters keep theirs.
TEST_F(EditorAdapterTest, OnlyRealControlCharactersKeepTheirMarksAfterEveryKindOfLoad)
{
    auto* sci = editor.widget();
    const auto hasMark = [sci](const char* character) {
        char mark[32] = {};
        return sci->SendScintilla(QsciScintillaBase::SCI_GETREPRESENTATION, reinterpret_cast<unsigned long>(character),
                                  static_cast<void*>(mark)) > 0;
    };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const char* broken : {"\xc4", "\xc5", "\x80", "\xff"})
            EXPECT_FALSE(hasMark(broken)) << int(static_cast<unsigned char>(broken[0]));
        for (const char* control : {"\x01", "\xc2\x80", "\xe2\x80\xa8"})
            EXPECT_TRUE(hasMark(control));
    };
    check("new editor");
    // A text this big is kept without style bytes: the control gets a new document.
    editor.loadText(QString(33 << 20, QLatin1Char('a')));
    check("big load");
    editor.loadText(QStringLiteral("zażółć"));
    check("small load after the big one");
}
