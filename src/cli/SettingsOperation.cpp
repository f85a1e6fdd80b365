// kalmo-text settings: reads and writes the program's settings store with the kinds of the
// catalogue and the limits of the options dialog, so options can be scripted and checked without
// the window.

#include "cli/CliOperation.h"
#include "options/OptionTable.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"

#include <QRegularExpression>

using namespace kalmo;
using namespace kalmo::cli;

namespace
{

// Shared by the usage errors and the registration so both show the same syntax.
const QString kUsage = QStringLiteral("get NAZWA | set NAZWA WARTOŚĆ | list | reset  [--key PODKLUCZ] "
                                      "[--kind text|dword|binary]");

// ExpandText has a name of its own here, although --kind cannot select it. DWord leaves the switch
// and takes the return after it.
QString kindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
        return QStringLiteral("text");
    case ValueKind::ExpandText:
        return QStringLiteral("expand");
    case ValueKind::Binary:
        return QStringLiteral("binary");
    case ValueKind::DWord:
        break;
    }
    return QStringLiteral("dword");
}

// Binary values print as lowercase hex digits in pairs, which is the form set --kind binary
// accepts back.
QString shown(const StoredValue& v)
{
    switch (v.kind) {
    case ValueKind::Text:
    case ValueKind::ExpandText:
        return v.text;
    case ValueKind::Binary:
        return QString::fromLatin1(v.bytes.toHex());
    case ValueKind::DWord:
        break;
    }
    return QString::number(v.number);
}

// Scrambled entries are stored as text; every other catalogue kind is stored as a dword.
ValueKind catalogueKind(const CatalogueEntry& entry)
{
    return entry.kind == SettingKind::Text || entry.kind == SettingKind::Scrambled ? ValueKind::Text : ValueKind::DWord;
}

// The passwords belong in the keyring, not in scripts' output or arguments.
void refusePassword(const CatalogueEntry& entry)
{
    // get and set call this before touching the store, and list skips scrambled entries, so no
    // command reads or writes a password.
    if (entry.kind == SettingKind::Scrambled)
        throw CliError(QStringLiteral("Ustawienie \"%1\" jest hasłem: kalmo-text go nie odczytuje ani nie zapisuje.")
                           .arg(QString::fromLatin1(entry.name)),
            2);
}

const CatalogueEntry& catalogued(const QString& name)
{
    const CatalogueEntry* entry = catalogueEntry(name);
    if (!entry)
        throw CliError(
            QStringLiteral("Nieznane ustawienie \"%1\"; kalmo-text settings list wypisuje znane.").arg(name), 2);
    return *entry;
}

QString keyPath(const CliArgs& args)
{
    const QString sub = args.value(QStringLiteral("key"));
    // --key names a sub-key below the main key, joined with a backslash: --key Fonts gives
    // kMainKey + "\Fonts". An empty or absent --key means the main key.
    return sub.isEmpty() ? kMainKey : kMainKey + QLatin1Char('\\') + sub;
}

// A dword as typed: decimal (negative too), or unsigned up to 4294967295, or 0x and hex digits;
// colour codes of system colours are stored with the top bit set.
qint32 parseDword(const QString& name, const QString& text)
{
    bool ok = false;
    qint64 v = 0;
    // The range is checked in 64 bits and the low 32 bits are kept. "4294967295" becomes -1,
    // "0x80000000" becomes -2147483648 and "-1" stays -1, while "4294967296" and "-2147483649"
    // throw status 2.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = text.mid(2).toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<quint32>::max())
        throw CliError(
            QStringLiteral("Wartość \"%1\" ustawienia \"%2\" nie jest liczbą 32-bitową.").arg(text, name), 2);
    return static_cast<qint32>(static_cast<quint32>(v & 0xFFFFFFFF));
}

