/*
 * Checks the CNC line classifiers and CncList. It covers loading lines, marking from the skip
 * options which lines get numbered, detecting start and step from existing N-words, renumbering,
 * splitting text, writing it back with CRLF, and the per-item editing tools together with their
 * selection. Most tests are tables in which each row loads a fresh list, runs autoMark and then
 * the operation under test, and compares the texts or marks. Each numbering case calls autoMark
 * before number, and the expected results show that only marked lines are rewritten.
 */
#include "textops/CncList.h"
#include "textops/CncNumbering.h"

#include <gtest/gtest.h>

using namespace kalmo;

namespace {

// Builds a QStringList from UTF-8 literals, so the Polish letters in the case test come through
// intact.
QStringList L(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

// Flattens a list into its item texts or marks so that whole lists can be compared in one
// expectation.
QStringList texts(const CncList& list)
{
    QStringList out;
    for (const CncItem& item : list.items())
        out << item.text;
    return out;
}

std::vector<bool> checks(const CncList& list)
{
    std::vector<bool> out;
    for (const CncItem& item : list.items())
        out.push_back(item.checked);
    return out;
}

TEST(CncLineClasses, EmptyCommentAndNLine)
{
    struct Row {
        const char* line;
        bool empty;
        bool comment;
        bool commentWithParentheses;
        bool nLine;
    };
    // "" counts as both empty and a comment, while whitespace-only lines are empty but not
    // comments. "O1000" is a comment but "o1000" is not, and a leading space still allows ";" but
    // not the N-line check. "G01 (X)" is a comment only when parentheses count.
    const Row rows[] = {
        {"", true, true, true, false},
        {"   ", true, false, false, false},
        {" \t", true, false, false, false},
        {"%", false, true, true, false},
        {"O1000", false, true, true, false},
        {"o1000", false, false, false, false},
        {"(TEST)", false, true, true, false},
        {";x", false, true, true, false},
        {" ;x", false, true, true, false},
        {"G01 (X)", false, false, true, false},
        {")G01(", false, false, false, false},
        {"G01 (X", false, false, false, false},
        {"N10 G01", false, false, false, true},
        {"n10 G01", false, false, false, true},
        {" N10 G01", false, false, false, false},
        {"M30", false, false, false, false},
    };
    for (const Row& row : rows) {
        const QString l = QString::fromUtf8(row.line);
        EXPECT_EQ(cncIsEmpty(l), row.empty) << row.line;
        EXPECT_EQ(cncIsComment(l, false), row.comment) << row.line;
        EXPECT_EQ(cncIsComment(l, true), row.commentWithParentheses) << row.line;
        EXPECT_EQ(cncIsNLine(l), row.nLine) << row.line;
    }
}

TEST(CncAutoMark, SkipOptionsDecideTheMarks)
{
    const QStringList program = L({"%", "O1000", "(TEST)", "G90 G54", "", "  ", "G01 (X)", "M30"});
    struct Row {
        bool skipEmpty;
        bool skipComments;
        bool parentheses;
        std::vector<bool> marks;
    };
    // Marks follow both classifications. With only skipComments, "" stays unmarked because it is
    // also a comment, while "  " gets marked; the parentheses flag alone unmarks "G01 (X)".
    const Row rows[] = {
        {true, true, false, {false, false, false, true, false, false, true, true}},
        {true, true, true, {false, false, false, true, false, false, false, true}},
        {false, true, false, {false, false, false, true, false, true, true, true}},
        {true, false, false, {true, true, true, true, false, false, true, true}},
        {false, false, false, {true, true, true, true, true, true, true, true}},
    };
    for (const Row& row : rows) {
        CncList list;
        list.load(program);
        CncOptions o;
        o.skipEmpty = row.skipEmpty;
        o.skipComments = row.skipComments;
        o.parenthesesAsComments = row.parentheses;
        list.autoMark(o);
        EXPECT_EQ(checks(list), row.marks);
        // Marking alone leaves the list unmodified.
        EXPECT_FALSE(list.modified());
    }
}

TEST(CncDetect, StartAndStepFromTheProgram)
{
    struct Row {
        const char* name;
        QStringList lines;
        qint64 start;
        qint64 step;
    };
    // Each row gives the start and step that default options detect. For example, "N10" has no
    // following space and is not read, so N20 then N25 give start 20 and step 5; "N-5" then "N5"
    // give start -5 and step 10.
    const Row rows[] = {
        {"regular", L({"N10 G90", "N20 G01 X5", "N30 M30"}), 10, 10},
        {"no N-lines keeps the values", L({"G90", "M30"}), 1, 1},
        {"N-line without a space is not read", L({"N10", "N20 G01", "N25 M30"}), 20, 5},
        {"unreadable start gives 0 and goes on", L({"Nx G90", "N5 G01", "N7 M30"}), 5, 2},
        {"only unreadable starts", L({"Nx G90", "N G01"}), 0, 1},
        {"unreadable step number gives 1 and goes on", L({"N10 G90", "N1x G01", "N15 M30"}), 10, 5},
        {"unreadable step number at the end", L({"N10 G90", "N1x G01"}), 10, 1},
        {"smaller numbers become the step", L({"N10 G90", "N4 G01"}), 10, 4},
        {"smaller then larger", L({"N10 G90", "N4 G01", "N12 M30"}), 10, 2},
        {"zero read as step is raised to 1", L({"N10 G90", "N0 G01"}), 10, 1},
        {"comments are not read", L({"(N5 X)", "N100 G90", "N110 M30"}), 100, 10},
        {"lower-case n", L({"n3 G90", "n6 M30"}), 3, 3},
        {"sign", L({"N-5 G90", "N5 M30"}), -5, 10},
        {"too long to read", L({"N99999999999999999999 G90", "N7 M30"}), 7, 1},
    };
    for (const Row& row : rows) {
        CncList list;
        list.load(row.lines);
        const CncDetection d = list.autoMark(CncOptions{});
        EXPECT_EQ(d.start, row.start) << row.name;
        EXPECT_EQ(d.step, row.step) << row.name;
    }
}

TEST(CncNumbering, RewritesCheckedLines)
{
    struct Row {
        const char* name;
        QStringList lines;
        CncOptions options;
        QStringList expected;
    };
    CncOptions indent;
    indent.indentG = true;
    indent.start = 10;
    indent.step = 10;
    CncOptions from100;
    from100.start = 100;
    from100.step = 5;
    // By default, numbering starts at 1 with step 1 and prefixes "N<number>" plus two spaces. With
    // indentG, a G line is padded to "N10    G01" while "N20 M30" keeps a single space. " N10 G01"
    // is not an N-line, so it gets a prefix ahead of its leading space.
    const Row rows[] = {
        {"program with comments", L({"%", "O1000", "(TEST)", "G90 G54", "", "G01 X10", "M30", "%"}), {},
         L({"%", "O1000", "(TEST)", "N1  G90 G54", "", "N2  G01 X10", "N3  M30", "%"})},
        {"old N-words replaced", L({"N10 G90", "N20 G01 X5", "N30 M30"}), from100,
         L({"N100 G90", "N105 G01 X5", "N110 M30"})},
        {"G indent by the tab width", L({"N10 G01 X5", "N20 M30", "N30 g02"}), indent,
         L({"N10    G01 X5", "N20 M30", "N30    g02"})},
        {"space first is not an N-line", L({" N10 G01"}), {}, L({"N1   N10 G01"})},
        {"parentheses numbered by default", L({"G01 (X)", ")G01("}), {}, L({"N1  G01 (X)", "N2  )G01("})},
        // An N-word without a following space is renumbered in place.
        {"lone N-word", L({"N10", "N20G01", "N30G01 X5"}), indent,
         L({"N10", "N20   G01", "N30   G01 X5"})},
        {"run-together N-word without indent", L({"N7G01 X5", "N8M30"}), {}, L({"N1G01 X5", "N2M30"})},
        {"N without digits is prefixed", L({"NEXT"}), {}, L({"N1  NEXT"})},
        {"negative start", L({"G90", "M30"}), {.start = -1, .step = 1}, L({"N-1  G90", "N0  M30"})},
    };
    for (const Row& row : rows) {
        CncList list;
        list.load(row.lines);
        CncOptions o = row.options;
        list.autoMark(o);
        list.number(o);
        EXPECT_EQ(texts(list), row.expected) << row.name << "\n got: " << texts(list).join(QLatin1Char('|')).toStdString();
        // Every row's numbering marks the list as modified.
        EXPECT_TRUE(list.modified());
    }
}

// Feeding the detected start and step back into numbering reproduces the program exactly.
TEST(CncNumbering, DetectedValuesRenumberUnchanged)
{
    CncList list;
    list.load(L({"N10 G90", "N20 G01 X5", "N30 M30"}));
    CncOptions o;
    const CncDetection d = list.autoMark(o);
    o.start = d.start;
    o.step = d.step;
    list.number(o);
    EXPECT_EQ(texts(list), L({"N10 G90", "N20 G01 X5", "N30 M30"}));
}

TEST(CncNumbering, EmptyLinesNumberedWhenNotSkipped)
{
    CncList list;
    list.load(L({"G90", "", "M30"}));
    CncOptions o;
    o.skipEmpty = false;
    o.skipComments = false;
    list.autoMark(o);
    list.number(o);
    // With both skip options off, the empty line is numbered and keeps its two trailing spaces.
    EXPECT_EQ(texts(list), L({"N1  G90", "N2  ", "N3  M30"}));
}

TEST(CncText, SplitAndWriteBack)
{
    // A final CRLF does not produce an extra empty line, and empty text gives no lines at all.
    EXPECT_EQ(cncSplit(QStringLiteral("a\r\nb")), L({"a", "b"}));
    EXPECT_EQ(cncSplit(QStringLiteral("a\r\nb\r\n")), L({"a", "b"}));
    EXPECT_TRUE(cncSplit(QString()).isEmpty());
    CncList list;
    list.load(cncSplit(QStringLiteral("G90\r\nM30")));
    // Every written line ends with CRLF, the last one included, which is why the split above drops
    // the trailing break.
    EXPECT_EQ(list.writeBack(), QStringLiteral("G90\r\nM30\r\n"));
    // Writing back and reading again gives the same list: nothing grows on a second run.
    EXPECT_EQ(cncSplit(list.writeBack()), L({"G90", "M30"}));
}

// Four plain lines, all marked by default options; tests call SetUp again to reset the list
// between table rows.
class CncTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.load(L({"a", "b", "c", "d"}));
        list.autoMark(CncOptions{});
    }
    CncList list;
};

