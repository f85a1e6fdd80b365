// kalmo-text operations of the tools: FIGlet banners and pictures turned into characters.

#include "cli/CliOperation.h"
#include "tools/Figlet.h"
#include "tools/PictureToAscii.h"

namespace kalmo::cli {

namespace {

// An integer option limited to the values the window offers.
int ranged(const CliArgs& args, const QString& name, int def, int low, int high)
{
    const int v = args.integer(name, def);
    if (v < low || v > high)
        throw CliError(QStringLiteral("Opcja --%1 przyjmuje wartości od %2 do %3, podano %4.")
                           .arg(name)
                           .arg(low)
                           .arg(high)
                           .arg(v),
                       2);
    return v;
}

int drawBanner(CliRun& run)
{
    const QString name = run.args.required(QStringLiteral("font"));
    const int spacing = ranged(run.args, QStringLiteral("spacing"), 1, 1, 10);
    const int interline = ranged(run.args, QStringLiteral("interline"), 1, 1, 10);
    const QString folder = figlet::fontFolder();
    const figlet::LoadedFont font = figlet::loadFont(folder, name);
    if (font.status == figlet::LoadStatus::Missing)
        throw CliError(figlet::missingFontMessage(name));
    if (font.status == figlet::LoadStatus::BadFormat)
        throw CliError(figlet::badFormatMessage(name));
    const QStringList input = run.readInputText().split(QStringLiteral("\r\n"));
    run.out << figlet::insertionText(figlet::draw(font.font, input, spacing, interline));
    return 0;
}

int listFonts(CliRun& run)
{
    for (const QString& name : figlet::fontList(figlet::fontFolder()))
        run.out << name << '\n';
    return 0;
}

int pictureToAscii(CliRun& run)
{
    const QString percent = run.args.required(QStringLiteral("scale"));
    bool ok = false;
    const int scale = percent.toInt(&ok);
    if (!ok || scale % 5 != 0 || scale < 5 * pic2ascii::kMinPosition || scale > 5 * pic2ascii::kMaxPosition)
        throw CliError(
            QStringLiteral("Opcja --scale przyjmuje wartości od 5 do 250 co 5, podano \"%1\".").arg(percent), 2);
    if (run.args.positional.isEmpty())
        throw CliError(QStringLiteral("Podaj plik z obrazkiem."), 2);
    const pic2ascii::LoadedPicture picture = pic2ascii::loadPicture(run.args.positional.first());
    if (picture.status != pic2ascii::LoadStatus::Ok)
        throw CliError(pic2ascii::loadMessage(picture.status));
    run.out << pic2ascii::insertionText(pic2ascii::convert(picture.image, scale / 5));
    return 0;
}

const CliRegistrar reg({
    {.name = QStringLiteral("figlet"),
     .caption = QStringLiteral("ASCII napis"),
     .usage = QStringLiteral("--font NAZWA [--spacing S] [--interline I] [PLIK]"),
     .options = {{QStringLiteral("font"), true}, {QStringLiteral("spacing"), true}, {QStringLiteral("interline"), true}},
     .custom = drawBanner},
    {.name = QStringLiteral("fonts"),
     .caption = QStringLiteral("ASCII napis: czcionki"),
     .usage = QString(),
     .options = {},
     .custom = listFonts,
     .maxPositional = 0},
    {.name = QStringLiteral("pic2ascii"),
     .caption = QStringLiteral("Obraz na ASCII"),
     .usage = QStringLiteral("--scale PROCENT OBRAZEK"),
     .options = {{QStringLiteral("scale"), true}},
     .custom = pictureToAscii},
});

}  // namespace

}  // namespace kalmo::cli
