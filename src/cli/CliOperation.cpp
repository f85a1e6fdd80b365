#include "cli/CliOperation.h"

namespace kalmo::cli {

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
