// The ready-made texts of "&Wstaw" and of the context menu's "Wstaw": dates and times, the
// auxiliary text, file data, symbols, separator lines, hyperlinks, HTML colours and file contents.
// Every insert replaces the selection as one undo step and does nothing in a read-only document.

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "textops/DateFormat.h"
#include "textops/Inserts.h"
#include "textops/SeparatorLines.h"
#include "textops/ui/HyperlinkDialog.h"
#include "textops/ui/SymbolWindow.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <map>

namespace kalmo {

namespace {

// Every insert goes through this function. In a read-only editor it does nothing; otherwise the
// text replaces the selection, and an empty text simply removes the selection.
void insertText(Editor& editor, const QString& text)
{
    if (!editor.isReadOnly())
        editor.replaceSelection(text);
}

// What the date and time items show and insert: the values of the last menu opening.
struct InsertState {
    // Maps a command name to the text it inserts. The run handlers read this map when clicked, so
    // the text inserted is the value shown at the last menu opening, not the time of the click.
    std::map<QString, QString> dateHints;
    // Used as the starting colour of the colour dialog and replaced after each accepted choice.
    QColor lastColour = Qt::black;
    // QPointer becomes null if the window is destroyed, which lets showSymbols create a new one.
    QPointer<SymbolWindow> symbols;
};

// Stores the value first, then updates every action of the command. caption is true for the
// "&Wstaw" items, whose captions show the value itself; the context-menu items keep their fixed
// "Data"/"Godzina" captions and only their tips change.
void setHint(CommandRegistry& commands, const QString& name, const QString& value, bool caption,
             std::map<QString, QString>& hints)
{
    hints[name] = value;
    for (QAction* a : commands.actions(name)) {
        if (caption)
            a->setText(value);
        a->setToolTip(value);
        a->setStatusTip(value);
    }
}

}  // namespace

KALMO_FEATURE(InsertCommands, 320)
{
    MainWindow& w = ctx.window;
    Editor& e = ctx.editor;
    CommandRegistry& commands = ctx.commands;
    // The handlers capture this shared pointer by value, so the state lives as long as any of
    // them.
    auto state = std::make_shared<InsertState>();
    const QString insert = QStringLiteral("&Wstaw");
    const QString contextInsert = kContextMenu + QStringLiteral("/Wstaw");

    // Dates and times.
    commands.addSubmenu(insert, QStringLiteral("Data"), 100, QStringLiteral("Data1"));
    commands.addSubmenu(insert, QStringLiteral("Godzina"), 110, QStringLiteral("Godzina2"));
    // Read once here for the first captions; later values come from the onMenuShow handlers.
    const QDateTime now = QDateTime::currentDateTime();
    int order = 10;
    for (const DateTimeForm& form : dateTimeForms(now)) {
        const QString name = QString::fromLatin1(form.item);
        // A name starting with 'D' places the item under "Data"; every other form goes under
        // "Godzina".
        const bool isDate = name.startsWith(QLatin1Char('D'));
        state->dateHints[name] = form.value;
        commands.add({.name = name,
                      .caption = form.value,
                      .handler = QStringLiteral("D1Click"),
                      .hint = form.value,
                      .placements = {{insert + (isDate ? QStringLiteral("/Data") : QStringLiteral("/Godzina")), order}},
                      .run = [&e, state, name] { insertText(e, state->dateHints[name]); }});
        order += 10;
    }
    // Each opening of the menu recomputes every form for the current time, updating both the
    // captions and the values to insert.
    commands.onMenuShow(insert, [&commands, state] {
        for (const DateTimeForm& form : dateTimeForms(QDateTime::currentDateTime()))
            setHint(commands, QString::fromLatin1(form.item), form.value, true, state->dateHints);
    });
    commands.add({.name = QStringLiteral("Data2"),
                  .caption = QStringLiteral("Data"),
                  .handler = QStringLiteral("D1Click"),
                  .placements = {{contextInsert, 100, {}, {}, true}},
                  .run = [&e, state] { insertText(e, state->dateHints[QStringLiteral("Data2")]); }});
    commands.add({.name = QStringLiteral("Godzina1"),
                  .caption = QStringLiteral("Godzina"),
                  .handler = QStringLiteral("D1Click"),
                  .placements = {{contextInsert, 110}},
                  .run = [&e, state] { insertText(e, state->dateHints[QStringLiteral("Godzina1")]); }});
    // Sets the initial values so these two items insert something even before the context menu is
    // first shown.
    state->dateHints[QStringLiteral("Data2")] = shortDate(now);
    state->dateHints[QStringLiteral("Godzina1")] = shortTime(now);
    commands.onMenuShow(kContextMenu, [&commands, state] {
        const QDateTime at = QDateTime::currentDateTime();
        setHint(commands, QStringLiteral("Data2"), shortDate(at), false, state->dateHints);
        setHint(commands, QStringLiteral("Godzina1"), shortTime(at), false, state->dateHints);
    });
    // Unlike the cached items, this command reads the clock at the moment of insertion.
    commands.add({.name = QStringLiteral("Dataigodzina2"),
                  .caption = QStringLiteral("Data i godzina"),
                  .handler = QStringLiteral("Dataigodzina2Click"),
                  .shortcut = QKeySequence(QStringLiteral("F5")),
                  .placements = {{insert, 120}, {kContextMenu, 620, {}, QStringLiteral("Dataigodzina1")}},
                  .run = [&e] { insertText(e, dateAndTime(QDateTime::currentDateTime())); }});

    // The auxiliary text.
    commands.add({.name = QStringLiteral("Wklejtekstpomocniczy1"),
                  .caption = QStringLiteral("Tekst pomocniczy"),
                  .handler = QStringLiteral("Wklejtekstpomocniczy1Click"),
                  .shortcut = QKeySequence(QStringLiteral("Ctrl+I")),
                  .placements = {{insert, 130}, {contextInsert, 130, {}, QStringLiteral("Tekstpomocniczy1")}},
                  .run = [&e, &w] { insertText(e, w.helpText()); }});
    // The tooltip is set once, when startup finishes; nothing here refreshes it later.
    w.addStartupHook(MainWindow::StepFinished, [&commands, &w] {
        for (QAction* a : commands.actions(QStringLiteral("Wklejtekstpomocniczy1")))
            a->setToolTip(w.helpText());
    });

    // File data.
    commands.addSubmenu(insert, QStringLiteral("Dane o pliku"), 200, QStringLiteral("Daneopliku1"), true);
    // part is a plain function pointer; the identity lambda has no captures, so it converts to
    // one.
    const struct {
        const char* name;
        const char* caption;
        QString (*part)(const QString&);
    } fileItems[] = {
        {"Nazwapliku1", "Nazwa pliku", fileNamePart},
        {"Lokalizacja1", "Lokalizacja", fileFolderPart},
        {"Penanazwapliku1", "Pełna nazwa pliku", [](const QString& p) { return p; }},
        {"KrtkaDOSowanazwapliku1", "Krótka (DOSowa) nazwa pliku", fileShortPath},
    };
    order = 10;
    for (const auto& item : fileItems) {
        const QString name = QString::fromLatin1(item.name);
        // Copied out because fileItems is a local array; a handler that captured item by reference
        // would point to it after this function returns.
        auto part = item.part;
        commands.add({.name = name,
                      .caption = QString::fromUtf8(item.caption),
                      .handler = name + QStringLiteral("Click"),
                      .placements = {{insert + QStringLiteral("/Dane o pliku"), order}},
                      .run = [&e, &w, part] { insertText(e, part(w.fileName())); }});
        order += 10;
    }

    // Symbols.
    commands.addSubmenu(insert, QStringLiteral("Symbol"), 300, QStringLiteral("Symbol1"), true);
    order = 10;
    for (const SymbolItem& s : symbolItems()) {
        const QString symbol = s.symbol;
        commands.add({.name = s.name,
                      .caption = s.symbol,
                      .handler = QStringLiteral("N44Click"),
                      .placements = {{insert + QStringLiteral("/Symbol"), order}},
                      .run = [&e, symbol] { insertText(e, symbol); }});
        order += 10;
    }
    // Creates the window once, with the main window as parent, and reuses it on later calls.
    const auto showSymbols = [&w, &e, state] {
        if (!state->symbols)
            state->symbols = new SymbolWindow(&w, e);
        state->symbols->showWindow();
    };
    commands.add({.name = QStringLiteral("Inne1"),
                  .caption = QStringLiteral("Inne ..."),
                  .handler = QStringLiteral("Inne1Click"),
                  .placements = {{insert + QStringLiteral("/Symbol"), order, {}, {}, true},
                                 {contextInsert, 120, QStringLiteral("Symbol"), QStringLiteral("Symbol2")}},
                  .run = showSymbols});

    // Separator lines.
    commands.addSubmenu(insert, QStringLiteral("Linia"), 310, QStringLiteral("Linia1"));
    commands.add({.name = QStringLiteral("Okreloneliterki1"),
                  .caption = QStringLiteral("Inny ciąg znaków"),
                  .handler = QStringLiteral("Okreloneliterki1Click"),
                  .placements = {{insert + QStringLiteral("/Linia"), 10}},
                  .run =
                      [&e, &w] {
                          // Checked before the prompt so a read-only document never shows the
                          // dialog.
                          if (e.isReadOnly())
                              return;
                          const auto answer = dialogs().input(
                              &w, {QStringLiteral("Podaj znak"), QStringLiteral("Podaj sekwencję znaków do wstawiania"), {}});
                          // A cancelled or empty answer still replaces the selection, by nothing.
                          const QString pattern = answer.value_or(QString());
                          insertText(e, pattern.isEmpty() ? QString() : separatorLine(pattern, w.lineLength()));
                      }});
    // Starts at 20 because the custom-pattern item holds position 10.
    order = 20;
    for (const SeparatorItem& item : separatorItems()) {
        const QString pattern = item.pattern;
        commands.add({.name = item.name,
                      .caption = item.caption,
                      .handler = QStringLiteral("N10Click"),
                      .hint = item.pattern,
                      .placements = {{insert + QStringLiteral("/Linia"), order, {}, {}, order == 20}},
                      .run = [&e, &w, pattern] { insertText(e, separatorLine(pattern, w.lineLength())); }});
        order += 10;
    }

    // Hyperlink, HTML colour, file contents.
    commands.add({.name = QStringLiteral("Hipercze2"),
                  .caption = QStringLiteral("Hiperłącze"),
                  .handler = QStringLiteral("Hipercze2Click"),
                  .shortcut = QKeySequence(QStringLiteral("Ctrl+J")),
                  .placements = {{insert, 400, {}, {}, true}, {contextInsert, 140, {}, QStringLiteral("Hipercze1")}},
                  .run =
                      [&e, &w] {
                          if (e.isReadOnly())
                              return;
                          // Created on the stack and shown modally; link() is read only after OK.
                          HyperlinkDialog dialog(&w);
                          if (dialog.exec() == QDialog::Accepted)
                              insertText(e, dialog.link());
                      }});
    commands.add({.name = QStringLiteral("KolorHTML1"),
                  .caption = QStringLiteral("Kolor HTML"),
                  .handler = QStringLiteral("KolorHTML1Click"),
                  .placements = {{insert, 410}, {contextInsert, 150, {}, QStringLiteral("KolorHTML2")}},
                  .run =
                      [&e, &w, state] {
                          if (e.isReadOnly())
                              return;
                          // A cancelled dialog returns no value, which leaves lastColour and the
                          // text unchanged.
                          if (const auto colour = dialogs().colour(&w, state->lastColour, QStringLiteral("Kolor HTML"))) {
                              state->lastColour = *colour;
                              insertText(e, htmlColourCode(*colour));
                          }
                      }});
    commands.add({.name = QStringLiteral("ekstzpliku1"),
                  .caption = QStringLiteral("Zawartość pliku ..."),
                  .handler = QStringLiteral("ekstzpliku1Click"),
                  .placements = {{insert, 420}, {contextInsert, 160, {}, QStringLiteral("ekstzpliku2")}},
                  .run =
                      [&e, &w] {
                          if (e.isReadOnly())
                              return;
                          FileDialogRequest request;
                          request.mode = FileDialogMode::Open;
                          const FileDialogResult r = dialogs().file(&w, request);
                          // Stops if the dialog was cancelled, returned no file, or the first file
                          // is not a regular file, such as a folder.
                          if (!r.accepted || r.files.isEmpty() || !QFileInfo(r.files.first()).isFile())
                              return;
                          const FileContents contents = readFileContents(r.files.first());
                          // The error is shown, and contents.text is still inserted afterwards.
                          if (!contents.error.isEmpty())
                              dialogs().error(&w, contents.error);
                          insertText(e, contents.text);
                      }});
}

}  // namespace kalmo
