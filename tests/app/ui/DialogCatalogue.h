#pragma once
// Every dialog and tool window built so far, opened without a modal loop over a main window, so
// that tests can look at its layout, Tab order and placement. Each entry opens its window the
// way its command does where the command does not block; modal ones are built and shown.

#include "app/MainWindow.h"
#include "textops/ui/CncNumeratorWindow.h"
#include "textops/ui/ConfirmReplaceDialog.h"
#include "textops/ui/FindDialog.h"
#include "textops/ui/HyperlinkDialog.h"
#include "textops/ui/ReplaceDialog.h"
#include "documents/ui/ProgramChooser.h"
#include "output/ui/AboutWindow.h"
#include "output/ui/EMailWindow.h"
#include "output/ui/FtpWindow.h"
#include "output/ui/PdfPropertiesWindow.h"
#include "output/ui/PdfWindow.h"
#include "output/ui/UpdateWindow.h"
#include "sidepanel/ui/FolderOrganiser.h"
#include "tools/ui/BannerWindow.h"
#include "tools/ui/ClipboardPreview.h"
#include "tools/ui/FindFileWindow.h"
#include "tools/ui/FindInFilesWindow.h"
#include "tools/ui/FragmentList.h"
#include "tools/ui/FragmentWindow.h"
#include "tools/ui/HexView.h"
#include "tools/ui/PictureWindow.h"
#include "tools/ui/SplitWindow.h"
#include "tools/ui/StatisticsWindows.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace kalmo::test {

struct DialogEntry {
    const char* objectName;
    std::function<QWidget*(MainWindow&)> open;  // returns the shown window
    const char* modalCommand = nullptr;         // or: the command that runs its modal loop
};

