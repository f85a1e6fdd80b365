#pragma once
// The operations of kalmo-text. Each file of this folder registers its operations with a static
// CliRegistrar; main.cpp parses the common options, reads the input and writes the output.
//
// A Transform operation maps the editor's whole text (lines joined by CR LF) to a new whole text,
// exactly as the editor's command does with nothing selected; main reads FILE or standard input
// with the editor's encoding detection and writes the bytes the editor would save. A Custom
// operation does its own input and output.
//
// Beside them, an operation may have a byte path (ByteOperation): for Windows-1250 and UTF-8
// input it works on the file's bytes and writes its whole output in chunks, giving the same bytes
// as the operation itself; main tries it first and falls back to the operation when it declines.
// A byte path that streams reads a file in blocks, so that memory does not grow with the file;
// it takes the other 8-bit code pages too.
// A Transform whose state never crosses a line break (byLineBlocks) then runs over blocks of
// lines decoded one at a time; only the rest decode the whole text.

#include "documents/TextFile.h"
#include "textops/ByteDocument.h"
#include "textops/ByteStream.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kalmo::syntax {
class HighlighterSet;
}

namespace kalmo::cli {

/// An error for standard error; main exits with `status`.
class CliError : public std::runtime_error {
public:
    explicit CliError(const QString& message, int status = 1)
        : std::runtime_error(message.toStdString()), m_status(status) {}
    int status() const { return m_status; }

private:
    int m_status;
};

/// The values an integer option accepts, both ends included.
struct IntRange {
    int low;
    int high;
};

struct OptionDefinition {
    QString name;  // without the leading "--"
    bool takesValue = false;
    std::optional<IntRange> range;  // set for an integer option: main checks its value once
};

/// An option taking an integer in [low, high].
OptionDefinition integerOption(const char* name, int low, int high);
/// Throws a usage error (status 2) naming the option and its range unless `value` is an integer
/// within it; options without a range accept any value.
void checkOptionValue(const OptionDefinition& option, const QString& value);
/// The usage error of an option given without its value.
CliError missingValue(const OptionDefinition& option);

/// The parsed command line of one operation.
struct CliArgs {
    QHash<QString, QString> values;  // options given, with their value ("" for flags)
    QStringList positional;          // arguments that are not options
    int tabWidth = 3;                // --tab-width, else the stored setting
    int lineLength = 100;            // --line-length, else the stored setting
    QString encoding = QStringLiteral("auto");
    /// The encoding the input was read in (known once it is read; Transform operations see it).
    TextEncoding documentEncoding = TextEncoding::Cp1250;

    bool has(const QString& name) const { return values.contains(name); }
    QString value(const QString& name, const QString& def = {}) const { return values.value(name, def); }
    /// An integer option's value (checked against its range while parsing), else `def`.
    int integer(const QString& name, int def) const;
    /// A required option; throws a usage error when it is missing.
    QString required(const QString& name) const;
};

/// What a Custom operation works with.
struct CliRun {
    const CliArgs& args;
    QTextStream& out;
    QTextStream& err;
    /// The whole text of FILE (the first positional argument) or of standard input, decoded as the
    /// editor decodes it; lines joined by CR LF.
    std::function<QString()> readInputText;
    /// Raw bytes of FILE or standard input.
    std::function<QByteArray()> readInputBytes;
    /// The -o path, for an operation that writes its own file (CliOperation::writesOutputFile).
    QString outputPath;
};

struct CliOperation {
    QString name;
    QString caption;  // the Polish menu caption, for --list
    QString usage;    // the options after the name, for --help
    std::vector<OptionDefinition> options;
    /// Transform: whole text in, whole text out.
    std::function<QString(const QString& text, const CliArgs& args)> transform;
    /// Custom: returns the exit status.
    std::function<int(CliRun& run)> custom;
    /// How many positional arguments the operation takes at most (Transform: 1, the FILE).
    int maxPositional = 1;
    /// A Custom operation that writes the -o file itself (a binary format) instead of printing.
    bool writesOutputFile = false;
    /// Set for a Transform whose result, with these options, is its results for blocks of whole
    /// lines joined by its result for CR LF (no state crosses a line break): main then runs it
    /// block by block over 8-bit and UTF-8 input, never holding the whole text.
    std::function<bool(const CliArgs& args)> byLineBlocks;
    /// Set for a Transform whose result for a block of whole lines depends only on the block and
    /// on how many characters (code points) come before it in the whole text, and whose result
    /// for CR LF is CR LF wherever it stands, giving a character for a character: main runs it
    /// block by block as for byLineBlocks, giving each block that count.
    std::function<QString(const QString& block, qint64 charactersBefore, const CliArgs& args)> byCountedLineBlocks;
    /// Set for a Transform that can hand its result out in pieces, in order, instead of building
    /// it whole: main then writes each piece as it comes. It gives false, having handed out
    /// nothing, when only the whole result can show that it fits the document's encoding; main
    /// then runs `transform`.
    std::function<bool(const QString& text, const CliArgs& args, const std::function<void(QStringView piece)>& piece)>
        streamed;
};

/// The error of a result with a character the encoding cannot hold.
CliError unencodable(TextEncoding encoding);

/// For byLineBlocks: with any options.
bool anyOptions(const CliArgs& args);

std::vector<CliOperation>& operations();

/// --encoding's value; an unknown name is a usage error.
EncodingChoice encodingChoice(const QString& name);
/// Whether a settings store exists: stored values are read only then, the tool never creates one.
bool settingsStoreExists();

struct ColouringSwitches {
    bool colouring = false;  // syntax colouring on
    bool links = false;      // plain text gets the web-link highlighter
};
/// Loads the stored colouring table into `set` and reads the two switches, as the editor does at
/// start-up; the defaults when there is no store.
ColouringSwitches loadStoredColouring(syntax::HighlighterSet& set);

struct CliRegistrar {
    explicit CliRegistrar(std::vector<CliOperation> ops);
};

struct ByteOperation {
    QString name;  // the operation it speeds up
    /// Writes the whole output to the sink and returns true, or returns false having written
    /// nothing when the options or the encoding need the operation's general path.
    std::function<bool(const textops::ByteDocument& doc, textops::ByteSink& sink, const CliArgs& args)> run;
    /// A report is printed to standard output only; with -o or -i the operation itself decides.
    bool report = false;
    /// Set where the work never crosses a line: the same output from a file read block by block,
    /// never held whole. False, having written nothing, as `run`.
    std::function<bool(textops::FileBlocks& file, textops::ByteSink& sink, const CliArgs& args)> stream;
};

std::vector<ByteOperation>& byteOperations();

struct ByteRegistrar {
    explicit ByteRegistrar(std::vector<ByteOperation> ops);
};

}  // namespace kalmo::cli
