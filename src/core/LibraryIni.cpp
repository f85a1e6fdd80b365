/*
 * Holds an INI-style library as its lines in file order. Each line keeps its exact text, plus the
 * parsed name and value for sections and entries, so unedited lines are written back unchanged.
 * fromBytes splits at line feeds and decodes as Windows-1250, and toBytes encodes each line and
 * ends it with CRLF. save then replaces the file atomically in its folder. Lookups go through
 * sectionRanges, which matches names case-insensitively and returns every part of a repeated
 * section.
 */
#include "core/LibraryIni.h"

#include "core/Cp1250.h"
#include "core/DataFile.h"
#include "core/FolderFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace kalmo {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

}  // namespace

LibraryIni::Line LibraryIni::parseLine(const QString& text)
{
    Line line;
    line.text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
        // The last ']' closes the header: "[a]b]" names "a]b", and "[]" is a section with an empty
        // name. A '[' with no ']' after it falls through to the entry test.
        const int close = int(trimmed.lastIndexOf(QLatin1Char(']')));
        if (close > 0) {
            line.kind = Line::Kind::Section;
            line.name = trimmed.mid(1, close - 1).trimmed();
            return line;
        }
    }
    // A comment is never an entry, even with "=" in it.
    if (trimmed.startsWith(QLatin1Char(';')))
        return line;
    // Splits at the first '=' of the untrimmed text and trims only the name, so "key = v" gives
    // the name "key" and the value " v".
    const int equals = int(text.indexOf(QLatin1Char('=')));
    if (equals < 0)
        return line;
    const QString name = text.left(equals).trimmed();
    if (name.isEmpty())
        return line;
    line.kind = Line::Kind::Entry;
    line.name = name;
    line.value = text.mid(equals + 1);
    return line;
}

LibraryIni LibraryIni::fromBytes(const QByteArray& bytes)
{
    LibraryIni ini;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    while (start < size) {
        const void* found = std::memchr(data + start, '\n', size_t(size - start));
        const qsizetype newline = found ? static_cast<const char*>(found) - data : size;
        qsizetype end = newline;
        // One CR before the LF is dropped, so CRLF and LF files read alike. A final LF adds no
        // empty line, and empty input gives no lines at all.
        if (end > start && data[end - 1] == '\r')
            --end;
        ini.m_lines.push_back(parseLine(Cp1250::decode(data + start, int(end - start))));
        start = newline + 1;
    }
    return ini;
}

LibraryIni::Loaded LibraryIni::load(const QString& path)
{
    Loaded loaded;
    const DataFileRead read = readDataFile(path, kIniLibraryLimit);
    // A missing file is not an error: the result is returned as constructed, holding an empty
    // library.
    if (read.status == DataFileRead::Status::Missing)
        return loaded;
    if (!read.ok()) {
        loaded.ok = false;
        loaded.error = dataFileMessage(path, read, kIniLibraryLimit);
        // A refused file has already gone to the reporter below, so the caller need not tell the
        // user again.
        loaded.reported = read.refused();
        reportRefusedDataFile(path, read, kIniLibraryLimit);
        return loaded;
    }
    loaded.ini = fromBytes(read.bytes);
    return loaded;
}

std::optional<QByteArray> LibraryIni::toBytes(QString* badText) const
{
    QByteArray out;
    for (const Line& line : m_lines) {
        const std::optional<QByteArray> bytes = Cp1250::encode(line.text);
        if (!bytes) {
            // badText receives the whole line that failed, not just the character.
            if (badText)
                *badText = line.text;
            return std::nullopt;
        }
        out += *bytes;
        // Every line, the last one included, ends with CRLF, so "a\nb" is written back as
        // "a\r\nb\r\n".
        out += "\r\n";
    }
    return out;
}

std::vector<std::pair<size_t, size_t>> LibraryIni::sectionRanges(const QString& section) const
{
    std::vector<std::pair<size_t, size_t>> ranges;
    const QString wanted = section.trimmed();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Line::Kind::Section || !sameName(m_lines[i].name, wanted))
            continue;
        // A range runs from its header up to the next header of any name, or to the end. For
        // "[A]", "x=1", "[B]", "[a]", "y=2", the section "a" yields (0,2) and (3,5).
        size_t end = i + 1;
        while (end < m_lines.size() && m_lines[end].kind != Line::Kind::Section)
            ++end;
        ranges.emplace_back(i, end);
        i = end - 1;
    }
    return ranges;
}

QStringList LibraryIni::sections() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (line.kind != Line::Kind::Section)
            continue;
        bool known = false;
        // Names compare case-insensitively and the first spelling wins.
        for (const QString& n : names)
            known = known || sameName(n, line.name);
        if (!known)
            names << line.name;
    }
    return names;
}

bool LibraryIni::hasSection(const QString& section) const
{
    return !sectionRanges(section).empty();
}

QStringList LibraryIni::entryNames(const QString& section) const
{
    QStringList names;
    for (const auto& [header, end] : sectionRanges(section))
        for (size_t i = header + 1; i < end; ++i)
            if (m_lines[i].kind == Line::Kind::Entry)
                names << m_lines[i].name;
    return names;
}

bool LibraryIni::hasEntry(const QString& section, const QString& name) const
{
    return value(section, name).has_value();
}

