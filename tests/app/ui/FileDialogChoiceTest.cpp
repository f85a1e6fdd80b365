// The application's own file dialog: a list of choices under the file type, read back with the file.

#include "app/Dialogs.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kalmo;

TEST(FileDialogChoice, TheChosenEntryComesBackWithTheFileAndIsNamedByItsLabel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("plik.txt"));
    // Creates an empty file so that selectFile has an existing file to pick in Open mode.
    QFile(file).open(QIODevice::WriteOnly);

    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.directory = dir.path();
    request.readOnlyCheckBox = true;
    request.choiceLabel = QStringLiteral("Kodowanie:");
    // The timer lambda finds the choice box by its count of three items.
    request.choices = QStringList{ QStringLiteral("Automatycznie"), QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-2") };

    QStringList shown;
    QString labelText;
    // The zero-delay timer fires once the dialog's own event loop runs inside dialogs().file. It
    // finds the visible QFileDialog among the top-level widgets and reads the combo box that is
    // the buddy of a label. It then picks the third entry and accepts.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                for (QLabel* label : dialog->findChildren<QLabel*>())
                    if (auto* box = qobject_cast<QComboBox*>(label->buddy()); box && box->count() == 3) {
                        labelText = label->text();
                        for (int i = 0; i < box->count(); ++i)
                            shown << box->itemText(i);
                        EXPECT_EQ(box->currentIndex(), 0); // "Automatycznie" until the user says otherwise
                        box->setCurrentIndex(2);
                    }
                dialog->selectFile(file);
                static_cast<QDialog*>(dialog)->accept(); // as the Open button does
            }
    });
    // A null pointer selects the application's own dialog. The scripted dialogs are put back
    // before any assertion can leave the test early.
    setDialogs(nullptr); // the application's own dialog
    const FileDialogResult result = dialogs().file(nullptr, request);
    setDialogs(&test::ScriptedDialogs::instance());

    EXPECT_EQ(labelText, request.choiceLabel);
    EXPECT_EQ(shown, request.choices);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.files, QStringList{ file });
    EXPECT_EQ(result.choice, 2);
    // The read-only check box is shown but never ticked, so it comes back false.
    EXPECT_FALSE(result.readOnly);
}
