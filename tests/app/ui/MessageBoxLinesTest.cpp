// The application's own message boxes keep the lines their text was broken into.

#include "app/Dialogs.h"
#include "support/ScriptedDialogs.h"

#include <QAccessible>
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
    // The zero timer fires from the event loop while the box is open; reject() closes the box so
    // that message() can return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // "qt_msgbox_label" is the object name QMessageBox gives its text label.
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                labelWidth = label->width();
                for (const QString& line : text.split(QLatin1Char('\r')))
                    widestLine = std::max(widestLine, label->fontMetrics().horizontalAdvance(line));
                // Height for the current width divided by line spacing counts the lines shown, and
                // any wrap makes it more than eight.
                shownLines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
                box->reject();
            }
    });
    setDialogs(nullptr); // the application's own boxes
    dialogs().message(nullptr,
        { QStringLiteral("UWAGA !!!"), text, MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
    // The scripted dialogs are put back so that later tests in the same process use them.
    setDialogs(&test::ScriptedDialogs::instance());
    ASSERT_GT(labelWidth, 0);
    EXPECT_GE(labelWidth, widestLine);
    EXPECT_EQ(shownLines, 8); // the eight lines of the text, no more
}

TEST(MessageBoxLines, AScreenReaderReadsTheTitleAndTheTextWithItsLines)
{
    // A file name that looks like markup is still read and shown as it is.
    const QString text = QString::fromUtf8("Plik <b>raport</b> & <i>zestawienie</i>.txt\rnie istnieje !!!\r\nSprawdź ścieżkę.");
    // Both '\r' and "\r\n" must come out as '\n', and the markup stays literal text.
    const QString lines = QString::fromUtf8("Plik <b>raport</b> & <i>zestawienie</i>.txt\nnie istnieje !!!\nSprawdź ścieżkę.");
    QString name, description, labelText, shown;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
                name = a->text(QAccessible::Name);
                description = a->text(QAccessible::Description);
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                labelText = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
                // This is left empty unless the label shows plain text, so a label that renders
                // the tags as rich text fails the last check.
                shown = label->textFormat() == Qt::PlainText ? label->text() : QString();
                box->reject();
            }
    });
    setDialogs(nullptr);
    dialogs().message(nullptr, { QString::fromUtf8("Błąd pliku !!!"), text, MessageIcon::Error });
    setDialogs(&test::ScriptedDialogs::instance());
    EXPECT_EQ(name.toStdString(), "Błąd pliku !!!");
    EXPECT_EQ(description.toStdString(), lines.toStdString());
    EXPECT_EQ(labelText.toStdString(), lines.toStdString());
    EXPECT_EQ(shown.toStdString(), lines.toStdString());
}