TEST_F(CncTools, MovesKeepTheItemSelected)
{
    struct Row {
        int selected;
        void (CncList::*tool)();
        QStringList expected;
        int nowSelected;
    };
    // insertAbove adds an empty item, and the selection follows the original item from 1 to 2.
    // Removing the last item selects the new last one. removeBelow deletes everything after the
    // selection and does nothing at the last index, and moves past either edge leave the list as
    // it is.
    const Row rows[] = {
        {2, &CncList::moveTop, L({"c", "a", "b", "d"}), 0},
        {2, &CncList::moveUp, L({"a", "c", "b", "d"}), 1},
        {1, &CncList::moveDown, L({"a", "c", "b", "d"}), 2},
        {1, &CncList::moveBottom, L({"a", "c", "d", "b"}), 3},
        {0, &CncList::moveUp, L({"a", "b", "c", "d"}), 0},
        {3, &CncList::moveDown, L({"a", "b", "c", "d"}), 3},
        {1, &CncList::insertAbove, L({"a", "", "b", "c", "d"}), 2},
        {1, &CncList::removeSelected, L({"a", "c", "d"}), 1},
        {3, &CncList::removeSelected, L({"a", "b", "c"}), 2},
        {1, &CncList::removeBelow, L({"a", "b"}), 1},
        {3, &CncList::removeBelow, L({"a", "b", "c", "d"}), 3},
    };
    for (const Row& row : rows) {
        SetUp();
        list.select(row.selected);
        (list.*row.tool)();
        EXPECT_EQ(texts(list), row.expected) << row.selected;
        EXPECT_EQ(list.selected(), row.nowSelected) << row.selected;
    }
    SetUp();
    list.select(1);
    list.insertAbove();
    // The inserted empty line starts unmarked, and the insertion counts as a change.
    EXPECT_FALSE(list.items()[1].checked);
    EXPECT_TRUE(list.modified());
}

