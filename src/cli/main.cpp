// kalmo-text: the editor's text tools for scripts and batch work.

#include "cli/CliOperation.h"
#include "cli/EncodingOperations.h"
#include "core/DataFile.h"
#include "core/FolderFile.h"
#include "documents/AtomicSave.h"
#include "documents/TextFile.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "textops/ByteDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextDecoder>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalmo;
using namespace kalmo::cli;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f;
    if (path.isEmpty() || path == QLatin1String("-")) {
        if (!f.open(stdin, QIODevice::ReadOnly))
            throw CliError(QStringLiteral("Nie mogę czytać standardowego wejścia."));
    } else {
        f.setFileName(path);
        if (!f.open(QIODevice::ReadOnly))
            throw CliError(QStringLiteral("Nie mogę otworzyć pliku '%1' !!!").arg(path));
    }
    return f.readAll();
}

// Standard input from the first `limit` bytes on, in a temporary file that no name reaches: it
// goes with the process, however that ends.
constexpr qint64 kSpoolFrom = qint64(16) << 20;

struct SpooledInput {
    QByteArray head;  // all of the input when it is shorter than the limit
    std::unique_ptr<FileDescriptor> file;
    // The file's format, found as it was written; nothing for UTF-16.
    std::optional<ByteFormat> format;
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(file->get()); }
};

// Standard input that is a regular file read from its start is read as that file, in blocks, with
// nothing copied; empty for a pipe, a terminal, or a file read part of the way already.
QString standardInputFile()
{
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode) || ::lseek(STDIN_FILENO, 0, SEEK_CUR) != 0)
        return {};
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(STDIN_FILENO);
    return QFileInfo(path).isFile() ? path : QString();
}

SpooledInput spoolStandardInput(qint64 limit, EncodingChoice choice)
{
    const auto readError = [] { return CliError(QStringLiteral("Nie mogę czytać standardowego wejścia.")); };
    const auto readSome = [&](char* data, qint64 size) {
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, data, static_cast<size_t>(size));
            if (n >= 0)
                return static_cast<qint64>(n);
            if (errno != EINTR)
                throw readError();
        }
    };
    SpooledInput input;
    constexpr qint64 kPiece = qint64(1) << 20;
    for (;;) {
        const qint64 held = input.head.size();
        if (held >= limit)
            break;
        input.head.resize(static_cast<int>(std::min(limit, held + kPiece)));
        const qint64 n = readSome(input.head.data() + held, input.head.size() - held);
        input.head.resize(static_cast<int>(held + n));
        if (n == 0)
            return input;
    }
    QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/kalmo-text-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw CliError(QStringLiteral("Nie mogę utworzyć pliku tymczasowego w folderze '%1' !!!").arg(QDir::tempPath()));
    ::unlink(name.constData());
    input.file = std::make_unique<FileDescriptor>(fd);
    const auto spoolError = [] { return CliError(QStringLiteral("Nie mogę zapisać pliku tymczasowego: %1").arg(systemErrorText(errno))); };
    // The format is found on the way in: the file is then read once, not twice.
    ByteFormatScan scan(choice);
    scan.feed(input.head.constData(), input.head.size());
    if (!writeAllToDescriptor(fd, input.head.constData(), input.head.size()))
        throw spoolError();
    input.head = QByteArray();
    std::unique_ptr<char[]> piece(new char[kPiece]);
    while (const qint64 n = readSome(piece.get(), kPiece)) {
        scan.feed(piece.get(), n);
        if (!writeAllToDescriptor(fd, piece.get(), n))
            throw spoolError();
    }
    input.format = scan.result();
    return input;
}

// The options every operation takes besides its own.
const std::vector<OptionDefinition>& commonOptions()
{
    static const std::vector<OptionDefinition> list = {
        {QStringLiteral("encoding"), true},
        {QStringLiteral("to-encoding"), true},
        {QStringLiteral("line-breaks"), true},
        integerOption("tab-width", 0, 100),
        integerOption("line-length", 3, 300),
    };
    return list;
}

