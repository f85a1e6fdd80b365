/*
 * Compiles the masks into one case-insensitive alternation of wildcard patterns, or leaves m_all
 * set so that matches() accepts every name without running the pattern.
 */
#include "sidepanel/FileMasks.h"

namespace kalmo
{

FileMasks::FileMasks(const QStringList& masks)
{
    QStringList alternatives;
    for (const QString& mask : masks) {
        // Any catch-all mask returns at once: m_all stays true and the pattern stays empty.
        if (mask == QLatin1String("*") || mask == QLatin1String("*.*"))
            return;
        alternatives << QRegularExpression::wildcardToRegularExpression(mask);
    }
    if (alternatives.isEmpty())
        return;
    m_all = false;
    m_pattern = QRegularExpression(alternatives.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
    m_pattern.optimize();
}

bool FileMasks::matches(const QString& fileName) const
{
    return m_all || m_pattern.match(fileName).hasMatch();
}

} // namespace kalmo