TEST_F(CncTools, EdgesEnableTheMoves)
{
    list.select(0);
    EXPECT_FALSE(list.canMoveUp());
    EXPECT_TRUE(list.canMoveDown());
    list.select(3);
    EXPECT_TRUE(list.canMoveUp());
    EXPECT_FALSE(list.canMoveDown());
    list.load(L({"only"}));
    list.select(0);
    EXPECT_FALSE(list.canMoveUp());
    EXPECT_FALSE(list.canMoveDown());
    // Removing the only item leaves an empty list with no selection, reported as -1.
    list.removeSelected();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.selected(), -1);
}

TEST_F(CncTools, CommentToggleAndItsMark)
{
    list.load(L({"G01", ";G01", ";"}));
    list.select(0);
    // With true, commenting clears the mark and uncommenting sets it. With false, the ";" is added
    // while the mark stays set. A lone ";" uncomments to an empty string.
    list.toggleComment(true);
    EXPECT_EQ(list.items()[0], (CncItem{QStringLiteral(";G01"), false}));
    list.toggleComment(true);
    EXPECT_EQ(list.items()[0], (CncItem{QStringLiteral("G01"), true}));
    list.select(1);
    list.toggleComment(true);
    EXPECT_EQ(list.items()[1], (CncItem{QStringLiteral("G01"), true}));
    list.toggleComment(false);
    EXPECT_EQ(list.items()[1], (CncItem{QStringLiteral(";G01"), true}));
    list.select(2);
    list.toggleComment(true);
    EXPECT_EQ(list.items()[2], (CncItem{QString(), true}));
}

