/*
 * Shared pieces that main and the operation files use: two function-local registries that each
 * file's static registrar fills before main runs, the range check and messages for integer
 * options, the choice of input encoding, and the CliArgs accessors. Usage errors carry status 2,
 * other failures keep CliError's default of 1.
 */
#include "cli/CliOperation.h"

#include "settings/SettingsStore.h"

#include <QFileInfo>

namespace kalmo::cli {

// Tries the three fixed choices first, then any encoding name encodingFromName knows, mapped
// through choiceOf. Anything else is a usage error that lists "auto" and the known names.
EncodingChoice encodingChoice(const QString& name)
{
    if (name == QLatin1String("auto"))
        return EncodingChoice::Auto;
    if (name == QLatin1String("cp1250"))
        return EncodingChoice::Cp1250;
    if (name == QLatin1String("utf-8"))
        return EncodingChoice::Utf8;
    if (const std::optional<TextEncoding> named = encodingFromName(name))
        return choiceOf(*named);
    throw CliError(QStringLiteral("Nieznane kodowanie \"%1\" (dozwolone: auto, %2).")
                       .arg(name, knownEncodingNames().join(QStringLiteral(", "))),
        2);
}

bool settingsStoreExists()
{
    return QFileInfo::exists(SettingsStore::defaultFilePath());
}

// A function-local static is built on first use, so registrars in other files can push into it
// from their own static initialisers whatever order C++ gives those files.
std::vector<CliOperation>& operations()
{
    static std::vector<CliOperation> list;
    return list;
}

// Operations are appended in the order given within one file; the order across files follows
// static initialisation, which C++ leaves unspecified.
CliRegistrar::CliRegistrar(std::vector<CliOperation> ops)
{
    for (auto& op : ops)
        operations().push_back(std::move(op));
}

OptionDefinition integerOption(const char* name, int low, int high)
{
    return {QString::fromLatin1(name), true, IntRange{low, high}};
}

namespace {

QString rangeText(const IntRange& range)
{
    return QStringLiteral("liczby całkowitej od %1 do %2").arg(range.low).arg(range.high);
}

}  // namespace

// Values are trimmed and read as a 64-bit integer, so a number beyond int is compared rather than
// wrapped. With range 0..99999999, " 12 " passes, while "99999999999" or "1x" raise status 2.
void checkOptionValue(const OptionDefinition& option, const QString& value)
{
    if (!option.range)
        return;
    bool ok = false;
    const qlonglong v = value.trimmed().toLongLong(&ok);
    if (!ok || v < option.range->low || v > option.range->high)
        throw CliError(QStringLiteral("Opcja --%1 wymaga %2, podano \"%3\".")
                           .arg(option.name, rangeText(*option.range), value),
                       2);
}

CliError missingValue(const OptionDefinition& option)
{
    if (option.range)
        return CliError(
            QStringLiteral("Opcja --%1 wymaga wartości: %2.").arg(option.name, rangeText(*option.range)), 2);
    return CliError(QStringLiteral("Opcja --%1 wymaga wartości.").arg(option.name), 2);
}

// Always true: used as byLineBlocks when the block-wise run holds for every option.
bool anyOptions(const CliArgs&)
{
    return true;
}

CliError unencodable(TextEncoding encoding)
{
    return CliError(QStringLiteral("Wynik zawiera znak, którego nie można zapisać w kodowaniu %1.")
                        .arg(encodingName(encoding)));
}

std::vector<ByteOperation>& byteOperations()
{
    static std::vector<ByteOperation> list;
    return list;
}

ByteRegistrar::ByteRegistrar(std::vector<ByteOperation> ops)
{
    for (auto& op : ops)
        byteOperations().push_back(std::move(op));
}

// def is returned only when the option is absent. A present value that is not an integer, such as
// the empty value of a flag, is a usage error.
int CliArgs::integer(const QString& name, int def) const
{
    if (!values.contains(name))
        return def;
    bool ok = false;
    const int v = values.value(name).trimmed().toInt(&ok);
    if (!ok)
        throw CliError(QStringLiteral("Opcja --%1 wymaga liczby całkowitej, podano \"%2\".").arg(name, values.value(name)), 2);
    return v;
}

QString CliArgs::required(const QString& name) const
{
    if (!values.contains(name))
        throw CliError(QStringLiteral("Brak wymaganej opcji --%1.").arg(name), 2);
    return values.value(name);
}

}  // namespace kalmo::cli
