#pragma once
// A main window with a fresh settings store, and helpers to drive the document commands the way a
// user does: choosing files in the scripted dialogs and running commands by name.

#include "app/MainWindow.h"
#include "documents/ui/DocumentController.h"
#include "settings/Catalogue.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace kalmo::test {

class DocumentsFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // No autosave timer running on its own.
        Settings::setBoolean(QStringLiteral("Options.AutoSave"), false);
        dir = makeTempDir(QStringLiteral("docs"));
    }

    MainWindow& start()
    {
        startWindow();
        dialogs().reset();
        return *window;
    }

    DocumentController& docs() { return *DocumentController::of(window.get()); }

    /// The next file dialog answers with this file.
    static void chooseFile(const QString& path, bool readOnly = false)
    {
        FileDialogResult r;
        r.accepted = true;
        r.files = QStringList{path};
        r.readOnly = readOnly;
        dialogs().files.enqueue(r);
    }

    QString path(const QString& name) const { return dir + QLatin1Char('/') + name; }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    /// Opens a file through "Otwórz" and the open dialog.
    void openThroughDialog(const QString& file, bool readOnly = false)
    {
        chooseFile(file, readOnly);
        ASSERT_TRUE(run("Otwrz1"));
    }

    /// Types text at the end of the document, as the user would.
    void typeAtEnd(const QString& text)
    {
        editor().setSelection(editor().length(), 0);
        editor().replaceSelection(text);
    }

    int shownCount(const QString& text) const { return static_cast<int>(dialogs().messageTexts().count(text)); }

    QString dir;
};

}  // namespace kalmo::test
