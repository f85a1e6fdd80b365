#pragma once
// The INI dialect of the library files (autotext, emoticons, code fragments, template categories):
// Windows-1250 bytes, CR LF lines, "[section]" headers and "name=value" entries whose section and
// entry names match without regard to letter case. Our own reader and writer rather than
// QSettings, which would read "/" and "\" in names as groups and write UTF-8.
//
// A file is kept as its list of lines: reading and rewriting keeps the order of sections and
// entries and every line it does not understand (comments, junk, blank separators) as it was, and
// only the lines that were changed are written anew. Values are returned exactly as stored (no
// trimming, no quotes removed); the byte 152 that joins the lines of a code fragment comes back as
// U+0098. Names are compared with surrounding blanks ignored.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kalmo {

class LibraryIni {
public:
    /// Parses the bytes of a file (CR LF or LF lines); nothing is rejected.
    static LibraryIni fromBytes(const QByteArray& bytes);

    struct Loaded;
    /// Reads a file. A missing file gives an empty document; a file that cannot be read, is not a
    /// regular file or is too large gives an error text naming it.
    static Loaded load(const QString& path);

    /// The file's bytes: every line in Windows-1250 followed by CR LF. nullopt when a name or value
    /// set by the program holds a character the code page lacks; *badText then names it.
    std::optional<QByteArray> toBytes(QString* badText = nullptr) const;

    /// Section names in file order, each once, spelled as in the file.
    QStringList sections() const;
    bool hasSection(const QString& section) const;
    /// Entry names of a section in file order (a section given twice contributes both parts).
    QStringList entryNames(const QString& section) const;
    bool hasEntry(const QString& section, const QString& name) const;
    /// The value of the first entry of that name, exactly as stored.
    std::optional<QString> value(const QString& section, const QString& name) const;
    QString value(const QString& section, const QString& name, const QString& def) const;

    /// Sets the first entry of that name in place, or adds one after the section's last entry; a
    /// missing section is added at the end. `name` must not hold "=" or a line break, nor `value`
    /// a line break (false then, nothing changed).
    bool setValue(const QString& section, const QString& name, const QString& value);
    /// Removes every entry of that name from the section; false when there was none.
    bool removeEntry(const QString& section, const QString& name);
    /// Removes the section's header and every line up to the next header; false when missing.
    bool removeSection(const QString& section);
    /// Adds an empty section at the end unless one of that name exists.
    void addSection(const QString& section);

    enum class SaveStatus { Saved, Unencodable, NotOurs, Failed };
    struct SaveResult {
        SaveStatus status = SaveStatus::Saved;
        QString message;  // for the user; empty when saved
        bool ok() const { return status == SaveStatus::Saved; }
    };
    /// Rewrites the file atomically inside its folder. A symbolic link or anything but a regular
    /// file at that name is refused and left alone, so nothing is written outside the folder.
    SaveResult save(const QString& path) const;

private:
    struct Line {
        enum class Kind { Other, Section, Entry };
        Kind kind = Kind::Other;
        QString text;   // the line as read, or as written anew
        QString name;   // section or entry name, blanks around it dropped
        QString value;  // entries: everything after the first "="
    };
    std::vector<Line> m_lines;

    static Line parseLine(const QString& text);
    // Index ranges [header, end) of the sections of that name.
    std::vector<std::pair<size_t, size_t>> sectionRanges(const QString& section) const;
};

struct LibraryIni::Loaded {
    LibraryIni ini;
    bool ok = true;
    QString error;
    bool reported = false;  // the error was already told to the user through the data-file reporter
};

}  // namespace kalmo
