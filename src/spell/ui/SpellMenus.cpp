/*
 * Builds the language list offered for spell checking: an automatic entry, then the installed
 * dictionaries, each captioned with a Polish language name before its own name.
 */
#include "spell/ui/SpellMenus.h"

#include "spell/Dictionary.h"
#include "spell/SpellChecker.h"

namespace kalmo::spell
{

namespace
{

struct LanguageName {
    const char* prefix; // language, or language and country
    const char* caption;
};

// The more specific name first.
const LanguageName kNames[] = {
    { "pl", "Polski" },
    { "en_US", "Angielski amerykański" },
    { "en_GB", "Angielski brytyjski" },
    { "en", "Angielski" },
    { "de", "Niemiecki" },
    { "fr", "Francuski" },
    { "es", "Hiszpański" },
    { "it", "Włoski" },
    { "cs", "Czeski" },
    { "sk", "Słowacki" },
    { "uk", "Ukraiński" },
    { "ru", "Rosyjski" },
    { "lt", "Litewski" },
};

// The first entry whose prefix equals the name, or begins it before "_", wins: "en_AU" skips
// "en_US" and "en_GB" and takes "en", giving "Angielski (en_AU)"; unmatched names are shown bare.
QString captionOf(const QString& language)
{
    for (const LanguageName& n : kNames)
        if (language == QLatin1String(n.prefix) || language.startsWith(QLatin1String(n.prefix) + QLatin1Char('_')))
            return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(n.caption), language);
    return language;
}

} // namespace

std::vector<LanguageItem> languageItems()
{
    std::vector<LanguageItem> out;
    out.push_back({ kAutoLanguage, QStringLiteral("JezykPisowniAutomatycznie"), QStringLiteral("&Automatycznie") });
    QStringList languages = installedLanguages();
    // removeAll returns the number removed, so the default language is put first only when it was
    // installed.
    if (languages.removeAll(kDefaultLanguage))
        languages.prepend(kDefaultLanguage);
    for (const QString& l : languages)
        out.push_back({ l, QStringLiteral("JezykPisowni_") + l, captionOf(l) });
    return out;
}

} // namespace kalmo::spell
