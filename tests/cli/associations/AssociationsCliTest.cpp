/*
 * Runs the command line's associations verb as a child process against a user mimeapps file, and
 * stops before any write when that file does not lie under the test world root. The helpers read
 * and write raw bytes, so each check compares the exact file text. listedLine picks one
 * tab-separated row out of the list output. The first test runs its steps in a fixed order,
 * register, list and then unregister, because each step checks what the one before it left. The
 * second test checks the exit status and the message on standard error for each misuse.
 */
#include "support/KalmoText.h"

#include "platform/Associations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

using kalmo::test::runKalmoText;

namespace
{

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// instead of failing here.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& text)
{
    // Parent directories are created first, so a path under a fresh test world can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QString listedLine(const QString& listing, const QString& extension)
{
    // The match is on the extension followed by a tab, so "c" never picks up a row for "cpp". An
    // empty string is returned when no row matches.
    for (const QString& line : listing.split(QLatin1Char('\n')))
        if (line.startsWith(extension + QLatin1Char('\t')))
            return line;
    return {};
}

} // namespace

TEST(AssociationsCli, RegisterListAndUnregisterLikeTheOptionsPage)
{
    const QString mimeapps = kalmo::userMimeAppsPath();
    ASSERT_TRUE(mimeapps.startsWith(kalmo::test::worldRoot()));
    // A competing handler is made the default for text/plain first, so the test can see that
    // registering puts kalmo.desktop ahead of it instead of replacing it.
    write(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QStringLiteral("/gedit.desktop"),
        "[Desktop Entry]\nType=Application\nName=G\nExec=/bin/true %f\n");
    write(mimeapps, "[Default Applications]\ntext/plain=gedit.desktop;\n");

    auto r = runKalmoText({ "associations", "register", "txt", "--open" });
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    r = runKalmoText({ "associations", "register", "c", "--edit" });
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    // --open on txt prepends kalmo.desktop to the existing Default Applications entry, while
    // --edit on c only adds to Added Associations.
    EXPECT_TRUE(read(mimeapps).contains("text/plain=kalmo.desktop;gedit.desktop;"));
    EXPECT_TRUE(read(mimeapps).contains("[Added Associations]\ntext/x-csrc=kalmo.desktop;"));

    r = runKalmoText({ "associations", "list" });
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    // A row holds extension, MIME type, handler and mode, separated by tabs. Section 3 is the
    // mode, and "-" marks an extension that was never registered, as pas is here.
    EXPECT_EQ(listedLine(r.text(), "txt"), QStringLiteral("txt\ttext/plain\tkalmo.desktop\topen"));
    EXPECT_EQ(listedLine(r.text(), "c").section(QLatin1Char('\t'), 3), QStringLiteral("edit"));
    EXPECT_EQ(listedLine(r.text(), "pas").section(QLatin1Char('\t'), 3), QStringLiteral("-"));

    r = runKalmoText({ "associations", "unregister", "txt" });
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    r = runKalmoText({ "associations", "unregister", "c" });
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    // Unregistering leaves gedit.desktop as the default and keeps the emptied Added Associations
    // header.
    EXPECT_EQ(
        read(mimeapps), QByteArray("[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added Associations]\n"));
}

TEST(AssociationsCli, WrongUseIsAUsageErrorAndAnUnknownTypeAnError)
{
    const struct {
        QStringList args;
        int status;
    } cases[] = {
        { { "associations" }, 2 },
        { { "associations", "register", "txt" }, 2 },
        { { "associations", "register", ".txt", "--open" }, 2 },
        { { "associations", "frobnicate", "txt" }, 2 },
        { { "associations", "register", "zzqqxx", "--open" }, 1 },
    };
    for (const auto& c : cases) {
        const auto r = runKalmoText(c.args);
        EXPECT_EQ(r.status, c.status) << qPrintable(c.args.join(' '));
        EXPECT_FALSE(r.err.isEmpty()) << qPrintable(c.args.join(' '));
    }
}
