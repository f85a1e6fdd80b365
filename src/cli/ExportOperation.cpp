// kalmo-text export: the text with its colouring as an HTML, RTF or TeX document, as the window's
// "Eksportuj wraz z kolorowaniem do ..." items write it.

#include "cli/CliOperation.h"
#include "output/ExportColoured.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "syntax/HighlighterSet.h"
#include "syntax/HighlighterTable.h"

#include <QFileInfo>

using namespace kalmo;
using namespace kalmo::cli;

namespace
{

// --format must name a known export format. --type, when given, is checked against the stored
// highlighters and the link component. Otherwise a named file takes its component from its name
// while colouring is on; standard input takes none. With no component, the link component is used
// when links are on. Export pieces arrive as UTF-8 bytes and are decoded into the output stream.
int exportText(CliRun& run)
{
    const QString key = run.args.required(QStringLiteral("format"));
    const auto format = output::exportFormatByKey(key);
    if (!format)
        throw CliError(QStringLiteral("Nieznany format \"%1\"; dostępne: html, rtf, tex.").arg(key), 2);

    // The component the editor attaches to a file of this name, as detect-type reports it.
    syntax::HighlighterSet set;
    const auto [colouring, links] = loadStoredColouring(set);
    const QString file = run.args.positional.value(0);
    QString component;
    if (run.args.has(QStringLiteral("type"))) {
        component = run.args.value(QStringLiteral("type"));
        if (!set.list().contains(component) && component != syntax::kUrlComponent)
            throw CliError(
                QStringLiteral("Nieznany typ \"%1\"; typy podaje kalmo-text detect-type.").arg(component), 2);
    } else if (!file.isEmpty() && file != QLatin1String("-")) {
        component = colouring ? set.forFileName(file) : QString();
    }
    if (component.isEmpty() && links)
        component = syntax::kUrlComponent;

    output::ExportOptions options;
    options.format = *format;
    options.tabWidth = run.args.tabWidth;
    // Standard input ("-") gets an empty name for the title; a file gets its absolute path.
    const QString name = file == QLatin1String("-") ? QString() : QFileInfo(file).absoluteFilePath();
    options.title = output::exportTitle(name, QStringLiteral("Kalmo 2.0"), *format);
    const QString text = run.readInputText();
    // No component means no styles, so a null pointer is passed and the text is exported without
    // colouring.
    output::exportColoured(text, component.isEmpty() ? nullptr : &set.styles(component), options,
        [&run](const QByteArray& piece) { run.out << QString::fromUtf8(piece); });
    return 0;
}

const CliRegistrar reg({
    { .name = QStringLiteral("export"),
        .caption = QStringLiteral("Eksportuj wraz z kolorowaniem"),
        .usage = QStringLiteral("--format html|rtf|tex [--type KOMPONENT] [-o WYNIK] [PLIK]"),
        .options = { { QStringLiteral("format"), true }, { QStringLiteral("type"), true } },
        .custom = exportText },
});

} // namespace