ValueKind kindOption(const CliArgs& args, ValueKind def)
{
    // Without --kind the caller's default is returned; a value other than text, dword or binary
    // throws status 2.
    if (!args.has(QStringLiteral("kind")))
        return def;
    const QString k = args.value(QStringLiteral("kind"));
    if (k == QLatin1String("text"))
        return ValueKind::Text;
    if (k == QLatin1String("dword"))
        return ValueKind::DWord;
    if (k == QLatin1String("binary"))
        return ValueKind::Binary;
    throw CliError(QStringLiteral("Nieznany rodzaj wartości \"%1\" (text, dword albo binary).").arg(k), 2);
}

// A store that could not be written runs on in memory: the change is lost, and a script must know.
void requireWritten(SettingsStore& store)
{
    // Called after each write, because the write itself does not throw when the store fails. The
    // message's carriage returns become line feeds for the terminal.
    if (const auto failure = store.failure())
        throw CliError(storeFailureMessage(*failure).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

int get(CliRun& run)
{
    const CliArgs& args = run.args;
    if (args.positional.size() != 2)
        throw CliError(QStringLiteral("Podaj nazwę: kalmo-text settings get NAZWA [--key PODKLUCZ]"), 2);
    const QString name = args.positional[1];
    // Without --key only catalogued names are allowed, and the value is read as the program reads
    // it. With --key any name in any sub-key is read raw, and a missing value gives status 1
    // rather than a default.
    if (!args.has(QStringLiteral("key"))) {
        const CatalogueEntry& entry = catalogued(name);
        refusePassword(entry);
        std::optional<StoredValue> stored;
        if (settingsStoreExists())
            stored = SettingsStore::instance().value(kMainKey, name);
        // A value of another kind than the catalogue's reads as the default, as in the program.
        if (stored && stored->kind == catalogueKind(entry)) {
            run.out << shown(*stored) << '\n';
        } else {
            const QVariant def = Settings::defaultValue(name);
            // When the store is absent or holds another kind, the catalogue default is printed as
            // text or as a decimal integer.
            run.out << (catalogueKind(entry) == ValueKind::Text ? def.toString() : QString::number(def.toInt()))
                    << '\n';
        }
        return 0;
    }
    const QString key = keyPath(args);
    std::optional<StoredValue> stored;
    // The key is checked to exist before its value is read.
    if (settingsStoreExists() && SettingsStore::instance().keyExists(key))
        stored = SettingsStore::instance().value(key, name);
    if (!stored) {
        run.err << QStringLiteral("Brak wartości \"%1\" w kluczu \"%2\".").arg(name, key) << '\n';
        return 1;
    }
    run.out << shown(*stored) << '\n';
    return 0;
}

int set(CliRun& run)
{
    const CliArgs& args = run.args;
    if (args.positional.size() != 3)
        throw CliError(QStringLiteral("Podaj nazwę i wartość: kalmo-text settings set NAZWA WARTOŚĆ"), 2);
    const QString name = args.positional[1];
    QString text = args.positional[2];
    SettingsStore& store = SettingsStore::instance();
    // A catalogued setting must pass the same checks as the options dialog before it is written.
    // With --key no catalogue or option check applies, and the value is text unless --kind says
    // otherwise.
    if (!args.has(QStringLiteral("key"))) {
        const CatalogueEntry& entry = catalogued(name);
        refusePassword(entry);
        const ValueKind kind = catalogueKind(entry);
        // --kind here only confirms the catalogue kind; --kind binary on a dword setting throws
        // status 2.
        if (kindOption(args, kind) != kind)
            throw CliError(QStringLiteral("Ustawienie \"%1\" jest rodzaju %2.").arg(name, kindName(kind)), 2);
        // The catalogue's spelling of the name, as the program writes it.
        const QString stored = QString::fromLatin1(entry.name);
        if (kind == ValueKind::Text) {
            const options::OptionRow* row = options::optionRow(name);
            // Email values are lowercased before checkText sees them, so the stored value is the
            // one that was checked.
            if (row && row->text == options::TextRule::Email)
                text = text.toLower();
            if (const auto message = options::checkText(name, text))
                throw CliError(QString(*message).replace(QLatin1Char('\r'), QLatin1Char('\n')), 2);
            store.writeText(kMainKey, stored, text);
        } else {
            const qint32 v = parseDword(name, text);
            if (const auto message = options::checkInteger(name, v))
                throw CliError(QString(*message).replace(QLatin1Char('\r'), QLatin1Char('\n')), 2);
            store.writeInteger(kMainKey, stored, v);
        }
        requireWritten(store);
        return 0;
    }
    const QString key = keyPath(args);
    // Only text, dword and binary can come from kindOption, so the default branch writes text.
    switch (kindOption(args, ValueKind::Text)) {
    case ValueKind::DWord:
        store.writeInteger(key, name, parseDword(name, text));
        break;
    case ValueKind::Binary: {
        // An even number of hex digits, none at all included: an empty value writes an empty byte
        // array.
        static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
        if (!hex.match(text).hasMatch())
            throw CliError(QStringLiteral("Wartość binarna to pary cyfr szesnastkowych, np. 0a1b."), 2);
        store.writeBinary(key, name, QByteArray::fromHex(text.toLatin1()));
        break;
    }
    default:
        store.writeText(key, name, text);
        break;
    }
    requireWritten(store);
    return 0;
}

int list(CliRun& run)
{
    const CliArgs& args = run.args;
    // Without --key, every catalogued setting except the passwords is listed with what get would
    // print for it. With --key, the values of that key are listed first, then its sub-keys, each
    // ending in a backslash.
    if (!args.has(QStringLiteral("key"))) {
        // Every catalogued value with what the program reads for it.
        for (const CatalogueEntry& entry : catalogue()) {
            if (entry.kind == SettingKind::Scrambled)
                continue;
            const QString name = QString::fromLatin1(entry.name);
            const ValueKind kind = catalogueKind(entry);
            std::optional<StoredValue> stored;
            if (settingsStoreExists())
                stored = SettingsStore::instance().value(kMainKey, name);
            QString value;
            if (stored && stored->kind == kind)
                value = shown(*stored);
            else
                value = kind == ValueKind::Text ? Settings::defaultValue(name).toString()
                                                : QString::number(Settings::defaultValue(name).toInt());
            run.out << name << '\t' << kindName(kind) << '\t' << value << '\n';
        }
        return 0;
    }
    const QString key = keyPath(args);
    // A missing store or key is reported on stderr with status 1, the same as a missing value in
    // get.
    if (!settingsStoreExists() || !SettingsStore::instance().keyExists(key)) {
        run.err << QStringLiteral("Brak klucza \"%1\".").arg(key) << '\n';
        return 1;
    }
    SettingsStore& store = SettingsStore::instance();
    for (const QString& name : store.valueNames(key)) {
        const auto v = store.value(key, name);
        if (v)
            run.out << name << '\t' << kindName(v->kind) << '\t' << shown(*v) << '\n';
    }
    for (const QString& sub : store.subKeys(key))
        run.out << sub << "\\\n";
    return 0;
}

int reset(CliRun& run)
{
    // Takes no further positional and no --key; it always recreates the whole main key.
    if (run.args.positional.size() != 1 || run.args.has(QStringLiteral("key")))
        throw CliError(QStringLiteral("kalmo-text settings reset nie przyjmuje argumentów."), 2);
    // The whole key with its sub-keys, as the options dialog's "Przywróć domyślne" does.
    SettingsStore::instance().recreateKey(kMainKey);
    requireWritten(SettingsStore::instance());
    return 0;
}

int settings(CliRun& run)
{
    // The action is the first positional; anything else, an empty one included, throws the usage
    // message with status 2.
    const QString action = run.args.positional.value(0);
    if (action == QLatin1String("get"))
        return get(run);
    if (action == QLatin1String("set"))
        return set(run);
    if (action == QLatin1String("list"))
        return list(run);
    if (action == QLatin1String("reset"))
        return reset(run);
    throw CliError(QStringLiteral("Użycie: kalmo-text settings ") + kUsage, 2);
}

const CliRegistrar reg({
    { .name = QStringLiteral("settings"),
        .caption = QStringLiteral("Ustawienia programu"),
        .usage = kUsage,
        .options = { { QStringLiteral("key"), true }, { QStringLiteral("kind"), true } },
        .custom = settings,
        .maxPositional = 3 },
});

} // namespace
