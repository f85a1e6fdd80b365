/*
 * Holds the single table of main-key values and the typed accessors over it. catalogue() builds
 * the table once, and catalogueEntry() indexes it by folded name. Every Settings function first
 * checks the name through requireEntry(), then reads or writes SettingsStore under kMainKey,
 * passing the catalogue default as the fallback for reads. text() accepts only Text and Scrambled
 * entries, and integer() and colour() accept only the other kinds. boolean() and the setters check
 * only that the name is known.
 */
#include "settings/Catalogue.h"

#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"

#include <QHash>
#include <stdexcept>

namespace kalmo {

namespace {
using K = SettingKind;

// Entries with a fourth field take their default from the machine at read time, and their fixed
// value is an empty string that defaultValue() passes over. A repeated name would leave only the
// later entry reachable, since the index's insert replaces.
std::vector<CatalogueEntry> buildCatalogue()
{
    // One string shared by the gutter font and the first editor font.
    const QString courier = QStringLiteral("Courier New");
    return {
        // registration
        {"Path", K::Text, QString()},
        {"Version", K::Text, QString()},
        {"Name", K::Text, QString()},
        // window
        {"Editor.SavePositionAndSize", K::Boolean, 1},
        {"Editor.X", K::Integer, 10},
        {"Editor.Y", K::Integer, 10},
        {"Editor.DX", K::Integer, 740},
        {"Editor.DY", K::Integer, 590},
        {"Editor.Maximized", K::Boolean, 0},
        // editor appearance and behaviour
        {"Editor.Color", K::Colour, kSysWindow},
        {"Editor.Font.Color", K::Colour, kSysWindowText},
        {"Editor.SelectedColor.Background", K::Colour, kSysHighlight},
        {"Editor.SelectedColor.Foreground", K::Colour, kSysHighlightText},
        {"Editor.EnabledActiveLineColor", K::Boolean, 0},
        {"Editor.ActiveLineColor", K::Colour, kColourNone},
        {"Editor.MaxUndo", K::Integer, 1024},
        {"Editor.MaxScrollWidth", K::Integer, 200},
        {"Editor.RightEdge", K::Integer, 80},
        {"Editor.RightEdgeColor", K::Colour, 12632256},
        {"Editor.ExtraLineSpacing", K::Integer, 0},
        {"Editor.WordWrap", K::Boolean, 0},
        {"Editor.InsertMode", K::Boolean, 0},
        {"Editor.InsertCaret", K::Integer, 1},
        {"Editor.OverwriteCaret", K::Integer, 3},
        {"Editor.SelectionMode", K::Boolean, 0},
        {"Editor.ShowSpecialChars", K::Boolean, 0},
        {"Editor.ScrollBars.Visible", K::Boolean, 1},
        {"Editor.DropFiles", K::Boolean, 1},
        {"Editor.TabLength", K::Integer, 3},
        {"Editor.LineLength", K::Integer, 100},
        {"Editor.HelpText", K::Text, QString()},
        {"Editor.Transient.Enabled", K::Boolean, 0},
        {"Editor.Transient.Text", K::Colour, 255},
        {"Editor.Transient.Background", K::Colour, kColourNone},
        {"Editor.URL.Enabled", K::Boolean, 0},
        {"Editor.URL.CTRL", K::Boolean, 1},
        {"Editor.Highlighters.Enabled", K::Boolean, 1},
        // 0 as the desktop, 1 light, 2 dark
        {"Editor.ColourScheme", K::Integer, 0},
        // gutter
        {"Editor.Gutter.Visible", K::Boolean, 1},
        {"Editor.Gutter.Color", K::Colour, kSysButtonFace},
        {"Editor.Gutter.BorderColor", K::Colour, kSysWindow},
        {"Editor.Gutter.Width", K::Integer, 30},
        {"Editor.Gutter.ShowLineNumbers", K::Boolean, 0},
        {"Editor.Gutter.DigitCount", K::Integer, 4},
        {"Editor.Gutter.LeadingZeros", K::Boolean, 0},
        {"Editor.Gutter.ZeroStart", K::Boolean, 0},
        {"Editor.Gutter.LeftOffset", K::Integer, 16},
        {"Editor.Gutter.Font.Name", K::Text, courier},
        {"Editor.Gutter.Font.Size", K::Integer, 8},
        {"Editor.Gutter.Font.Color", K::Colour, kSysWindowText},
        {"Editor.Gutter.Font.Style", K::StyleCode, 0},
        // fold margin, indent guides, word completion
        {"Editor.FoldMargin.Visible", K::Boolean, 1},
        {"Editor.FoldMargin.Width", K::Integer, 14},
        {"Editor.FoldMargin.Color", K::Colour, kSysButtonFace},
        {"Editor.FoldMargin.MarkColor", K::Colour, 8421504},
        {"Editor.IndentGuides", K::Boolean, 0},
        {"Editor.Completion.MinLetters", K::Integer, 3},
        {"Editor.Completion.Coloured", K::Boolean, 1},
        {"Editor.Completion.PlainText", K::Boolean, 0},
        // fonts
        {"Editor.Font", K::Integer, 1},
        {"Editor.Font1.Name", K::Text, courier},
        {"Editor.Font1.Size", K::Integer, 10},
        {"Editor.Font1.Color", K::Colour, kSysWindowText},
        {"Editor.Font1.Style", K::StyleCode, 0},
        {"Editor.Font2.Name", K::Text, QStringLiteral("Verdana")},
        {"Editor.Font2.Size", K::Integer, 10},
        {"Editor.Font2.Color", K::Colour, kSysWindowText},
        {"Editor.Font2.Style", K::StyleCode, 0},
        {"Editor.Font3.Name", K::Text, QStringLiteral("Times New Roman")},
        {"Editor.Font3.Size", K::Integer, 10},
        {"Editor.Font3.Color", K::Colour, kSysWindowText},
        {"Editor.Font3.Style", K::StyleCode, 0},
        // panels
        {"Editor.StatusBar", K::Boolean, 1},
        {"Editor.HelpBar", K::Boolean, 0},
        {"Editor.HelpBar.Width", K::Integer, 1},
        {"Editor.HelpBar.Width.Pix", K::Integer, 210},
        {"Editor.HelpBar.Width.Proc", K::Integer, 30},
        // file manager tab
        {"Editor.RimDirectory", K::Boolean, 1},
        {"Editor.Directory", K::Text, QString(), DefaultRole::DesktopFolder},
        {"Editor.RimMask", K::Boolean, 0},
        {"Editor.Mask", K::Integer, 1},
        {"Options.ShowFileExt", K::Integer, 1},
        {"Editor.ShowFileTyp", K::Integer, 1},
        {"Editor.FolderFullPath", K::Boolean, 0},
        // saving
        {"Options.AutoSave", K::Boolean, 1},
        {"Options.AutoSaveTime", K::Integer, 2},
        {"Options.AutoSaveKind", K::Integer, 1},
        {"Options.AutoSaveFolderType", K::Integer, 1},
        {"Options.AutoSavePath", K::Text, QString(), DefaultRole::TempFolder},
        {"Options.Recovery", K::Boolean, 1},
        {"Options.Stopka", K::Integer, 0},
        {"Options.StopkaText", K::Text, QString()},
        // mail, FTP and web
        {"Options.Email", K::Text, QString()},
        {"Options.UserName", K::Text, QString()},
        {"Options.UserLogin", K::Text, QString()},
        {"Options.UserPasword", K::Scrambled, QString()},
        {"Options.SMTP", K::Text, QString()},
        // 0: the standard port of the security; security 0 STARTTLS, 1 TLS from the start, 2 none
        {"Options.SMTPPort", K::Integer, 0},
        {"Options.SMTPSecurity", K::Integer, 0},
        {"Options.FTPHostName", K::Text, QString()},
        {"Options.FTPLogin", K::Text, QString()},
        {"Options.FTPPasword", K::Scrambled, QString()},
        {"Options.FTPLowerCase", K::Boolean, 1},
        {"Options.FTPAutoSend", K::Boolean, 0},
        {"Options.FTPCloseWindow", K::Boolean, 0},
        {"Options.FTPPort", K::Integer, 21},
        {"Options.FTPRequireTLS", K::Boolean, 1},
        {"Options.SerchInWeb", K::Integer, 1},
        {"Options.ConvertToPlus", K::Boolean, 1},
        // the update server's base address; version.ini is read from under it
        {"Options.UpdateURL", K::Text, QStringLiteral("https://www.brendwick.pl/kalmo/update")},
        // interface
        {"Options.Menu", K::Integer, 1},
        {"Options.PageIndex", K::Integer, 1},
        {"Options.SaveProgList", K::Boolean, 0},
        // spell checking: on/off, the language ("auto" guesses per sentence), the underline
        {"Spelling.Enabled", K::Boolean, 1},
        {"Spelling.Language", K::Text, QStringLiteral("pl_PL")},
        {"Spelling.UnderlineColour", K::Colour, 255},
    };
}

// Shared gate of every Settings function; the message carries the name as given, converted to a
// std::string.
const CatalogueEntry& requireEntry(const QString& name)
{
    const CatalogueEntry* e = catalogueEntry(name);
    if (!e)
        throw std::logic_error("setting not in the catalogue: " + name.toStdString());
    return *e;
}

// Groups the kinds read as strings: Scrambled entries pass the check in text() and fail the one in
// integer(), just like Text.
bool isTextKind(SettingKind k)
{
    return k == SettingKind::Text || k == SettingKind::Scrambled;
}
}  // namespace

const std::vector<CatalogueEntry>& catalogue()
{
    // Built on first use and never changed afterwards, so the entry addresses the index keeps stay
    // valid.
    static const std::vector<CatalogueEntry> table = buildCatalogue();
    return table;
}

const CatalogueEntry* catalogueEntry(const QString& name)
{
    // Built once on the first lookup, after catalogue() itself. Keys are folded with the same
    // foldName() used on the query, so "editor.tablength" finds the "Editor.TabLength" entry.
    static const QHash<QString, const CatalogueEntry*> index = [] {
        QHash<QString, const CatalogueEntry*> h;
        for (const auto& e : catalogue())
            h.insert(foldName(QString::fromLatin1(e.name)), &e);
        return h;
    }();
    // An unknown name yields nullptr and adds nothing to the index.
    return index.value(foldName(name), nullptr);
}

namespace Settings {

QVariant defaultValue(const QString& name)
{
    const CatalogueEntry& e = requireEntry(name);
    // Folder roles are resolved on every call, not stored, so a changed desktop or temporary
    // folder is picked up; Fixed entries fall through to the table value.
    switch (e.role) {
    case DefaultRole::DesktopFolder:
        return specialFolder(SpecialFolder::Desktop);
    case DefaultRole::TempFolder:
        return temporaryFolder();
    case DefaultRole::Fixed:
        break;
    }
    return e.fixed;
}

QString text(const QString& name)
{
    const CatalogueEntry& e = requireEntry(name);
    if (!isTextKind(e.kind))
        throw std::logic_error("setting is not text: " + name.toStdString());
    // Unlike the other readers, this one falls back to defaultValue(), so "Editor.Directory" with
    // nothing stored returns the user's desktop folder rather than the empty fixed string.
    return SettingsStore::instance().readText(kMainKey, name, defaultValue(name).toString());
}

qint32 integer(const QString& name)
{
    const CatalogueEntry& e = requireEntry(name);
    if (isTextKind(e.kind))
        throw std::logic_error("setting is text: " + name.toStdString());
    // Uses the fixed default directly: with nothing stored, integer("Editor.TabLength") gives 3.
    // Boolean, Colour and StyleCode entries also pass the kind check.
    return SettingsStore::instance().readInteger(kMainKey, name, e.fixed.toInt());
}

bool boolean(const QString& name)
{
    const CatalogueEntry& e = requireEntry(name);
    // No kind check here. The fixed default counts as true when non-zero, so "Editor.WordWrap"
    // with nothing stored gives false.
    return SettingsStore::instance().readBool(kMainKey, name, e.fixed.toInt() != 0);
}

qint32 colour(const QString& name)
{
    // Colours are plain integers in the stored encoding, so the kind check and fallback of
    // integer() apply; "Editor.Color" unset yields kSysWindow.
    return integer(name);
}

void setText(const QString& name, const QString& value)
{
    // Only the name's presence is checked, not its kind; the value is written under the name as
    // the caller spelt it.
    requireEntry(name);
    SettingsStore::instance().writeText(kMainKey, name, value);
}

void setInteger(const QString& name, qint32 value)
{
    // As with setText(), any known name is accepted, whatever its kind.
    requireEntry(name);
    SettingsStore::instance().writeInteger(kMainKey, name, value);
}

void setBoolean(const QString& name, bool value)
{
    // Stores a flag that boolean() reads back; the kind is again not checked.
    requireEntry(name);
    SettingsStore::instance().writeBool(kMainKey, name, value);
}

}  // namespace Settings
}  // namespace kalmo