void writeOutput(const QString& path, const QByteArray& bytes)
{
    const SaveResult saved = saveFileAtomically(path, bytes);
    if (!saved.ok)
        throw CliError(saveErrorMessage(saved).replace(QStringLiteral("\r\r"), QStringLiteral("\n")));
}

using InputBytes = std::function<const QByteArray&()>;

// The editor's text of the input, in one linear pass (UTF-16 files through their lines).
DecodedEditorText editorTextOf(const QByteArray& bytes, EncodingChoice choice)
{
    if (const auto doc = textops::byteDocument(bytes, choice))
        return {textops::editorText(*doc), doc->format};
    const DecodedText lines = decodeText(bytes, choice);
    return {lines.joined(), lines.format};
}

bool isRegularFile(const QString& path)
{
    return !path.isEmpty() && path != QLatin1String("-") && QFileInfo(path).isFile();
}

// The editor's text of a regular file, read and converted piece by piece, so that its bytes are
// never held whole beside the text; nullopt when the file cannot be read that way.
std::optional<DecodedEditorText> readEditorTextOfFile(const QString& path, EncodingChoice choice)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw CliError(QStringLiteral("Nie mogę otworzyć pliku '%1' !!!").arg(path));
    DecodedEditorText decoded;
    bool fits = true;
    // Pieces may end inside a character; the decoder keeps its first bytes for the next. A
    // byte-order mark in the text is a character, never a header.
    const std::unique_ptr<QTextDecoder> utf8(QTextCodec::codecForName("UTF-8")->makeDecoder(QTextCodec::IgnoreHeader));
    const EditorTextSink sink{
        [&](qint64 size) {
            // The UTF-8 size bounds the units; the pages never written are never touched.
            fits = size < std::numeric_limits<int>::max() / 2;
            if (fits)
                decoded.text.reserve(static_cast<int>(size));
        },
        [&](const char* data, qsizetype size, qint64) {
            if (fits)
                decoded.text.append(utf8->toUnicode(data, static_cast<int>(size)));
        }};
    const std::optional<TextFormat> format = readEditorText(f, choice, sink, qint64(256) << 10);
    if (!format || !fits || utf8->hasFailure())
        return std::nullopt;
    decoded.format = *format;
    return decoded;
}

// Writes what `write` gives to standard output in chunks, or to `target` through an atomic save as
// it comes, when `write` succeeds; gives the exit status, or nothing when `write` declined having
// written nothing. A failure leaves `target` as it was.
std::optional<int> writeBytes(const QString& target, const std::function<bool(textops::ByteSink& sink)>& write)
{
    if (target.isEmpty()) {
        textops::ByteSink sink(
            [&](const char* data, qsizetype size) { std::fwrite(data, 1, static_cast<size_t>(size), stdout); });
        if (!write(sink))
            return std::nullopt;
        sink.flush();
        std::fflush(stdout);
        return 0;
    }
    const SaveResult saved = saveFileAtomically(target, [&](const std::function<void(const char*, qint64)>& piece) {
        textops::ByteSink sink([&](const char* data, qsizetype size) { piece(data, size); });
        if (!write(sink))
            return false;
        sink.flush();
        return true;
    });
    if (!saved.ok && saved.error == ECANCELED)
        return std::nullopt;
    if (!saved.ok)
        throw CliError(saveErrorMessage(saved).replace(QStringLiteral("\r\r"), QStringLiteral("\n")));
    return 0;
}

// A regular file read in blocks of whole lines; nothing for an encoding without a byte path. The
// format is found in a first pass unless it is `known`.
std::optional<textops::FileBlocks> fileBlocks(const QString& path, EncodingChoice choice, const ByteFormat* known)
{
    try {
        // Blocks that stay in the processor's cache between the read and the conversion: the
        // read's copy and the conversion then cost about half of what they cost with blocks big
        // enough to share between two threads, which gained nothing on two cores.
        constexpr size_t kBlock = size_t(256) << 10;
        if (known)
            return textops::FileBlocks::open(path, *known, kBlock);
        return textops::FileBlocks::open(path, choice, kBlock);
    } catch (const std::runtime_error& e) {
        throw CliError(QString::fromStdString(e.what()));
    }
}

