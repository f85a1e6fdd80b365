#pragma once
// Export with colouring: a text and the colouring of a highlighter component in, an HTML, RTF or
// TeX document (or the HTML fragment of the clipboard) out. The text is styled line by line
// through the styled-runs bridge, so no widget is involved and kalmo-text exports exactly as the
// window does. Whoever writes the result to a file does so through the atomic save.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <functional>
#include <functional>
#include <optional>

namespace kalmo::syntax
{
class ComponentStyles;
}

namespace kalmo::output
{

enum class ExportFormat { Html, Rtf, Tex };

/// One row per exporter of the main window.
struct ExportFormatInfo {
    ExportFormat format;
    QString key; // kalmo-text's --format value
    QString name; // the format's name in titles ("... zapisany jako HTML")
    QString component; // the exporter's component name
    QString filter; // the save dialog's filter, stored form
    QString extension; // default extension
};

const ExportFormatInfo& exportFormatInfo(ExportFormat format);
/// The format of a --format value ("html", "rtf", "tex"; letter case ignored).
std::optional<ExportFormat> exportFormatByKey(const QString& key);

struct ExportOptions {
    ExportFormat format = ExportFormat::Html;
    QString title = QStringLiteral("Untitled");
    QString fontFamily = QStringLiteral("Courier New");
    int fontSize = 10;
    QColor fontColour = Qt::black;
    /// On: a complete document. Off: the exporter's clipboard form (for HTML a fragment that
    /// carries its own styles; RTF and TeX are complete documents either way).
    bool asDocument = true;
    /// Tab stops of TeX output, which has no tab character.
    int tabWidth = 8;
};

/// Exports text[from, to) (to < 0: to the end) coloured by `styles` (nullptr or a component
/// without a definition: plain text in the exporter's font). Lines end at CR LF, LF or CR; lines
/// before `from` are styled too, so a range starts in the colouring state the whole text gives it.
QByteArray exportColoured(const QString& text, const syntax::ComponentStyles* styles, const ExportOptions& options,
    int from = 0, int to = -1);
/// The same, handed to `sink` in pieces of about a megabyte as it is made, so a big export never
/// holds its whole output twice.
void exportColoured(const QString& text, const syntax::ComponentStyles* styles, const ExportOptions& options,
    const std::function<void(const QByteArray& piece)>& sink, int from = 0, int to = -1);

/// The title of a file export: "Plik wygenerowany w " + caption for an untitled document, else
/// the quoted file name without its folder + " zapisany jako " + the format's name.
QString exportTitle(const QString& fileName, const QString& programCaption, ExportFormat format);

} // namespace kalmo::output
