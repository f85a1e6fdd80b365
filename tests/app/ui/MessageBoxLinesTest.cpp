// The application's own message boxes keep the lines their text was broken into.

#include "app/Dialogs.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kalmo;

TEST(MessageBoxLines, AMessageBrokenIntoLinesIsNotWrappedAgain)
{
    // The question of "Zapisz jako szablon" when the template exists.
    const QString text = QString::fromUtf8(
        "Szablon o podanej nazwie już istnieje !!! \r\rKliknięcie w przycisk \rTAK spowoduje zamianę szablonu już "
        "istniejącego na aktualny, kliknięcie na\rNIE umożliwi zapisanie szablonu pod inną nazwą a kliknięcie w\r"
        "ANULUJ przerwie proces zapisywania.\r\rCo zamierzasz zrobić ???");
    int shownLines = -1;
    int widestLine = 0;
    int labelWidth = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                labelWidth = label->width();
                for (const QString& line : text.split(QLatin1Char('\r')))
                    widestLine = std::max(widestLine, label->fontMetrics().horizontalAdvance(line));
                shownLines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
                box->reject();
            }
    });
    setDialogs(nullptr); // the application's own boxes
    dialogs().message(nullptr,
        { QStringLiteral("UWAGA !!!"), text, MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
    setDialogs(&test::ScriptedDialogs::instance());
    ASSERT_GT(labelWidth, 0);
    EXPECT_GE(labelWidth, widestLine);
    EXPECT_EQ(shownLines, 8); // the eight lines of the text, no more
}
