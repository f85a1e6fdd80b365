// The find and replace fields keep the text as typed, in its letter case, whatever the history
// holds: completion may offer entries but never writes one over the typed text.

#include "textops/ui/FindDialog.h"
#include "textops/ui/ReplaceDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

/// Types the text key by key (QTest::keyClicks knows ASCII keys only).
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

TEST(FindHistoryCase, TypedTextSurvivesCompletionAndOk)
{
    const struct {
        const char* history;
        const char* typed;
    } cases[] = {
        {"qwerty", "QWERTY"},
        {"ŚWIĘTO", "świę"},
        {"Ala ma kota\r\nala", "ALA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        ReplaceDialog dialog(nullptr);
        dialog.setSearchHistory(QString::fromUtf8(c.history));
        dialog.setReplaceHistory(QString::fromUtf8(c.history));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        for (const char* name : {"cbSearchText", "cbReplaceText"}) {
            auto* box = dialog.findChild<QComboBox*>(QString::fromLatin1(name));
            ASSERT_NE(box, nullptr);
            box->setFocus();
            typeText(box->lineEdit(), typed);
            EXPECT_EQ(box->currentText(), typed);
        }
        // Leaving a field and pressing Enter (OK) used to pick the history entry that matched
        // without regard to letter case.
        QTest::keyClick(dialog.findChild<QComboBox*>(QStringLiteral("cbReplaceText"))->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.searchText(), typed);
        EXPECT_EQ(dialog.replaceText(), typed);
        // The typed text heads the history, in the letter case typed.
        EXPECT_EQ(dialog.searchHistory().split(QStringLiteral("\r\n")).first(), typed);
        EXPECT_EQ(dialog.replaceHistory().split(QStringLiteral("\r\n")).first(), typed);
    }
}
