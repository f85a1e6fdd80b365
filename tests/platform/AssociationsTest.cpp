/*
 * Tests file-type associations on the desktop set up by the DesktopWorld fixture. Registering an
 * extension for Open rewrites the user's mimeapps.list and keeps a DesktopRecord of the default it
 * replaced, and unregistering uses that record to put the earlier default back. Registering for
 * Edit only adds the program to the offered applications. The checks compare the file's bytes, the
 * desktop's own answer through xdgMimeDefault, and the program's queries. The last tests cover
 * quoting in the Exec line, reading extensions out of a filter entry, and the MimeAppsList editor
 * on its own.
 */
#include "DesktopWorld.h"

#include "platform/Applications.h"
#include "platform/Associations.h"
#include "platform/DesktopRecord.h"

namespace kalmo
{
namespace
{

using test::DesktopWorld;
using test::installForeignApplication;
using test::writeText;
using test::xdgMimeDefault;

const QString kTxt = QStringLiteral("txt");
const QString kPlain = QStringLiteral("text/plain");

TEST_F(DesktopWorld, OpenRegistrationMakesKalmoTheDefaultAndUnregisterRestoresThePreviousOne)
{
    installForeignApplication(QStringLiteral("gedit.desktop"));
    // A comment line and an unrelated type sit beside the text/plain default, to show that lines
    // the program does not own survive.
    writeText(
        userMimeAppsPath(), "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\nimage/png=eog.desktop;\n");
    ASSERT_EQ(xdgMimeDefault(kPlain), QStringLiteral("gedit.desktop"));

    ASSERT_TRUE(registerAssociation(kTxt, AssociationAction::Open, executable).ok);
    EXPECT_EQ(xdgMimeDefault(kPlain), QStringLiteral("kalmo.desktop"));
    EXPECT_EQ(defaultApplication(kPlain), QStringLiteral("kalmo.desktop"));
    EXPECT_TRUE(isRegistered(kTxt, AssociationAction::Open));
    const QByteArray written = mimeApps();
    // The program goes first, and the previous default is kept after it in the same entry.
    EXPECT_TRUE(written.contains("text/plain=kalmo.desktop;gedit.desktop;\n"));
    EXPECT_TRUE(written.startsWith("# mine\n")) << "lines the program does not change stay as they were";
    EXPECT_TRUE(written.contains("image/png=eog.desktop;"));
    // The entry the desktop finds names the program, quoted.
    ApplicationEntry entry;
    // Reads back the installed desktop entry; its Exec must give the fixture's executable path.
    ASSERT_TRUE(readApplicationEntry(desktopEntryPath(kProgramDesktopId), entry));
    EXPECT_EQ(entry.executable, executable);

    ASSERT_TRUE(unregisterAssociation(kTxt, AssociationAction::Open).ok);
    EXPECT_EQ(xdgMimeDefault(kPlain), QStringLiteral("gedit.desktop"));
    EXPECT_TRUE(mimeApps().contains("text/plain=gedit.desktop;\n"));
    EXPECT_FALSE(isRegistered(kTxt, AssociationAction::Open));
    // After unregistering, the record no longer holds a replaced default for the type.
    EXPECT_FALSE(DesktopRecord::load().replacedDefault(kPlain));
}

TEST_F(DesktopWorld, WithoutAnEarlierDefaultUnregisterRemovesOnlyTheProgramsLine)
{
    ASSERT_TRUE(registerAssociation(kTxt, AssociationAction::Open, executable).ok);
    EXPECT_EQ(xdgMimeDefault(kPlain), QStringLiteral("kalmo.desktop"));
    ASSERT_TRUE(unregisterAssociation(kTxt, AssociationAction::Open).ok);
    // With no earlier default to restore, the whole text/plain line goes, and the desktop then
    // names some other handler.
    EXPECT_FALSE(mimeApps().contains("text/plain"));
    EXPECT_NE(xdgMimeDefault(kPlain), QStringLiteral("kalmo.desktop"));
}

TEST_F(DesktopWorld, AssociationsTheProgramDidNotWriteAreNeverRemoved)
{
    installForeignApplication(QStringLiteral("other.desktop"));
    // The user made Kalmo the default by hand: not ours to undo.
    writeText(userMimeAppsPath(),
        "[Default Applications]\ntext/plain=kalmo.desktop;\n"
        "[Added Associations]\ntext/plain=kalmo.desktop;other.desktop;\n");
    ASSERT_TRUE(registerAssociation(kTxt, AssociationAction::Open, executable).ok);
    ASSERT_TRUE(registerAssociation(kTxt, AssociationAction::Edit, executable).ok);
    ASSERT_TRUE(unregisterAssociation(kTxt, AssociationAction::Open).ok);
    ASSERT_TRUE(unregisterAssociation(kTxt, AssociationAction::Edit).ok);
    // Both actions registered and removed again must leave the user's own lines byte for byte as
    // they were.
    EXPECT_EQ(mimeApps(),
        QByteArray("[Default Applications]\ntext/plain=kalmo.desktop;\n"
                   "[Added Associations]\ntext/plain=kalmo.desktop;other.desktop;\n"));

    // Another program made default after ours keeps its place; the note is dropped all the same.
    writeText(userMimeAppsPath(), "[Default Applications]\ntext/plain=other.desktop;\n");
    ASSERT_TRUE(registerAssociation(kTxt, AssociationAction::Open, executable).ok);
    writeText(userMimeAppsPath(), "[Default Applications]\ntext/plain=gedit.desktop;\n");
    ASSERT_TRUE(unregisterAssociation(kTxt, AssociationAction::Open).ok);
    EXPECT_EQ(mimeApps(), QByteArray("[Default Applications]\ntext/plain=gedit.desktop;\n"));
    EXPECT_FALSE(DesktopRecord::load().replacedDefault(kPlain));
}

TEST_F(DesktopWorld, RegisteringTwiceKeepsTheFirstRecord)
{
    installForeignApplication(QStringLiteral("first.desktop"));
    installForeignApplication(QStringLiteral("second.desktop"));
    writeText(userMimeAppsPath(), "[Default Applications]\ntext/plain=first.desktop;\n");
    ASSERT_TRUE(registerAssociation(kTxt, AssociationAction::Open, executable).ok);
    // A second registration while the program is default must not record the program itself as the
    // replaced default.
    ASSERT_TRUE(registerAssociation(kTxt, AssociationAction::Open, executable).ok);
    // Someone else took the type meanwhile; a second registration takes it back, keeping the note.
    writeText(userMimeAppsPath(), "[Default Applications]\ntext/plain=second.desktop;\n");
    ASSERT_TRUE(registerAssociation(kTxt, AssociationAction::Open, executable).ok);
    // The third registration takes the type back from second.desktop, but the record still names
    // first.desktop, which is what unregister restores.
    EXPECT_EQ(DesktopRecord::load().replacedDefault(kPlain), QStringList { QStringLiteral("first.desktop") });
    ASSERT_TRUE(unregisterAssociation(kTxt, AssociationAction::Open).ok);
    EXPECT_EQ(xdgMimeDefault(kPlain), QStringLiteral("first.desktop"));
}

TEST_F(DesktopWorld, EditAddsTheProgramToTheOfferedOnesAndTakesOnlyItselfAway)
{
    writeText(userMimeAppsPath(), "[Added Associations]\ntext/x-csrc=vim.desktop;\n");
    ASSERT_TRUE(registerAssociation(QStringLiteral("c"), AssociationAction::Edit, executable).ok);
    // Edit puts the program first in Added Associations and writes no Default Applications group.
    EXPECT_TRUE(mimeApps().contains("text/x-csrc=kalmo.desktop;vim.desktop;\n"));
    EXPECT_FALSE(mimeApps().contains("[Default Applications]")) << "Edytuj does not take the default";
    EXPECT_TRUE(isRegistered(QStringLiteral("c"), AssociationAction::Edit));
    ASSERT_TRUE(unregisterAssociation(QStringLiteral("c"), AssociationAction::Edit).ok);
    EXPECT_EQ(mimeApps(), QByteArray("[Added Associations]\ntext/x-csrc=vim.desktop;\n"));
}

TEST_F(DesktopWorld, TheRecordSurvivesTheSettingsStoreAndAFailedWriteChangesNothing)
{
    installForeignApplication(QStringLiteral("gedit.desktop"));
    writeText(userMimeAppsPath(), "[Default Applications]\ntext/plain=gedit.desktop;\n");
    ASSERT_TRUE(registerAssociation(kTxt, AssociationAction::Open, executable).ok);
    // Settings are reset in between, and the unregister still restores the earlier default, so the
    // record does not depend on those settings.
    test::freshSettings(); // as after "Przywróć domyślne"
    ASSERT_TRUE(unregisterAssociation(kTxt, AssociationAction::Open).ok);
    EXPECT_EQ(xdgMimeDefault(kPlain), QStringLiteral("gedit.desktop"));

    // A record that cannot be written: the default is not replaced without its note.
    QFile::remove(DesktopRecord::defaultPath());
    // A directory at the record's path makes writing the record fail. Registration must then fail
    // with a message and leave mimeapps.list untouched.
    QDir().mkpath(DesktopRecord::defaultPath());
    const AssociationOutcome r = registerAssociation(kTxt, AssociationAction::Open, executable);
    QDir().rmdir(DesktopRecord::defaultPath());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(mimeApps(), QByteArray("[Default Applications]\ntext/plain=gedit.desktop;\n"));
}

TEST_F(DesktopWorld, UnknownExtensionsAreRefusedWithAMessage)
{
    // An extension with no known type must be refused with a message naming it, and no
    // mimeapps.list is created.
    const AssociationOutcome r = registerAssociation(QStringLiteral("zzqqxx"), AssociationAction::Open, executable);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("zzqqxx")));
    EXPECT_FALSE(QFileInfo::exists(userMimeAppsPath()));
}

