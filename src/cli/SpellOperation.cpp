// kalmo-text spell: the misspelt words of a text, one a line, as the editor underlines them,
// each with its corrections (--no-suggestions leaves them out: finding them costs far more than
// the check).

#include "cli/CliOperation.h"
#include "settings/Catalogue.h"
#include "spell/PersonalDictionary.h"
#include "spell/TextCheck.h"
#include "syntax/HighlighterSet.h"
#include "syntax/HighlighterTable.h"

#include <QHash>

using namespace kalmo;
using namespace kalmo::cli;

namespace
{

QString chosenLanguage(const CliArgs& args)
{
    if (args.has(QStringLiteral("lang")))
        return args.value(QStringLiteral("lang"));
    return settingsStoreExists() ? Settings::text(QStringLiteral("Spelling.Language"))
                                 : Settings::defaultValue(QStringLiteral("Spelling.Language")).toString();
}

// The colouring whose marks decide what is checked: --type (a component or an extension), else
// the file name's type as the editor picks it; "" for plain text.
QString chosenComponent(const CliArgs& args, syntax::HighlighterSet& set)
{
    const auto [colouring, links] = loadStoredColouring(set);
    if (args.has(QStringLiteral("type"))) {
        const QString type = args.value(QStringLiteral("type"));
        if (set.list().contains(type) || type == syntax::kUrlComponent)
            return type;
        const QString byExtension
            = set.forTypeKey(type.startsWith(QLatin1Char('.')) ? type : QStringLiteral(".") + type);
        if (byExtension.isEmpty())
            throw CliError(QStringLiteral("Nieznany typ \"%1\"; typy podaje kalmo-text detect-type.").arg(type), 2);
        return byExtension;
    }
    const QString file = args.positional.value(0);
    if (!colouring || file.isEmpty() || file == QLatin1String("-"))
        return {};
    return set.forFileName(file);
}

int spellText(CliRun& run)
{
    const QString language = chosenLanguage(run.args);
    const QStringList installed = spell::installedLanguages();
    if (language != spell::kAutoLanguage && !installed.contains(language))
        throw CliError(
            QStringLiteral("Brak słownika języka \"%1\"; zainstalowane: %2.")
                .arg(language, installed.isEmpty() ? QStringLiteral("żaden") : installed.join(QStringLiteral(", "))),
            2);
    if (installed.isEmpty())
        throw CliError(QStringLiteral("Nie zainstalowano żadnego słownika."), 2);

    syntax::HighlighterSet set;
    const QString component = chosenComponent(run.args, set);
    // The web-link highlighter colours addresses in plain text; the text itself is prose.
    const syntax::ComponentStyles* styles
        = component.isEmpty() || component == syntax::kUrlComponent ? nullptr : &set.styles(component);

    QString text;
    try {
        text = run.readInputText();
    } catch (const CliError& e) {
        throw CliError(QString::fromStdString(e.what()), 2);
    }

    spell::PersonalDictionary personal;
    personal.load();
    spell::SpellChecker checker(language);
    checker.setPersonalDictionary(&personal);
    // Suggestions cost far more than checks; a word misspelt again is answered once.
    QHash<QString, QString> suggested;
    const bool suggest = !run.args.has(QStringLiteral("no-suggestions"));
    bool any = false;
    spell::checkText(text, styles, checker, [&](const spell::Misspelling& m) {
        any = true;
        if (!suggest) {
            run.out << m.line << ':' << m.column << ": " << m.word << '\n';
            return;
        }
        const QString key = m.language + QLatin1Char('\t') + m.word;
        auto found = suggested.constFind(key);
        if (found == suggested.constEnd())
            found = suggested.insert(key, checker.suggestions(m.word, m.language).join(QStringLiteral(", ")));
        run.out << m.line << ':' << m.column << ": " << m.word << " ->";
        if (!found->isEmpty())
            run.out << ' ' << *found;
        run.out << '\n';
    });
    return any ? 1 : 0;
}

const CliRegistrar reg({
    { .name = QStringLiteral("spell"),
        .caption = QStringLiteral("Sprawdzanie pisowni"),
        .usage = QStringLiteral("[--lang pl_PL|en_US|auto] [--type TYP] [--no-suggestions] [PLIK]"),
        .options
        = { { QStringLiteral("lang"), true }, { QStringLiteral("type"), true }, { QStringLiteral("no-suggestions") } },
        .custom = spellText },
});

} // namespace
