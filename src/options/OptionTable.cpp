/*
 * Holds one table that ties each setting name to its options-dialog control, its control kind and,
 * for numbers, its allowed range and text rule, and builds checks on it. optionTable builds the
 * table once; optionRow indexes it by folded name; integerLimits and checkText read a row through
 * that index to validate a value before it is stored, with integerLimits falling back to the
 * settings catalogue for settings whose row gives no range. The returned row pointers point into
 * the single static table, which is never changed after it is built.
 */
#include "options/OptionTable.h"

#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"

#include <QHash>
#include <limits>

namespace kalmo::options
{

namespace
{

// The upper end for fields with no smaller bound: the largest 32-bit signed value, kept as qint64
// like the other limits.
constexpr qint64 kIntMax = std::numeric_limits<qint32>::max();
using C = ControlKind;

// Each row gives the setting name, the dialog control name (empty for settings the dialog holds
// without a control of their own) and the control kind, then optionally the low and high limits
// and the text rule; the comments name the dialog page the rows belong to.
std::vector<OptionRow> buildTable()
{
    return {
        // "&Edytor"
        { "Editor.Font.Color", "KolorTekstu", C::Colour },
        { "Editor.Color", "KolorTla", C::Colour },
        { "Editor.SelectedColor.Foreground", "KolorZaznaczonejCzconki", C::Colour },
        { "Editor.SelectedColor.Background", "KolorZaznaczenia", C::Colour },
        { "Editor.Gutter.Visible", "cb_PokazMargines", C::Check },
        { "Editor.Gutter.Color", "cb_KolorMarginesu", C::Colour },
        { "Editor.Gutter.BorderColor", "cb_KolorObramowania", C::Colour },
        { "Editor.Gutter.Width", "se_SzerMarg", C::Spin, 1, 100 },
        { "Editor.Gutter.ShowLineNumbers", "cb_NrLini", C::Check },
        { "Editor.Gutter.DigitCount", "se_IleCyfr", C::Spin, 2, 20 },
        { "Editor.Gutter.LeadingZeros", "cb_PokazZera", C::Check },
        { "Editor.Gutter.ZeroStart", "cb_ZeroStart", C::Check },
        { "Editor.Gutter.LeftOffset", "sp_LeftOffset", C::Spin, 0, 100, TextRule::Any, true },
        { "Editor.Gutter.Font.Name", "", C::Fixed },
        { "Editor.Gutter.Font.Size", "", C::Fixed },
        { "Editor.Gutter.Font.Color", "", C::Fixed },
        { "Editor.Gutter.Font.Style", "", C::Fixed },
        { "Editor.EnabledActiveLineColor", "cb_KolorujAktywnaLinie", C::Check },
        { "Editor.ActiveLineColor", "", C::Fixed },
        { "Editor.ColourScheme", "cb_SchematKolorow", C::Choice, 0, 2 },
        // "Edytor &2"
        { "Editor.MaxUndo", "se_LiczbaCofniec", C::Spin, 1, 1024 },
        { "Editor.MaxScrollWidth", "se_DlugoscLinii", C::Spin, 1, kIntMax },
        { "Editor.RightEdge", "se_PrawaKrawedz", C::Spin, 0, kIntMax },
        { "Editor.RightEdgeColor", "cb_KolorPrawejKrawedzi", C::Colour },
        { "Editor.ExtraLineSpacing", "se_WysokoscWierszy", C::Spin, 0, kIntMax },
        // "Edytor &3"
        { "Editor.DropFiles", "cbDragDropFiles", C::Check },
        { "Editor.InsertCaret", "bg_CurWst", C::Radio, 1, 4 },
        { "Editor.OverwriteCaret", "bg_CurZast", C::Radio, 1, 4 },
        { "Editor.InsertMode", "", C::Fixed },
        { "Editor.FoldMargin.Visible", "cb_MarginesZwijania", C::Check },
        { "Editor.FoldMargin.Width", "se_SzerZwijania", C::Spin, 1, 100 },
        { "Editor.FoldMargin.Color", "cb_KolorZwijania", C::Colour },
        { "Editor.FoldMargin.MarkColor", "cb_KolorZnacznikowZwijania", C::Colour },
        { "Editor.IndentGuides", "", C::Fixed },
        { "Editor.Completion.MinLetters", "se_UzupLiter", C::Spin, 1, 20 },
        { "Editor.Completion.Coloured", "cb_UzupKolorowane", C::Check },
        { "Editor.Completion.PlainText", "cb_UzupZwykly", C::Check },
        // "Edytor &4"
        { "Editor.Transient.Enabled", "cb_KolorowanieNawiasow", C::Check },
        { "Editor.Transient.Text", "", C::Fixed },
        { "Editor.Transient.Background", "", C::Fixed },
        { "Editor.SavePositionAndSize", "cb_SavePositionAndSize", C::Check },
        { "Editor.URL.Enabled", "cb_KolorujLacza", C::Check },
        { "Editor.URL.CTRL", "bg_UruchomLacze", C::Radio, 0, 1 },
        { "Editor.HelpBar.Width", "", C::Fixed, 0, 1 },
        { "Editor.HelpBar.Width.Proc", "", C::Fixed, 10, 90 },
        // The upper end follows the main window's width (width - 210); the dialog clamps to it.
        { "Editor.HelpBar.Width.Pix", "", C::Fixed, 100, kIntMax },
        // "&Kolorowanie składni"
        { "Editor.Highlighters.Enabled", "cb_KolorujSkladnie", C::Check },
        // "&Czcionki"
        { "Editor.Font", "bg_Czcionka", C::Radio, 1, 3 },
        { "Editor.Font1.Name", "", C::Fixed },
        { "Editor.Font1.Size", "", C::Fixed },
        { "Editor.Font1.Color", "", C::Fixed },
        { "Editor.Font1.Style", "", C::Fixed },
        { "Editor.Font2.Name", "", C::Fixed },
        { "Editor.Font2.Size", "", C::Fixed },
        { "Editor.Font2.Color", "", C::Fixed },
        { "Editor.Font2.Style", "", C::Fixed },
        { "Editor.Font3.Name", "", C::Fixed },
        { "Editor.Font3.Size", "", C::Fixed },
        { "Editor.Font3.Color", "", C::Fixed },
        { "Editor.Font3.Style", "", C::Fixed },
        // "&Wstaw/Fragment kodu"
        { "Editor.TabLength", "inpTabWidth", C::Spin, 3, 100 },
        { "Editor.HelpText", "e_TekstPomocniczy", C::Line },
        { "Editor.LineLength", "tb_IleZnakowWeWstawianejLinii", C::Slider, 3, 300 },
        // "S&topka"
        { "Options.Stopka", "StopkaGroup", C::Radio, 0, 5 },
        { "Options.StopkaText", "e_InnyTekst", C::Line },
        // "&Inne ..."
        { "Options.ShowFileExt", "bg_MenadzerPlikow", C::Radio, 0, 1 },
        { "Editor.RimMask", "cb_PamietajMaske", C::Check },
        { "Editor.RimDirectory", "cb_PamietajSciezke", C::Check },
        { "Editor.FolderFullPath", "cb_PelneFoldery", C::Check },
        { "Options.SerchInWeb", "bg_Wyszukujac", C::Radio, 1, 3 },
        { "Options.ConvertToPlus", "cb_SpacjaNaPlus", C::Check },
        { "Options.AutoSave", "cb_AutoSaveFunction", C::Check },
        { "Options.AutoSaveTime", "se_AutoSaveTime", C::Spin, 1, 1000 },
        { "Options.AutoSaveKind", "bg_AutoSaveKind", C::Radio, 0, 1 },
        { "Options.AutoSaveFolderType", "bg_AutoSaveFolderType", C::Radio, 1, 2 },
        { "Options.AutoSavePath", "e_AutoSaveDirectory", C::Line },
        { "Options.Recovery", "cb_Odzyskiwanie", C::Check },
        { "Options.Menu", "bg_Menu", C::Radio, 0, 1, TextRule::Any, false, 0 },
        // "W&yślij/Foldery"
        { "Options.Email", "e_e_Email", C::Line, 0, 0, TextRule::Email },
        { "Options.UserName", "e_e_NazwaAdresata", C::Line },
        { "Options.SMTP", "e_cb_SMTP", C::Combo },
        { "Options.SMTPPort", "se_SMTPPort", C::Spin, 0, 65535 },
        { "Options.SMTPSecurity", "bg_SMTPSecurity", C::Radio, 0, 2 },
        { "Options.UserLogin", "e_e_Login", C::Line, 0, 0, TextRule::Login },
        { "Options.FTPHostName", "e_FTP_NazwaHosta", C::Line },
        { "Options.FTPLogin", "e_FTP_Login", C::Line },
        { "Options.FTPLowerCase", "cb_FTP_LowerCase", C::Check },
        { "Options.FTPPort", "se_FTPPort", C::Spin, 1, 65535 },
        { "Options.FTPRequireTLS", "cb_FTP_RequireTLS", C::Check },
        // Written when the dialog closes.
        { "Options.PageIndex", "", C::Fixed, 1, 13 },
        // "&Pisownia" (the language list is the page's own)
        { "Spelling.Enabled", "cb_SprawdzajPisownie", C::Check },
        { "Spelling.Language", "", C::Fixed },
        { "Spelling.UnderlineColour", "bt_KolorPodkreslenia", C::Colour },
    };
}

} // namespace

const std::vector<OptionRow>& optionTable()
{
    // Built on first call and kept for the life of the program, so pointers to its rows stay
    // valid.
    static const std::vector<OptionRow> table = buildTable();
    return table;
}

const OptionRow* optionRow(const QString& setting)
{
    // The index is built once from the table; should two setting names fold to the same key,
    // QHash::insert keeps the later row.
    static const QHash<QString, const OptionRow*> index = [] {
        QHash<QString, const OptionRow*> h;
        for (const OptionRow& row : optionTable())
            h.insert(foldName(QString::fromLatin1(row.setting)), &row);
        return h;
    }();
    // The lookup folds the asked name the same way as the keys, so any spelling that folds alike
    // finds the row; an unknown name gives nullptr.
    return index.value(foldName(setting), nullptr);
}

std::optional<IntLimits> integerLimits(const QString& setting)
{
    // A row counts as giving a range only when its limits differ: "Options.SMTPPort" gives 0 to
    // 65535, while a row with both limits 0, such as "Options.Email", falls through to the
    // catalogue.
    if (const OptionRow* row = optionRow(setting); row && row->low != row->high)
        return IntLimits { row->low, row->high };
    // A setting in neither the table's ranges nor the catalogue has no limits, and checkInteger
    // then accepts any value.
    const CatalogueEntry* entry = catalogueEntry(setting);
    if (!entry)
        return std::nullopt;
    switch (entry->kind) {
    case SettingKind::Boolean:
        return IntLimits { 0, 1 };
    // Boolean settings take 0 or 1 and style codes 0 to 15; every other catalogue kind has no
    // integer range here.
    case SettingKind::StyleCode:
        return IntLimits { 0, 15 };
    default:
        return std::nullopt;
    }
}

std::optional<QString> checkInteger(const QString& setting, qint64 value)
{
    const auto limits = integerLimits(setting);
    // Both limits are inclusive: for "Options.FTPPort" 1 and 65535 pass, 0 and 65536 get the
    // message with "1" and "65535" filled in.
    if (!limits || (value >= limits->low && value <= limits->high))
        return std::nullopt;
    return QStringLiteral("Wartość ustawienia \"%1\" musi być liczbą od %2 do %3 !!!")
        .arg(setting)
        .arg(limits->low)
        .arg(limits->high);
}

bool acceptedCharacter(TextRule rule, QChar c)
{
    const ushort u = c.unicode();
    // Only the ASCII lower-case letters, digits, '-', '.' and '_' are common to both rules;
    // capitals and letters outside ASCII, such as 'ą', fall outside the 'a' to 'z' range and are
    // refused.
    const bool common = (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_';
    switch (rule) {
    case TextRule::Email:
        return common || u == '@';
    case TextRule::Login:
        return common;
    case TextRule::Any:
        break;
    }
    // TextRule::Any reaches here and accepts every character.
    return true;
}

QString emailCharacterMessage()
{
    // Shown for the first refused character of an e-mail value; "\r" splits the message into two
    // lines.
    return QStringLiteral("Podany adres e-mail zawiera nieprawidłowy znak(i).\rPoprawny adres zawiera litery od 'a' do "
                          "'z' (bez polskich znaków) oraz cyfry od '0' do '9' a także znaki '-', '_' i '@'.");
}

// Shown for the first refused character of a login value, also split by "\r".
QString loginCharacterMessage()
{
    return QStringLiteral("Podany login zawiera nieprawidłowy znak(i).\rPoprawny login zawiera litery od 'a' do 'z' "
                          "(bez polskich znaków) oraz cyfry od '0' do '9' a także znaki '-' i '_'");
}

// Settings without a row or with TextRule::Any are not checked; an empty value has no characters
// and always passes.
std::optional<QString> checkText(const QString& setting, const QString& value)
{
    const OptionRow* row = optionRow(setting);
    if (!row || row->text == TextRule::Any)
        return std::nullopt;
    // The e-mail field turns what is typed into lower case, so capitals are not refused there.
    const QString checked = row->text == TextRule::Email ? value.toLower() : value;
    // Stops at the first refused character: "jan.Kowal@x" passes as e-mail once lowered, but as a
    // login "Kowal" fails on 'K' and '@' fails too.
    for (const QChar c : checked)
        if (!acceptedCharacter(row->text, c))
            return row->text == TextRule::Email ? emailCharacterMessage() : loginCharacterMessage();
    return std::nullopt;
}

// Maps a page code to the dialog tab that holds it by searching the 13 entries of kPageCodes in
// order.
std::optional<int> tabOfPageCode(int code)
{
    // The first tab with the code wins, so a code listed twice gives the lower tab; a code not
    // listed gives nullopt.
    for (int tab = 0; tab < 13; ++tab)
        if (kPageCodes[tab] == code)
            return tab;
    return std::nullopt;
}

} // namespace kalmo::options