TEST_F(DesktopWorld, TheInfoNamesTypeIconAndDefaultProgram)
{
    ASSERT_TRUE(registerAssociation(kTxt, AssociationAction::Open, executable).ok);
    const AssociationInfo info = associationInfo(kTxt);
    EXPECT_EQ(info.mimeType, kPlain);
    EXPECT_FALSE(info.typeName.isEmpty());
    EXPECT_EQ(info.iconName, QStringLiteral("text-plain"));
    EXPECT_EQ(info.defaultId, kProgramDesktopId);
    EXPECT_EQ(info.defaultProgram, executable);
}

TEST_F(DesktopWorld, TheInfoNamesTheProgramXdgMimeNamesEvenWhenOnlyACacheListsIt)
{
    // No mimeapps.list names a default: the desktop falls back to the installed entries' cache.
    installForeignApplication(QStringLiteral("foreign.desktop"));
    // Only the cache lists handlers. missing.desktop is listed but not installed, and
    // foreign.desktop is the one reported, with its Name and its Exec target.
    writeText(
        QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QStringLiteral("/mimeinfo.cache"),
        "[MIME Cache]\ntext/plain=foreign.desktop;missing.desktop;\n");
    ASSERT_EQ(xdgMimeDefault(kPlain), QStringLiteral("foreign.desktop"));
    const AssociationInfo info = associationInfo(kTxt);
    EXPECT_EQ(info.defaultId, QStringLiteral("foreign.desktop"));
    EXPECT_EQ(info.defaultName, QStringLiteral("Foreign"));
    EXPECT_EQ(info.defaultProgram, QStringLiteral("/bin/true"));
    EXPECT_EQ(defaultApplication(kPlain), QStringLiteral("foreign.desktop"));
}