// Runs the operation's byte path when it has one that takes this input; gives the exit status.
// Output goes to standard output in chunks, or to `target` in one atomic save.
// A regular file goes block by block where the operation streams.
std::optional<int> runBytePath(const QString& name, const CliArgs& args, EncodingChoice choice,
    const QString& inputPath, const ByteFormat* known, const InputBytes& input, const QString& target, bool report)
{
    const auto found = std::find_if(byteOperations().begin(), byteOperations().end(),
                                    [&](const ByteOperation& op) { return op.name == name; });
    if (found == byteOperations().end() || found->report != report)
        return std::nullopt;
    if (found->stream && isRegularFile(inputPath)) {
        if (std::optional<textops::FileBlocks> file = fileBlocks(inputPath, choice, known)) {
            if (const auto status
                = writeBytes(target, [&](textops::ByteSink& sink) { return found->stream(*file, sink, args); }))
                return status;
        }
    }
    const auto doc = textops::byteDocument(input(), choice);
    if (!doc)
        return std::nullopt;
    return writeBytes(target, [&](textops::ByteSink& sink) { return found->run(*doc, sink, args); });
}

// The surrogate pairs of a text: its code points are its units less these.
qsizetype characterPairs(const QString& text)
{
    const QChar* units = text.constData();
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (units[i].isHighSurrogate() && units[i + 1].isLowSurrogate()) {
            ++pairs;
            ++i;
        }
    }
    return pairs;
}

