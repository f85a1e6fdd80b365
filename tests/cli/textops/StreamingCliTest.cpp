// kalmo-text on files much bigger than its blocks: in every encoding the program detects, the
// streamed operations keep their memory to a few blocks however big the file, and a regular file
// given as standard input is read as the file itself is.

#include "core/ByteCodec.h"
#include "support/KalmoText.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalmo;

namespace
{

constexpr int kBig = 48 << 20;

struct RunResult {
    int status = -1;
    long peakKiB = 0;
};

// Runs kalmo-text with standard input from `input`, read from `offset` on, and standard output to
// `output`; `tmpdir` for TMPDIR unless empty. The peak memory is the child's own, whatever ran
// before it in this process.
RunResult runMeasured(const QStringList& arguments, const QString& input, const QString& output, off_t offset = 0,
    const QString& tmpdir = {})
{
    const QByteArray program = QFile::encodeName(test::binaryDir() + QStringLiteral("/kalmo-text"));
    std::vector<QByteArray> storage { program };
    for (const QString& a : arguments)
        storage.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray in = QFile::encodeName(input);
    const QByteArray out = QFile::encodeName(output);
    const QByteArray tmp = QFile::encodeName(tmpdir);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int from = ::open(in.constData(), O_RDONLY);
        const int to = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (from < 0 || to < 0 || ::lseek(from, offset, SEEK_SET) != offset || ::dup2(from, STDIN_FILENO) < 0
            || ::dup2(to, STDOUT_FILENO) < 0)
            ::_exit(127);
        if (!tmp.isEmpty())
            ::setenv("TMPDIR", tmp.constData(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    struct rusage usage {
    };
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
        result.peakKiB = usage.ru_maxrss;
    }
    return result;
}

QByteArray repeatedTo(const QByteArray& text, int size)
{
    return text.repeated(size / text.size() + 1).left(size);
}

QByteArray encoded(ByteCodecId id, const char* utf8)
{
    return byteCodec(id).encode(QString::fromUtf8(utf8)).value();
}

} // namespace

TEST(KalmoTextStreaming, BigFilesInEveryEncodingStayWithinAFewBlocksOfMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's quarantine keeps freed blocks";
#endif
    const char* polish = "Zażółć gęślą jaźń,\tŁÓDŹ i Kraków\n\nźdźbło 1,5\r\n";
    const char* western = "Ça va, señor Müller?\tÆrø å Straße\n\nnaïve 1,5\r\n";
    const struct {
        const char* name;
        QByteArray text;
        QStringList options;
    } inputs[] = {
        { "Windows-1250", encoded(ByteCodecId::Cp1250, polish), {} },
        { "UTF-8", QByteArray(polish), {} },
        { "ISO-8859-2", encoded(ByteCodecId::Iso8859_2, polish), {} },
        { "CP852", encoded(ByteCodecId::Cp852, polish), {} },
        { "Windows-1252", encoded(ByteCodecId::Cp1252, western), { "--encoding", "WINDOWS-1252" } },
        { "ISO-8859-1", encoded(ByteCodecId::Iso8859_1, western), { "--encoding", "ISO-8859-1" } },
    };
    const QString folder = test::makeTempDir(QStringLiteral("streaming"));
    const QString path = folder + QStringLiteral("/input.txt");
    const QString output = folder + QStringLiteral("/output.txt");
    for (const auto& in : inputs) {
        test::writeFile(path, repeatedTo(in.text, kBig));
        for (const char* op : { "upper", "stats", "remove-empty-lines", "capitalize-words", "number-lines" }) {
            SCOPED_TRACE(std::string(in.name) + " " + op);
            const RunResult run
                = runMeasured(QStringList { QString::fromLatin1(op), path } + in.options, "/dev/null", output);
            EXPECT_EQ(run.status, 0);
            EXPECT_LT(run.peakKiB, 64 * 1024);
        }
    }
}

// Upper case in ISO-8859-1 has no byte for the capital of ÿ: a file without ÿ converts, block by
// block; a file with it fails with nothing written, to standard output or to the -o file.
TEST(KalmoTextStreaming, AByteWhoseResultTheCodePageLacksFailsOnlyTheFilesThatHoldIt)
{
    const ByteCodec& latin1 = byteCodec(ByteCodecId::Iso8859_1);
    const QString text = QString::fromUtf8("Müller, naïve Ærø\n").repeated(1000);
    const QString folder = test::makeTempDir(QStringLiteral("unencodable"));
    const QString path = folder + QStringLiteral("/input.txt");
    const QString output = folder + QStringLiteral("/output.txt");
    const QStringList upper { QStringLiteral("upper"), QStringLiteral("--encoding"), QStringLiteral("ISO-8859-1") };

    test::writeFile(path, latin1.encode(text).value());
    const test::CliResult converted = test::runKalmoText(upper + QStringList { path });
    EXPECT_EQ(converted.status, 0) << converted.err.toStdString();
    EXPECT_TRUE(converted.out == latin1.encode(text.toUpper()).value());

    test::writeFile(path, latin1.encode(text + QString::fromUtf8("ÿ\n") + text).value());
    const test::CliResult failed = test::runKalmoText(upper + QStringList { path });
    EXPECT_NE(failed.status, 0);
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_TRUE(failed.err.contains(QStringLiteral("ISO-8859-1"))) << failed.err.toStdString();
    EXPECT_NE(test::runKalmoText(upper + QStringList { QStringLiteral("-o"), output, path }).status, 0);
    EXPECT_FALSE(QFile::exists(output));
}

// Each streamed operation on a file in another code page gives what the whole text gives (a short
// standard input is read whole).
TEST(KalmoTextStreaming, CodePageFilesGiveTheWholeTextsResults)
{
    const QString polish = QString::fromUtf8("Zażółć gęślą jaźń,\tŁÓDŹ\n\nźdźbło 1,5 a\\b\r\n").repeated(300);
    const struct {
        ByteCodecId id;
        const char* name;
        QString text;
    } pages[] = {
        { ByteCodecId::Iso8859_2, "ISO-8859-2", polish },
        { ByteCodecId::Cp852, "CP852", polish },
        { ByteCodecId::Cp1252, "WINDOWS-1252",
            QString::fromUtf8("Ça va,\tseñor Müller?\n\nÆrø å 1,5\r\n").repeated(300) },
    };
    const QStringList commands[] = {
        { "lower" },
        { "stats" },
        { "remove-empty-lines" },
        { "number-lines" },
        { "capitalize-words" },
        { "sort-lines" },
        { "tabs-to-spaces", "--tab-width", "4" },
        { "prefix-lines", "--text", "» " },
        { "replace", "--find", "A", "--with", "ą" },
    };
    const QString path = test::makeTempDir(QStringLiteral("pages")) + QStringLiteral("/input.txt");
    for (const auto& page : pages) {
        const QByteArray bytes = byteCodec(page.id).encode(page.text).value();
        test::writeFile(path, bytes);
        for (const QStringList& command : commands) {
            SCOPED_TRACE(std::string(page.name) + " " + command.join(' ').toStdString());
            const QStringList args
                = command + QStringList { QStringLiteral("--encoding"), QString::fromLatin1(page.name) };
            const test::CliResult fromFile = test::runKalmoText(args + QStringList { path });
            const test::CliResult whole = test::runKalmoText(args, bytes);
            ASSERT_EQ(fromFile.status, whole.status) << fromFile.err.toStdString();
            // Only the first line of the figures differs: standard input has no file name.
            const auto body = [&](const QByteArray& out) {
                return command.first() == QLatin1String("stats") ? out.mid(out.indexOf('\n')) : out;
            };
            EXPECT_TRUE(body(fromFile.out) == body(whole.out)) << fromFile.out.left(200).toStdString();
        }
    }
}

// Standard input that is a regular file is read as the file: no temporary copy (none could be
// made here), the same bytes out, and memory that stays a few blocks. A file read part of the way
// before is read from there on, through the copy.
TEST(KalmoTextStreaming, RegularFileOnStandardInputIsReadAsTheFile)
{
    const QString folder = test::makeTempDir(QStringLiteral("stdin-file"));
    const QString path = folder + QStringLiteral("/input.txt");
    const QString viaPath = folder + QStringLiteral("/via-path.txt");
    const QString viaInput = folder + QStringLiteral("/via-input.txt");
    const QString nowhere = folder + QStringLiteral("/no-such-folder");
    const QByteArray text = repeatedTo(QByteArray("Zażółć gęślą jaźń\n\nŁÓDŹ\r\n"), 40 << 20);
    test::writeFile(path, text);
    for (const char* op : { "upper", "remove-empty-lines", "capitalize-words", "stats" }) {
        SCOPED_TRACE(op);
        const QString name = QString::fromLatin1(op);
        ASSERT_EQ(runMeasured({ name, path }, QStringLiteral("/dev/null"), viaPath).status, 0);
        const RunResult run = runMeasured({ name }, path, viaInput, 0, nowhere);
        EXPECT_EQ(run.status, 0);
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizer's quarantine keeps freed blocks.
        EXPECT_LT(run.peakKiB, 64 * 1024);
#endif
        const QByteArray expected = test::readFile(viaPath);
        const QByteArray got = test::readFile(viaInput);
        // Only the first line of the figures differs: standard input has no file name.
        if (name == QLatin1String("stats"))
            EXPECT_EQ(got.mid(got.indexOf('\n')), expected.mid(expected.indexOf('\n')));
        else
            EXPECT_TRUE(got == expected);
    }
    const QString tail = folder + QStringLiteral("/tail.txt");
    test::writeFile(tail, text.mid(7));
    ASSERT_EQ(runMeasured({ QStringLiteral("upper"), tail }, QStringLiteral("/dev/null"), viaPath).status, 0);
    ASSERT_EQ(runMeasured({ QStringLiteral("upper") }, path, viaInput, 7).status, 0);
    EXPECT_TRUE(test::readFile(viaInput) == test::readFile(viaPath));
}
