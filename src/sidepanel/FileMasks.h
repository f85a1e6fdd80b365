#pragma once
// File-name masks of the file manager tab ("*.txt", "*.c;*.h"), compiled once into one pattern so
// that a folder of a hundred thousand files costs one match per name. Names are matched without
// regard to letter case; "*" and "*.*" stand for every file, also one without an extension.

#include <QRegularExpression>
#include <QStringList>

namespace kalmo
{

class FileMasks
{
public:
    FileMasks() = default;
    explicit FileMasks(const QStringList& masks);

    /// True when every name passes (no masks, or "*" / "*.*" among them).
    bool matchesAll() const { return m_all; }
    bool matches(const QString& fileName) const;

private:
    QRegularExpression m_pattern;
    bool m_all = true;
};

} // namespace kalmo
