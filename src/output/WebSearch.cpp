#include "output/WebSearch.h"

namespace kalmo::websearch
{

namespace
{
// One Polish letter, the text that replaces it in modes 0 and 1, and the ASCII letter that
// replaces it in mode 2.
struct Letter {
    char16_t letter;
    const char* encoded;
    char plain;
};
// Searched linearly by polishLetter. A character missing from this list is never treated as a
// Polish letter, so it reaches the last branches of prepareText.
constexpr Letter kPolish[] = {
    { u'ą', "%C4%85", 'a' },
    { u'Ą', "%C4%85", 'A' },
    { u'ć', "%C4%87", 'c' },
    { u'Ć', "%C4%87", 'C' },
    { u'ę', "%C4%99", 'e' },
    { u'Ę', "%C4%99", 'E' },
    { u'ł', "%C5%82", 'l' },
    { u'Ł', "%C5%82", 'L' },
    { u'ń', "%C5%84", 'n' },
    { u'Ń', "%C5%84", 'N' },
    { u'ó', "%C3%B3", 'o' },
    { u'Ó', "%C3%B3", 'O' },
    { u'ś', "%C5%9B", 's' },
    { u'Ś', "%C5%9B", 'S' },
    { u'ź', "%C5%BA", 'z' },
    { u'Ź', "%C5%BA", 'Z' },
    { u'ż', "%C5%BC", 'z' },
    { u'Ż', "%C5%BC", 'Z' },
};

// Compares UTF-16 code units with each of the 18 entries and returns a pointer into kPolish, or
// nullptr when none matches.
const Letter* polishLetter(QChar c)
{
    for (const Letter& l : kPolish)
        if (l.letter == c.unicode())
            return &l;
    return nullptr;
}

// Characters of the searched text that would otherwise end the query value, start another
// parameter or a fragment, or change the path.
bool changesAddress(QChar c)
{
    // Codes below 0x20 and 0x7f count, and so do the nine listed characters. The space is not
    // among them, so it is left to prepareText's own space rule.
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("%&#+?=/;\\").contains(c);
}

// Each UTF-8 byte of the character becomes '%' and two upper-case hex digits. For example '&'
// (0x26) gives "%26", and a tab gives "%09" because of the zero padding to width 2.
QString percent(QChar c)
{
    QString out;
    for (const char byte : QString(c).toUtf8())
        out += QStringLiteral("%%1").arg(uint(static_cast<unsigned char>(byte)), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

// The key is stored upper-case because findService upper-cases only the key it is given. The
// before and after parts are inserted into the address exactly as written, with no encoding.
const std::vector<Service> kServices = {
    { "GOOGLE", "NaGoogle1", "Na Google", "www.google.pl", "/search?hl=pl&q=", "&btnG=Szukaj&lr=lang_pl" },
    { "ALTAVISTA", "Altavista1", "Altavista", "www.altavista.com", "/web/results?itag=ody&q=", "&kgs=0&kls=0" },
    { "INTERIA", "Interia1", "Interia", "szukaj.interia.pl", "/szukaj?q=", "&s=szukaj&w=pl&szukaj=" },
    { "O2", "N021", "O2", "szukaj.o2.pl", "/search?nm=25&st=0&zet=o200&qt=", "&x=37&y=14" },
    { "ONET", "Onet1", "Onet", "szukaj.onet.pl", "/query.html?qt=", "" },
    { "WP", "WirtualnaPolska1", "Wirtualna Polska", "szukaj.wp.pl", "/szukaj.html?szukaj=", "" },
    { "MEGAD", "MegaDownload1", "Mega Download", "www.megadownload.pl", "/szukaj/", "/all.html" },
    { "GDYSK", "Nagrupachdyskusyjnych1", "Na grupach dyskusyjnych", "groups.google.pl", "/groups/search?hl=pl&q=", "" },
    { "PWN", "PWN1", "PWN", "encyklopedia.pwn.pl", "/lista.php?begin=", "" },
    { "WIKI", "Wikipedii1", "Wikipedii", "pl.wikipedia.org", "/wiki/Specjalna:Search?search=", "" },
    { "NPEH", "Nonsensopedii1", "Nonsensopedii, polskiej encyklopedii humoru", "nonsa.pl",
        "/wiki/Specjalna:Szukaj?search=", "" },
    { "SL.JP", "Jzykapolskiego1", "Języka polskiego", "sjp.pwn.pl", "/lista.php?begin=", "" },
    { "SL.ORT", "Ortograficznym1", "Ortograficznym", "so.pwn.pl", "/lista.php?begin=", "" },
    { "SL.WO", "Wyrazwobcych1", "Wyrazów obcych", "swo.pwn.pl", "/slowo.php?begin=", "" },
    { "SSIMP", "Slanguimowypotocznej1", "Slangu i mowy potocznej", "www.miejski.pl", "/slowo-", "" },
    { "M.KATZ", "Muzykadopobrania1", "Muzyka do pobrania", "music.katz.cd", "/search/", "" },
    { "NAPISY.INFO", "Napisydofilmu1", "Napisy do filmu", "www.napisy.info", "/SzukajTytulow.php?t=", "" },
    { "F.KATZ", "Znajdfilmdopobrania1", "Znajdź film do pobrania", "movies.katz.cd", "/search/", "" },
    { "STOPKLATKA", "Znajdtytuiopisfilmu1", "Znajdź tytuł i opis filmu", "www.stopklatka.pl",
        "/szukaj/szukaj.asp?szukaj=", "&kategoria=film" },
    { "MP3.TELEDYSKI", "ZnajdMP31", "Znajdź MP3", "mp3.teledyski.info", "/index.html?text=+%22",
        "%22&strona=1&file=global&name=eplik&dalej=Szukaj" },
    { "ALLEGRO", "Allegro1", "Allegro", "allegro.pl", "/search.php?string=", "" },
    { "E-BAY", "eBay1", "e-Bay", "search.ebay.pl",
        "/search/search.dll?cgiurl=http%3A%2F%2Fcgi.ebay.pl%2Fws%2F&fkr=1&from=R8&satitle=", "&category0=" },
    { "P.FIRM", "WPanoramieFirm1", "W Panoramie Firm", "panoramafirm.pl",
        "/portal/YPSimpleSearch?referee=&pageaction=&finaction=YpSearchS&keyword=", "&city=" },
    { "IDG", "ZnajdnaIDGpl1", "Znajdź na IDG.pl", "www.idg.pl", "/szukaj/szukaj_new.asp?qr=", "&sc=Fpix" },
    { "P.KATZ", "Znajdprogramdopobrania1", "Znajdź program do pobrania", "apps.katz.cd", "/search/", "" },
    { "IMIE", "Znaczenieimienia1", "Znaczenie imienia", "www.imiona.net.pl", "/imion_opisy.asp?imie=", "" },
    { "ZUMI", "WlokalizatorzeZUMI1", "W lokalizatorze ZUMI", "www.zumi.pl",
        "/namapie.html?qt=", "&loc=&Submit=Szukaj&cId=&sId=&x=0&y=0" },
};
} // namespace

const std::vector<Service>& services()
{
    return kServices;
}

// Matching is case-insensitive only through the upper-casing of the argument, so "google" matches
// "GOOGLE". The first match wins, and nullptr means no service has that key.
const Service* findService(const QString& key)
{
    const QString wanted = key.toUpper();
    for (const Service& s : kServices)
        if (wanted == QLatin1String(s.key))
            return &s;
    return nullptr;
}

QString prepareText(const QString& text, int polishLetters, bool spacesToPlus)
{
    // A mode outside 0..3, such as 4 or -1, yields an empty string rather than the text unchanged.
    if (polishLetters < 0 || polishLetters > 3)
        return {};
    QString out;
    // This is only a size guess; percent-encoded characters can still make the string grow past
    // it.
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        // This check runs before the letter and space rules, so a typed '+' becomes "%2B" and
        // cannot be confused with a space turned into '+'. None of the Polish letters falls into
        // this set.
        if (changesAddress(c)) {
            out += percent(c);
        } else if (const Letter* l = polishLetter(c); l && polishLetters <= 1) {
            out += QLatin1String(l->encoded);
        } else if (l && polishLetters == 2) {
            out += QLatin1Char(l->plain);
        } else if (c == QLatin1Char(' ') && spacesToPlus) {
            out += QLatin1Char('+');
        } else {
            out += c;
        }
    }
    return out;
}

QString address(const Service& service, const QString& preparedText)
{
    return QStringLiteral("https://") + QLatin1String(service.host) + QString::fromUtf8(service.before) + preparedText
        + QString::fromUtf8(service.after);
}

QString notConnectedMessage()
{
    return QStringLiteral("Musisz być połączony z internetem !!!");
}

} // namespace kalmo::websearch