std::optional<QString> LibraryIni::value(const QString& section, const QString& name) const
{
    const QString wanted = name.trimmed();
    // The first match in file order wins, so a later duplicate is never returned.
    for (const auto& [header, end] : sectionRanges(section))
        for (size_t i = header + 1; i < end; ++i)
            if (m_lines[i].kind == Line::Kind::Entry && sameName(m_lines[i].name, wanted))
                return m_lines[i].value;
    return std::nullopt;
}

QString LibraryIni::value(const QString& section, const QString& name, const QString& def) const
{
    return value(section, name).value_or(def);
}

bool LibraryIni::setValue(const QString& section, const QString& name, const QString& value)
{
    const QString entryName = name.trimmed();
    // Each refused name would not read back as the same entry once rebuilt from text. An '=' would
    // move the split, a leading '[' or ';' could turn the line into a header or comment, and a
    // line break would split the line.
    if (entryName.isEmpty() || entryName.contains(QLatin1Char('=')) || holdsLineBreak(entryName) ||
        entryName.startsWith(QLatin1Char('[')) || entryName.startsWith(QLatin1Char(';')) || holdsLineBreak(value))
        return false;
    Line entry = parseLine(entryName + QLatin1Char('=') + value);

    auto ranges = sectionRanges(section);
    for (const auto& [header, end] : ranges) {
        for (size_t i = header + 1; i < end; ++i) {
            if (m_lines[i].kind == Line::Kind::Entry && sameName(m_lines[i].name, entryName)) {
                // The stored spelling of the name stays.
                m_lines[i] = parseLine(m_lines[i].name + QLatin1Char('=') + value);
                return true;
            }
        }
    }
    if (ranges.empty()) {
        const QString header = section.trimmed();
        // The section name is checked only when a new header has to be written.
        if (header.isEmpty() || holdsLineBreak(header) || header.contains(QLatin1Char(']')))
            return false;
        m_lines.push_back(parseLine(QLatin1Char('[') + header + QLatin1Char(']')));
        m_lines.push_back(entry);
        return true;
    }
    // After the first section part's last entry, so blank lines and comments before the next
    // section stay where they are.
    const auto [header, end] = ranges.front();
    // With no entries in the part, the new entry goes right below the header. For "[S]", "a=1",
    // ";c", "[T]", it lands at index 2, ahead of the comment.
    size_t at = header + 1;
    for (size_t i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Kind::Entry)
            at = i + 1;
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(at), entry);
    return true;
}

bool LibraryIni::removeEntry(const QString& section, const QString& name)
{
    const QString wanted = name.trimmed();
    bool removed = false;
    // From the back, so earlier ranges keep their indexes.
    auto ranges = sectionRanges(section);
    for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
        // Walks backwards inside the range as well, so erasing line i leaves the lines still to
        // visit in place. Every match in every part is removed.
        for (size_t i = r->second; i-- > r->first + 1;) {
            if (m_lines[i].kind == Line::Kind::Entry && sameName(m_lines[i].name, wanted)) {
                m_lines.erase(m_lines.begin() + std::ptrdiff_t(i));
                removed = true;
            }
        }
    }
    return removed;
}

bool LibraryIni::removeSection(const QString& section)
{
    auto ranges = sectionRanges(section);
    for (auto r = ranges.rbegin(); r != ranges.rend(); ++r)
        m_lines.erase(m_lines.begin() + std::ptrdiff_t(r->first), m_lines.begin() + std::ptrdiff_t(r->second));
    return !ranges.empty();
}

void LibraryIni::addSection(const QString& section)
{
    const QString header = section.trimmed();
    // Adds nothing when a section of that name already exists in any case.
    if (header.isEmpty() || holdsLineBreak(header) || header.contains(QLatin1Char(']')) || hasSection(header))
        return;
    m_lines.push_back(parseLine(QLatin1Char('[') + header + QLatin1Char(']')));
}

LibraryIni::SaveResult LibraryIni::save(const QString& path) const
{
    QString bad;
    const std::optional<QByteArray> bytes = toBytes(&bad);
    // Encoding runs before the file is touched, so an unencodable line leaves the file on disk as
    // it was.
    if (!bytes)
        return {SaveStatus::Unencodable,
                QStringLiteral("Tekstu \"%1\" nie można zapisać w kodowaniu Windows-1250 !!!").arg(bad)};
    const QFileInfo info(path);
    const FolderWriteResult written =
        writeFileInFolder(info.absolutePath(), info.fileName(), *bytes, ExistingFile::Replace);
    switch (written.status) {
    case FolderWriteResult::Status::Written:
        return {};
    case FolderWriteResult::Status::NotOurs:
    // Exists is answered with the same refusal as NotOurs.
    case FolderWriteResult::Status::Exists:
        return {SaveStatus::NotOurs,
                QStringLiteral("Plik '%1' jest dowiązaniem symbolicznym lub nie jest zwykłym plikiem; nie zapisuję "
                               "go !!!")
                    .arg(path)};
    case FolderWriteResult::Status::Failed:
        break;
    }
    return {SaveStatus::Failed, QStringLiteral("Nie mogę zapisać pliku '%1' (%2) !!!")
                                    .arg(path, QString::fromLocal8Bit(std::strerror(written.error)))};
}

}  // namespace kalmo
