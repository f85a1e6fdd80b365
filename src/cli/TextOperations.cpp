// kalmo-text operations of the "Konwertuj" menu and the every-line commands.

#include "cli/CliOperation.h"
#include "textops/ByteConversions.h"
#include "textops/ByteStream.h"
#include "textops/Conversions.h"
#include "textops/LineOperations.h"

#include <QDir>
#include <algorithm>

using namespace kalmo;
using namespace kalmo::textops;

namespace kalmo::cli {
namespace {

using Transform = std::function<QString(const QString&, const CliArgs&)>;

CliOperation simple(const char* name, const char* caption, QString (*f)(const QString&, const Progress&))
{
    return {QString::fromLatin1(name), QString::fromUtf8(caption), {}, {},
            [f](const QString& text, const CliArgs&) { return f(text, {}); }};
}

CliOperation withArgs(const char* name, const char* caption, Transform t, const QString& usage = {},
                      std::vector<OptionDefinition> options = {})
{
    return {QString::fromLatin1(name), QString::fromUtf8(caption), usage, std::move(options), std::move(t)};
}

const OptionDefinition kTextOption{QStringLiteral("text"), true};

// An operation whose state never crosses a line break: it runs block by block over the bytes.
CliOperation lineLocal(CliOperation op)
{
    op.byLineBlocks = anyOptions;
    return op;
}

// The alternating cases: a character's case follows the parity of its place in the whole text, so
// a block whose first character has an even place swaps which places go up.
CliOperation alternating(const char* name, const char* caption, bool oddUpper)
{
    CliOperation op = withArgs(name, caption, [oddUpper](const QString& t, const CliArgs&) {
        return alternateCase(t, oddUpper);
    });
    op.byCountedLineBlocks = [oddUpper](const QString& block, qint64 before, const CliArgs&) {
        return alternateCase(block, oddUpper != (before % 2 != 0));
    };
    return op;
}

// The every-line commands that take the user's text; an empty text inserts or changes nothing.
CliOperation everyLine(const char* name, const char* caption,
                       QString (*f)(const QString&, const QString&, const Progress&))
{
    return withArgs(
        name, caption,
        [f](const QString& text, const CliArgs& args) {
            const QString answer = args.required(QStringLiteral("text"));
            return answer.isEmpty() ? text : f(text, answer, {});
        },
        QStringLiteral("--text TEKST"), {kTextOption});
}

QString removeCharOperation(const QString& text, const CliArgs& args)
{
    const QString character = args.required(QStringLiteral("char"));
    if (!isSingleCharacter(character))
        throw CliError(QStringLiteral("Wystąpił błąd w czasie usuwania znaku.\nUpewnij się że podałeś prawidłowy znak do "
                                      "usunięcia, sprawdź czy nie jest to ciąg znaków lub czy wprowadziłeś jakikolwiek znak."));
    return removeChar(text, character).text;
}

// The conversions that work on each character alone: their byte paths run a table that the
// operation's own transform fills. The table keeps line breaks, so a file goes block by block.
std::optional<CharacterTable> operationTable(
    const char* name, const CliArgs& args, TextEncoding encoding, bool markUnencodable = false)
{
    const auto& ops = operations();
    const auto op
        = std::find_if(ops.begin(), ops.end(), [&](const CliOperation& o) { return o.name == QLatin1String(name); });
    // The table keeps the conversion for the characters beyond the basic plane, which it converts
    // when it meets them: it holds the operation itself, not this function's view of it.
    return CharacterTable::build(
        [op, &args](const QString& t) { return op->transform(t, args); }, encoding, markUnencodable);
}

ByteOperation byTable(const char* name)
{
    ByteOperation op { QString::fromLatin1(name), [name](const ByteDocument& doc, ByteSink& sink, const CliArgs& args) {
                          const auto table = operationTable(name, args, doc.format.encoding);
                          if (!table)
                              return false;
                          table->apply(doc, sink);
                          return true;
                      } };
    op.stream = [name](FileBlocks& file, ByteSink& sink, const CliArgs& args) {
        // A byte whose result the code page lacks (the capital of ÿ in ISO-8859-1) fails only a
        // file that holds it: a first pass looks, and such a file takes the whole text's path,
        // which says why it fails.
        const auto table = operationTable(name, args, file.format().encoding, true);
        if (!table)
            return false;
        if (!table->convertsEveryByte()) {
            bool fits = true;
            file.forEach([&](const ByteDocument& block) { fits = fits && table->fits(block.body); });
            if (!fits)
                return false;
        }
        writeBlocks(file, sink, [&](const ByteDocument& block) { table->apply(block, sink); });
        return true;
    };
    return op;
}

// The every-line commands that take the user's text, over the bytes: `edit` writes one line with
// the text's bytes. A text the encoding cannot hold, or one with a line break, takes the
// operation's own path.
ByteOperation everyLineBytes(const char* name,
                             void (*edit)(std::string_view line, std::string_view text, const ByteDocument& doc,
                                          ByteSink& sink))
{
    ByteOperation op { QString::fromLatin1(name), [edit](const ByteDocument& doc, ByteSink& sink, const CliArgs& args) {
                          const QString answer = args.required(QStringLiteral("text"));
                          if (answer.isEmpty()) {
                              writeDocument(doc, sink, [&] { sink.write(doc.body); });
                              return true;
                          }
                          const auto text = commandTextBytes(answer, doc);
                          if (!text)
                              return false;
                          editEveryLine(doc, sink, [&](std::string_view line, size_t, size_t, ByteSink& out) {
                              edit(line, *text, doc, out);
                          });
                          return true;
                      } };
    op.stream = [edit](FileBlocks& file, ByteSink& sink, const CliArgs& args) {
        ByteDocument doc; // the format, for the text's bytes and the line's characters
        doc.format = file.format();
        const QString answer = args.required(QStringLiteral("text"));
        const auto text = commandTextBytes(answer, doc);
        if (!text)
            return false;
        if (answer.isEmpty()) {
            writeBlocks(file, sink, [&](const ByteDocument& block) { sink.write(block.body); });
            return true;
        }
        editEveryLine(file, sink, false,
            [&](std::string_view line, size_t, size_t, ByteSink& out) { edit(line, *text, doc, out); });
        return true;
    };
    return op;
}

// "Numery linii": each line's number zero-padded to the digits of the last, two spaces after.
void numberLine(std::string_view line, size_t k, size_t count, ByteSink& out)
{
    // Digits by hand: a formatted print per line would cost more than the rest of the work.
    size_t width = 1;
    for (size_t c = count; c >= 10; c /= 10)
        ++width;
    char* const room = out.space(width + 2);
    for (size_t i = width; i-- > 0; k /= 10)
        room[i] = static_cast<char>('0' + k % 10);
    room[width] = ' ';
    room[width + 1] = ' ';
    out.advance(width + 2);
    out.write(line);
}

ByteOperation numberLineBytes()
{
    ByteOperation op { QStringLiteral("number-lines"), [](const ByteDocument& doc, ByteSink& sink, const CliArgs&) {
                          editEveryLine(doc, sink, numberLine);
                          return true;
                      } };
    op.stream = [](FileBlocks& file, ByteSink& sink, const CliArgs&) {
        editEveryLine(file, sink, true, numberLine);
        return true;
    };
    return op;
}

// "Odwróć tekst" from the end of the file: each block of lines reversed, the blocks in the
// opposite order, joined by a reversed CR LF.
bool reverseBytes(const ByteDocument& doc, ByteSink& sink, const CliArgs&)
{
    const std::vector<LineBlock> blocks = lineBlocks(doc, size_t(1) << 20);
    EditorTextWriter writer(doc.format, sink);
    bool ok = true;
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        if (block != blocks.rbegin())
            ok = ok && writer.write(QStringLiteral("\n\r"));
        ok = ok && writer.write(reverseText(lineBlockText(doc, *block)));
    }
    // The result has the text's own characters, which its encoding holds.
    if (!ok || !writer.finish())
        throw unencodable(doc.format.encoding);
    return true;
}

const ByteRegistrar bytePaths({
    byTable("upper"),
    byTable("lower"),
    byTable("invert-case"),
    byTable("spaces-to-tab-width"),
    byTable("tabs-to-spaces"),
    byTable("backslashes-to-slashes"),
    byTable("commas-to-dots"),
    byTable("remove-spaces"),
    byTable("remove-upper"),
    byTable("remove-lower"),
    byTable("remove-digits"),
    byTable("remove-diacritics"),
    byTable("remove-punctuation"),
    { QStringLiteral("remove-empty-lines"),
        [](const ByteDocument& doc, ByteSink& sink, const CliArgs&) {
            textops::removeEmptyLines(doc, sink);
            return true;
        },
        false,
        [](FileBlocks& file, ByteSink& sink, const CliArgs&) {
            textops::removeEmptyLines(file, sink);
            return true;
        } },
    { QStringLiteral("sort-lines"),
        [](const ByteDocument& doc, ByteSink& sink, const CliArgs&) { return textops::sortLines(doc, sink); }, false,
        // A file bigger than the budget sorts in runs spilled to temporary files, as sort(1) does.
        [](FileBlocks& file, ByteSink& sink, const CliArgs&) {
            return textops::sortLines(file, sink, { .bytes = size_t(128) << 20, .folder = QDir::tempPath() });
        } },
    numberLineBytes(),
    { QStringLiteral("reverse"), reverseBytes },
    everyLineBytes("prefix-lines",
        [](std::string_view line, std::string_view text, const ByteDocument&, ByteSink& sink) {
            sink.write(text);
            sink.write(line);
        }),
    everyLineBytes("suffix-lines",
        [](std::string_view line, std::string_view text, const ByteDocument&, ByteSink& sink) {
            sink.write(line);
            sink.write(text);
        }),
    everyLineBytes("replace-first-char",
        [](std::string_view line, std::string_view text, const ByteDocument& doc, ByteSink& sink) {
            sink.write(text);
            sink.write(line.substr(firstCharacterSize(line, doc)));
        }),
    everyLineBytes("replace-last-char",
        [](std::string_view line, std::string_view text, const ByteDocument& doc, ByteSink& sink) {
            sink.write(line.substr(0, line.size() - lastCharacterSize(line, doc)));
            sink.write(text);
        }),
});

const CliRegistrar reg({
    simple("upper", "DUŻE LITERY", toUpper),
    simple("lower", "małe litery", toLower),
    simple("invert-case", "oDWROTNIE", invertCase),
    alternating("alternate-odd", "PrZeMiEnNiE   1", true),
    alternating("alternate-even", "pRzEmIeNnIe 2", false),
    lineLocal(simple("capitalize-words", "Pierwsze Litery Duże", capitalizeWords)),
    lineLocal(simple("sentence-case", "Jak w zdaniu", sentenceCase)),
    lineLocal(simple("spaced", "W   o d s t ę p a c h", spaced)),
    lineLocal(simple("spaces-to-newlines", "SPACJA na ENTER", spacesToNewlines)),
    lineLocal(simple("newlines-to-spaces", "ENTER na SPACJA", newlinesToSpaces)),
    withArgs("spaces-to-tab-width", "SPACJA na TAB",
             [](const QString& t, const CliArgs& a) { return spacesToTabWidth(t, a.tabWidth); }),
    withArgs("tabs-to-spaces", "TAB na SPACJA",
             [](const QString& t, const CliArgs& a) { return tabsToSpaces(t, a.tabWidth); }),
    simple("backslashes-to-slashes", "Znak \\ na /", backslashesToSlashes),
    lineLocal(withArgs("char-codes", "Znak na kod ASCII",
                       [](const QString& t, const CliArgs& a) { return charCodes(t, a.documentEncoding); })),
    lineLocal(withArgs("char-hex", "Znak na HEX",
                       [](const QString& t, const CliArgs& a) { return charHex(t, a.documentEncoding); })),
    simple("commas-to-dots", ", na .", commasToDots),
    simple("remove-spaces", "Usuń spacje", removeSpaces),
    simple("remove-upper", "Usuń DUŻE LITERY", removeUpper),
    simple("remove-lower", "Usuń małe litery", removeLower),
    simple("remove-digits", "Usuń liczby", removeDigits),
    simple("remove-diacritics", "Usuń ogonki", removeDiacritics),
    simple("remove-punctuation", "Usuń znaki interpunkcji", removePunctuation),
    lineLocal(withArgs("remove-char", "Usuń znak", removeCharOperation, QStringLiteral("--char ZNAK"),
                       {{QStringLiteral("char"), true}})),
    simple("remove-empty-lines", "Usuń puste linie", removeEmptyLines),
    withArgs("sort-lines", "Sortuj linie", [](const QString& t, const CliArgs&) { return sortLines(t); }),
    simple("reverse", "Odwróć tekst", reverseText),
    simple("number-lines", "Numery linii", numberLines),
    everyLine("prefix-lines", "Na początku każdej linii znak ...", prefixLines),
    everyLine("suffix-lines", "Na końcu każdej linii znak ...", suffixLines),
    everyLine("replace-first-char", "Zmień pierwszy znak każdej linii na ...", replaceFirstChar),
    everyLine("replace-last-char", "Zmień ostatni znak każdej linii na ...", replaceLastChar),
});

}  // namespace
}  // namespace kalmo::cli