TEST_F(CncTools, CaseReplaceAndToggleAll)
{
    list.load(L({"g01 x5 żółć", "b"}));
    list.select(0);
    // Upper and lower case map the Polish letters as well as ASCII.
    list.toUpper();
    EXPECT_EQ(list.items()[0].text, QString::fromUtf8("G01 X5 ŻÓŁĆ"));
    list.toLower();
    EXPECT_EQ(list.items()[0].text, QString::fromUtf8("g01 x5 żółć"));
    list.replaceSelected(QStringLiteral("M30"));
    EXPECT_EQ(texts(list), L({"M30", "b"}));
    // Replacing the selected text keeps that item selected.
    EXPECT_EQ(list.selected(), 0);

    list.autoMark(CncOptions{});
    // Default marking checks both lines, so the first toggle clears both marks and the second sets
    // them again.
    list.toggleAll();
    EXPECT_EQ(checks(list), (std::vector<bool>{false, false}));
    list.toggleAll();
    EXPECT_EQ(checks(list), (std::vector<bool>{true, true}));

    CncList empty;
    // On an empty list, replaceSelected appends the text as a new item and counts as a change; a
    // loaded list with nothing selected ignores it and stays unmodified.
    empty.replaceSelected(QStringLiteral("G90"));
    EXPECT_EQ(texts(empty), L({"G90"}));
    EXPECT_TRUE(empty.modified());
    CncList unselected;
    unselected.load(L({"a"}));
    unselected.replaceSelected(QStringLiteral("x"));
    EXPECT_EQ(texts(unselected), L({"a"}));
    EXPECT_FALSE(unselected.modified());
}

}  // namespace
