#include "cli/CliOperation.h"

#include "settings/SettingsStore.h"

#include <QFileInfo>

namespace kalmo::cli {

EncodingChoice encodingChoice(const QString& name)
{
    if (name == QLatin1String("auto"))
        return EncodingChoice::Auto;
    if (name == QLatin1String("cp1250"))
        return EncodingChoice::Cp1250;
    if (name == QLatin1String("utf-8"))
        return EncodingChoice::Utf8;
    throw CliError(QStringLiteral("Nieznane kodowanie \"%1\" (dozwolone: cp1250, utf-8, auto).").arg(name), 2);
}

bool settingsStoreExists()
{
    return QFileInfo::exists(SettingsStore::defaultFilePath());
}

std::vector<CliOperation>& operations()
{
    static std::vector<CliOperation> list;
    return list;
}

CliRegistrar::CliRegistrar(std::vector<CliOperation> ops)
{
    for (auto& op : ops)
        operations().push_back(std::move(op));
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

int CliArgs::integer(const QString& name, int def) const
{
    if (!values.contains(name))
        return def;
    bool ok = false;
    const int v = values.value(name).toInt(&ok);
    if (!ok)
        throw CliError(QStringLiteral("Opcja --%1 wymaga liczby całkowitej, podano \"%2\".").arg(name, values.value(name)));
    return v;
}

QString CliArgs::required(const QString& name) const
{
    if (!values.contains(name))
        throw CliError(QStringLiteral("Brak wymaganej opcji --%1.").arg(name));
    return values.value(name);
}

}  // namespace kalmo::cli