/// A shown top-level window with that object name.
inline QWidget* shownWindow(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

inline QWidget* shownAfter(MainWindow& w, const char* command, const char* objectName)
{
    w.commands().trigger(QString::fromLatin1(command));
    QApplication::processEvents();
    return shownWindow(QString::fromLatin1(objectName));
}

template <typename D>
QWidget* shownNew(D* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

/// `documentPath` is an existing file the window opens (the program chooser needs one).
inline std::vector<DialogEntry> dialogCatalogue(const QString& documentPath)
{
    return {
        {"TTextSearchDialog", [](MainWindow& w) { return shownNew(new FindDialog(&w)); }},
        {"TTextReplaceDialog", [](MainWindow& w) { return shownNew(new ReplaceDialog(&w)); }},
        {"TConfirmReplaceDialog",
         [](MainWindow& w) {
             auto* d = new ConfirmReplaceDialog(&w);
             d->placeNearMatch(w.geometry(), w.geometry().left() + 40, w.geometry().top() + 80,
                               w.geometry().top() + 96, QStringLiteral("kot"), QStringLiteral("pies"));
             return shownNew(d);
         }},
        {"Tf_WstawPomiedzy", [](MainWindow& w) { return shownAfter(w, "Wstawtekstpomidzy1", "Tf_WstawPomiedzy"); }},
        {"Tf_UsinZLinii", [](MainWindow& w) { return shownAfter(w, "Usuzkadejlinii1", "Tf_UsinZLinii"); }},
        {"Tf_CNCNumerator", {}, "CNCNumerator1"},
        {"Tf_WklejWilokrotnie", {}, "Wklejwielokrotnie1"},  // needs text on the clipboard
        {"Tf_Hiperlacze", [](MainWindow& w) { return shownNew(new HyperlinkDialog(&w)); }},
        {"TSymbole", [](MainWindow& w) { return shownAfter(w, "Inne1", "TSymbole"); }},
        {"Tf_SzybkieUruchamianie",
         [](MainWindow& w) { return shownAfter(w, "Organizuj2", "Tf_SzybkieUruchamianie"); }},
        {"Tf_MojeProgramy",
         [documentPath](MainWindow& w) {
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (auto* chooser = qobject_cast<ProgramChooser*>(top)) {
                     w.setEnabled(false);
                     chooser->showFor(documentPath);
                     QApplication::processEvents();
                     return static_cast<QWidget*>(chooser);
                 }
             return static_cast<QWidget*>(nullptr);
         }},
        {"TOpcje", [](MainWindow& w) { return shownAfter(w, "Ustawienia1", "TOpcje"); }},
        {"Tf_Przewijanie", [](MainWindow& w) { return shownAfter(w, "Przewijajtekst1", "Tf_Przewijanie"); }},
        {"Tf_CreatePDF", [](MainWindow& w) { return shownNew(new PdfWindow(&w)); }},
        {"Tf_DostosujMenu", {}, "Dostosujmenu1"},
        {"Tf_Szablony", {}, "Szablon1"},
        {"Tf_Help", {}, "Pomoc2"},
        {"TPageSetupDlg", {}, "Marginesyistylwydruku1"},
        {"TTestPrintPreviewDlg", {}, "Podgldwydruku1"},
        {"TF_About", [](MainWindow& w) { return shownNew(new AboutWindow(w)); }},
        {"Tf_NewVersion", [](MainWindow& w) { return shownNew(new UpdateWindow(w)); }},
        {"Tf_EMail", [](MainWindow& w) { return shownNew(new EMailWindow(w)); }},
        {"Tf_SendToFTP", [](MainWindow& w) { return shownNew(new FtpWindow(w)); }},
        {"Tf_WlasciwosciPDF",
         [](MainWindow& w) {
             static pdf::DocumentSettings settings;
             return shownNew(new PdfPropertiesWindow(settings, &w));
         }},
        {"Tf_Statystyka", [](MainWindow& w) { return shownNew(new StatisticsWindow(w)); }},
        {"TProperties", [](MainWindow& w) { return shownNew(new PropertiesWindow(w)); }},
        {"Tf_ASCIINapis", [](MainWindow& w) { return shownNew(new BannerWindow(w)); }},
        {"Tf_ZnajdzPlik", [](MainWindow& w) { return shownNew(new FindFileWindow(w)); }},
        {"Tf_Explorer", [](MainWindow& w) { return shownNew(new ExplorerWindow(w)); }},
        {"Tf_ZnajdzWPlikach", [](MainWindow& w) { return shownNew(new FindInFilesWindow(w)); }},
        {"Tf_HEX_Edytor", [](MainWindow& w) { return shownNew(new HexViewWindow(&w)); }},
        {"Tf_PicToASCII", [](MainWindow& w) { return shownNew(new PictureWindow(w)); }},
        {"Tf_PodgladSchowka", [](MainWindow& w) { return shownNew(new ClipboardPreview(&w)); }},
        {"Tf_PodzielPlik", [](MainWindow& w) { return shownNew(new SplitWindow(w)); }},
        {"Tf_OrganizujListeFolderow", [](MainWindow& w) { return shownNew(new FolderOrganiser(&w)); }},
        // Opened over the options dialog by the code-fragment page's "Dodaj".
        {"Tf_FragmentKodu",
         [](MainWindow& w) {
             QWidget* options = shownAfter(w, "Ustawienia1", "TOpcje");
             auto* list = options ? options->findChild<FragmentList*>() : nullptr;
             if (!list)
                 return static_cast<QWidget*>(nullptr);
             list->add();
             QApplication::processEvents();
             return shownWindow(QStringLiteral("Tf_FragmentKodu"));
         }},
    };
}

inline void closeCatalogueWindow(MainWindow& w, QWidget* window);

/// Opens the entry's window, hands it (or null when it did not show) to `look`, and closes it.
inline void visitDialog(MainWindow& w, const DialogEntry& entry, const std::function<void(QWidget*)>& look)
{
    if (entry.open) {
        QWidget* window = entry.open(w);
        look(window);
        closeCatalogueWindow(w, window);
        return;
    }
    bool looked = false;
    const QString name = QString::fromLatin1(entry.objectName);
    // The command's modal loop runs the check from inside it, then ends it.
    QTimer::singleShot(0, &w, [&] {
        QApplication::processEvents();  // pending layout requests
        QWidget* window = shownWindow(name);
        looked = true;
        look(window);
        if (window)
            window->close();
    });
    w.commands().trigger(QString::fromLatin1(entry.modalCommand));
    if (!looked) {
        QApplication::processEvents();
        if (!looked)
            look(nullptr);
    }
    w.setEnabled(true);
}

/// Closes a window opened from the catalogue, and the windows it was opened over, and gives the
/// main window back its input.
inline void closeCatalogueWindow(MainWindow& w, QWidget* window)
{
    if (window)
        window->close();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible() && top->isWindow() && !top->inherits("QMenu"))
            top->close();
    w.setEnabled(true);
    QApplication::processEvents();
}

}  // namespace kalmo::test