TEST(ProgramExecLine, QuotesAndEscapesEveryPathSoTheDesktopGetsItBack)
{
    const QString root = test::makeTempDir(QStringLiteral("exec"));
    // The paths contain a space, a dollar sign, a backtick, a double quote, a backslash and a
    // percent sign.
    const QStringList names = { QStringLiteral("kalmo"), QStringLiteral("My Apps/kalmo"), QStringLiteral("a$b`c/k\"q"),
        QStringLiteral("back\\slash/100%/kalmo") };
    for (const QString& name : names) {
        const QString exe = root + QLatin1Char('/') + name;
        test::writeText(exe, "#!/bin/sh\n");
        QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString line = programExecLine(exe);
        // Only the plain name is left unquoted. Every other path starts with a double quote.
        EXPECT_EQ(line.startsWith(QLatin1Char('"')), name != QStringLiteral("kalmo")) << qPrintable(line);
        const QString entry = root + QStringLiteral("/e.desktop");
        // Writes an entry with the produced Exec line and reads it back. The round trip must give
        // the original path.
        test::writeText(entry, "[Desktop Entry]\nType=Application\nName=K\nExec=" + line.toUtf8() + "\n");
        ApplicationEntry read;
        ASSERT_TRUE(readApplicationEntry(entry, read)) << qPrintable(line);
        EXPECT_EQ(read.executable, exe) << qPrintable(line);
    }
}

TEST(RecognisedExtensions, TakesEachPieceFollowedByASemicolonOnce)
{
    struct Case {
        const char* entry;
        QStringList expected;
    };
    // Only pieces ended by a semicolon count, so the final "*.c)" is dropped. Case-insensitive
    // duplicates appear once, the results are lower-case and sorted, dots inside a piece are
    // removed (tar.gz gives targz), and text after the first parenthesised group is ignored. An
    // entry with no parentheses gives an empty list.
    const Case cases[] = {
        { "Otwierane pliki (*.txt;*.c;*.TXT;*.pas;)", { "c", "pas", "txt" } },
        { "Otwierane pliki (*.txt;*.c)", { "txt" } },
        { "Otwierane pliki (*.html;*.htm;*.tar.gz;)x(*.y;)", { "htm", "html", "targz" } },
        { "Otwierane pliki", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(recognisedExtensions(QString::fromLatin1(c.entry)), c.expected) << c.entry;
}

TEST(MimeAppsList, AddsGroupsAndEntriesInPlace)
{
    const QString path = test::makeTempDir() + QStringLiteral("/mimeapps.list");
    test::writeText(path, "[Added Associations]\na/b=x.desktop;\n\n[Default Applications]\nc/d=y.desktop;\n");
    MimeAppsList list = MimeAppsList::load(path);
    // A new key is added at the end of its existing group, before the blank line that follows it.
    list.setEntries(MimeAppsList::kAdded, QStringLiteral("e/f"), { QStringLiteral("k.desktop") });
    // An empty list removes the key's line but keeps its group header.
    list.setEntries(MimeAppsList::kDefaults, QStringLiteral("c/d"), {});
    // A group that does not exist is appended at the end of the file, after a blank line.
    list.setEntries(QStringLiteral("Removed Associations"), QStringLiteral("a/b"), { QStringLiteral("z.desktop") });
    ASSERT_TRUE(list.save());
    EXPECT_EQ(test::readText(path),
        QByteArray("[Added Associations]\na/b=x.desktop;\ne/f=k.desktop;\n\n"
                   "[Default Applications]\n\n[Removed Associations]\na/b=z.desktop;\n"));
}

} // namespace
} // namespace kalmo