// Runs a line-local or counted Transform block by block over a Windows-1250 or UTF-8 input; a
// regular file is read block by block too, never whole. On standard output, a result the code
// page cannot hold is found before anything is written (in a first pass that writes nothing, or
// for a counted one from standard input by gathering the result), so a failure leaves no partial
// output; a file keeps its contents until the whole result is written.
std::optional<int> runByLineBlocks(const CliOperation& op, const CliArgs& args, EncodingChoice choice,
                                   const QString& inputPath, const ByteFormat* known, const InputBytes& input,
                                   const QString& target)
{
    const bool counted = static_cast<bool>(op.byCountedLineBlocks);
    if (!counted && (!op.byLineBlocks || !op.byLineBlocks(args)))
        return std::nullopt;
    std::optional<textops::FileBlocks> file
        = isRegularFile(inputPath) ? fileBlocks(inputPath, choice, known) : std::nullopt;
    std::optional<textops::ByteDocument> doc;
    if (!file) {
        doc = textops::byteDocument(input(), choice);
        if (!doc)
            return std::nullopt;
    }
    const TextFormat format = file ? file->format() : doc->format;
    // The editor's text in blocks of whole lines: the whole text is the blocks joined by CR LF.
    // A file's parts are joined by a line break, so their blocks are too.
    const auto forEachBlock = [&](const std::function<void(const QString& block)>& block) {
        constexpr size_t kBlock = size_t(1) << 20;
        if (file)
            file->forEach([&](const textops::ByteDocument& part) { textops::forEachLineBlock(part, kBlock, block); });
        else
            textops::forEachLineBlock(*doc, kBlock, block);
    };
    CliArgs blockArgs = args;
    blockArgs.documentEncoding = format.encoding;
    const QString joint = op.transform(QStringLiteral("\r\n"), blockArgs);
    const auto pass = [&](textops::ByteSink& sink) {
        textops::EditorTextWriter writer(format, sink);
        bool ok = true;
        bool first = true;
        qint64 before = 0;  // characters of the blocks and breaks so far
        forEachBlock([&](const QString& block) {
            if (!first)
                before += 2;
            const QString result = counted ? op.byCountedLineBlocks(block, before, blockArgs)
                                           : op.transform(block, blockArgs);
            ok = ok && (first || writer.write(joint)) && writer.write(result);
            before += block.size() - characterPairs(block);
            first = false;
        });
        return ok && writer.finish();
    };
    const bool codePage = byteCodecOf(format.encoding) != nullptr;
    if (codePage && target.isEmpty() && counted && !file) {
        // A counted operation gives a character for a character: its result, gathered whole, is
        // the input's size again, which costs less than a first pass.
        QByteArray result;
        result.reserve(input().size());
        textops::ByteSink gather([&](const char* data, qsizetype size) { result.append(data, static_cast<int>(size)); });
        if (!pass(gather))
            throw unencodable(format.encoding);
        gather.flush();
        std::fwrite(result.constData(), 1, static_cast<size_t>(result.size()), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (codePage && target.isEmpty()) {
        textops::ByteSink nowhere([](const char*, qsizetype) {});
        if (!pass(nowhere))
            throw unencodable(format.encoding);
    }
    if (const auto status = writeBytes(target, pass))
        return status;
    throw unencodable(format.encoding);
}

// Writes a streamed Transform's result as it comes; false when the operation declined.
bool writeInPieces(const CliOperation& op, const DecodedEditorText& decoded, const CliArgs& args,
                   textops::ByteSink& sink)
{
    constexpr int kGather = 1 << 16;  // units gathered before the writer converts them
    textops::EditorTextWriter writer(decoded.format, sink);
    QString gathered;
    gathered.reserve(2 * kGather);
    bool written = true;
    const bool accepted = op.streamed(decoded.text, args, [&](QStringView piece) {
        gathered.append(piece);
        if (gathered.size() >= kGather) {
            written = written && writer.write(gathered);
            gathered.resize(0);
        }
    });
    if (!accepted)
        return false;
    // An operation that accepts has made sure the encoding holds its result.
    if (!(written && writer.write(gathered) && writer.finish()))
        throw unencodable(decoded.format.encoding);
    return true;
}

// Stored settings are read only when a store exists: the tool must not create one. A stored value
// outside the option's range is brought into it, as the options dialog would.
int storedInteger(const char* option, const char* name)
{
    const QString n = QString::fromLatin1(name);
    int value = Settings::defaultValue(n).toInt();
    if (settingsStoreExists()) {
        try {
            value = Settings::integer(n);
        } catch (const SettingsError&) {
        }
    }
    const auto definition = std::find_if(commonOptions().begin(), commonOptions().end(),
                                         [&](const OptionDefinition& d) { return d.name == QLatin1String(option); });
    return std::clamp(value, definition->range->low, definition->range->high);
}

void printHelp(QTextStream& out)
{
    // A plain char literal would reach the stream as Latin-1; the text is UTF-8.
    out << QString::fromUtf8("Użycie: kalmo-text OPERACJA [opcje] [PLIK]\n"
           "\n"
           "Wykonuje na całym tekście PLIKU (lub standardowego wejścia) tę samą operację, co edytor Kalmo\n"
           "na dokumencie otwartym z tego pliku, gdy nic nie jest zaznaczone, i wypisuje bajty, które edytor\n"
           "by zapisał (bez stopki).\n"
           "\n"
           "Opcje wspólne:\n"
           "  -o PLIK                   zapisz wynik do PLIKU zamiast na standardowe wyjście\n"
           "  -i                        zapisz wynik z powrotem do pliku wejściowego (atomowo)\n"
           "  --encoding cp1250|utf-8|auto   kodowanie wejścia (domyślnie auto, jak w edytorze)\n"
           "  --to-encoding NAZWA       kodowanie wyniku, nazwa jak w iconv (domyślnie kodowanie wejścia)\n"
           "  --line-breaks crlf|lf|cr  końce linii wyniku (domyślnie jak w pliku wejściowym)\n"
           "  --tab-width N             szerokość tabulatora, 0..100 (domyślnie z ustawień programu)\n"
           "  --line-length N           długość linii, 3..300 (domyślnie z ustawień programu)\n"
           "  --list                    lista operacji z nazwami poleceń menu\n"
           "  --help                    ta pomoc\n"
           "\n"
           "Błędy trafiają na standardowe wyjście błędów, a program kończy się kodem różnym od zera;\n"
           "plik wejściowy nie jest wtedy zmieniany.\n"
           "\n"
           "Operacje:\n");
    auto ops = operations();
    std::sort(ops.begin(), ops.end(), [](const CliOperation& a, const CliOperation& b) { return a.name < b.name; });
    for (const CliOperation& op : ops)
        out << "  " << op.name << (op.usage.isEmpty() ? QString() : QStringLiteral(" ") + op.usage) << "\n";
}

int run(const QStringList& argv, QTextStream& out, QTextStream& err)
{
    if (argv.size() < 2 || argv[1] == QLatin1String("--help") || argv[1] == QLatin1String("-h")) {
        printHelp(out);
        return argv.size() < 2 ? 2 : 0;
    }
    if (argv[1] == QLatin1String("--list")) {
        for (const CliOperation& op : operations())
            out << op.name << '\t' << op.caption << '\n';
        return 0;
    }
    const QString name = argv[1];
    const auto found = std::find_if(operations().begin(), operations().end(),
                                    [&](const CliOperation& op) { return op.name == name; });
    if (found == operations().end())
        throw CliError(QStringLiteral("Nieznana operacja \"%1\"; kalmo-text --list wypisuje dostępne.").arg(name), 2);
    const CliOperation& op = *found;

    CliArgs args;
    QString outputPath;
    bool inPlace = false;
    for (int i = 2; i < argv.size(); ++i) {
        const QString& a = argv[i];
        if (a == QLatin1String("-o")) {
            if (i + 1 >= argv.size())
                throw CliError(QStringLiteral("Opcja -o wymaga nazwy pliku."), 2);
            outputPath = argv[++i];
        } else if (a == QLatin1String("-i")) {
            inPlace = true;
        } else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            const QString optName = a.mid(2);
            const auto named = [&](const OptionDefinition& s) { return s.name == optName; };
            auto definition = std::find_if(commonOptions().begin(), commonOptions().end(), named);
            if (definition == commonOptions().end()) {
                definition = std::find_if(op.options.begin(), op.options.end(), named);
                if (definition == op.options.end())
                    throw CliError(QStringLiteral("Operacja %1 nie zna opcji %2.").arg(name, a), 2);
            }
            QString value;
            if (definition->takesValue) {
                if (i + 1 >= argv.size())
                    throw missingValue(*definition);
                value = argv[++i];
                checkOptionValue(*definition, value);
            }
            args.values.insert(optName, value);
        } else {
            args.positional << a;
        }
    }
    if (args.positional.size() > op.maxPositional)
        throw CliError(QStringLiteral("Za dużo argumentów: %1.").arg(args.positional.join(QLatin1Char(' '))), 2);
    if (inPlace && !outputPath.isEmpty())
        throw CliError(QStringLiteral("Podaj tylko jedną z opcji -i i -o."), 2);
    // Custom operations write results of their own kind (a banner, a list, statistics), never a
    // new version of their input.
    if (inPlace && op.custom)
        throw CliError(QStringLiteral("Operacja %1 nie zapisuje wyniku do pliku wejściowego: opcja -i jest dla niej "
                                      "niedozwolona (użyj -o PLIK).")
                           .arg(name),
                       2);
    args.encoding = args.value(QStringLiteral("encoding"), args.encoding);
    args.tabWidth = args.integer(QStringLiteral("tab-width"), storedInteger("tab-width", "Editor.TabLength"));
    args.lineLength = args.integer(QStringLiteral("line-length"), storedInteger("line-length", "Editor.LineLength"));
    const EncodingChoice choice = encodingChoice(args.encoding);
    const QString namedInput = args.positional.value(0);

    const bool standardInput = namedInput.isEmpty() || namedInput == QLatin1String("-");
    // Standard input bigger than a block goes to a temporary file and is read from there as a
    // file is; smaller input is held. Only an operation that reads its input in blocks asks for
    // it: the others must not wait for an input they never read.
    std::optional<QByteArray> inputBytes;
    std::optional<SpooledInput> spooled;
    QString inputPath = namedInput;
    const auto spool = [&] {
        if (!standardInput || spooled || inputBytes)
            return;
        if (const QString file = standardInputFile(); !file.isEmpty()) {
            spooled.emplace();
            inputPath = file;
            return;
        }
        spooled = spoolStandardInput(kSpoolFrom, choice);
        if (spooled->file)
            inputPath = spooled->path();
        else
            inputBytes = std::move(spooled->head);
    };
    // The format of spooled input, found while it was spooled.
    const auto knownFormat = [&]() -> const ByteFormat* {
        return spooled && spooled->file && spooled->format ? &*spooled->format : nullptr;
    };

    // Read at most once, and only by an operation that reads: standard input cannot be read again.
    const InputBytes input = [&]() -> const QByteArray& {
        if (!inputBytes)
            inputBytes = readAll(inputPath);
        return *inputBytes;
    };

    if (op.custom) {
        const bool reportsBytes = std::any_of(byteOperations().begin(), byteOperations().end(),
            [&](const ByteOperation& b) { return b.name == name && b.report; });
        if (outputPath.isEmpty() && !inPlace && reportsBytes) {
            spool();
            if (const auto status = runBytePath(name, args, choice, inputPath, knownFormat(), input, {}, true))
                return *status;
        }
        // With -o the operation's output is collected and written as one file once it succeeded.
        QByteArray collected;
        QTextStream toFile(&collected, QIODevice::WriteOnly);
        toFile.setCodec("UTF-8");
        QTextStream& target = outputPath.isEmpty() ? out : toFile;
        CliRun r{args, target, err, [&] { return editorTextOf(input(), choice).text; }, [&] { return input(); },
                 outputPath};
        const int status = op.custom(r);
        if (status != 0 || outputPath.isEmpty() || op.writesOutputFile)
            return status;
        toFile.flush();
        writeOutput(outputPath, collected);
        return 0;
    }

    if (inPlace && standardInput)
        throw CliError(QStringLiteral("Opcja -i wymaga nazwy pliku."), 2);
    const QString target = inPlace ? namedInput : outputPath;
    spool();
    out.flush();
    // Another output format goes by the whole text: the faster paths write the input's format.
    const bool reformat = changesOutputFormat(args);
    if (const auto status
        = reformat ? std::nullopt : runBytePath(name, args, choice, inputPath, knownFormat(), input, target, false))
        return *status;
    if (const auto status
        = reformat ? std::nullopt : runByLineBlocks(op, args, choice, inputPath, knownFormat(), input, target))
        return *status;
    // A byte path that declined may have read the input already; a file is read again piece by
    // piece rather than keeping its bytes beside the decoded text.
    DecodedEditorText decoded = [&] {
        if (isRegularFile(inputPath)) {
            inputBytes.reset();
            if (std::optional<DecodedEditorText> read = readEditorTextOfFile(inputPath, choice))
                return std::move(*read);
        }
        return editorTextOf(input(), choice);
    }();
    inputBytes.reset();
    args.documentEncoding = decoded.format.encoding;
    if (reformat)
        applyOutputFormat(decoded, args);
    // Pieces are written as Windows-1250 or UTF-8; other encodings take the whole result.
    if (op.streamed && !reformat
        && (decoded.format.encoding == TextEncoding::Cp1250 || decoded.format.encoding == TextEncoding::Utf8
            || decoded.format.encoding == TextEncoding::Utf8Bom)) {
        if (const auto status = writeBytes(target, [&](textops::ByteSink& sink) {
                return writeInPieces(op, decoded, args, sink);
            }))
            return *status;
    }
    const QString result = op.transform(decoded.text, args);
    decoded.text = QString();  // one whole text less in memory while encoding
    // The bytes go out piece by piece, to standard output or into the save: no whole encoded
    // copy beside the text.
    if (const auto status = writeBytes(
            target, [&](textops::ByteSink& sink) { return textops::writeEditorText(result, decoded.format, sink); }))
        return *status;
    throw unencodable(decoded.format.encoding);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
    // A library file the operation could not use is said, not silently skipped.
    kalmo::setDataFileReporter([&err](const QString& message) {
        err << message << '\n';
        err.flush();
    });
    try {
        const int status = run(QCoreApplication::arguments(), out, err);
        out.flush();
        return status;
    } catch (const CliError& e) {
        out.flush();
        err << QString::fromStdString(e.what()) << '\n';
        return e.status();
    } catch (const std::exception& e) {
        out.flush();
        err << QString::fromStdString(e.what()) << '\n';
        return 1;
    }
}
