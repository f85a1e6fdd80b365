// Writes the "KeyWords/*.kw" lists of the side panel from the keyword lists of the installed
// syntax definitions: one file per language, one word per line, Windows-1250 with CR LF. Words
// are kept in the definitions' order, each once; a word the code page cannot hold is left out.
//
// Usage: kalmo_keywords OUTPUT_FOLDER EXTRA_FOLDER
// A list in EXTRA_FOLDER (our own words, one per line) is appended to the language of its name.

#include "core/Cp1250.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <cstdio>

namespace
{

struct Language {
    const char* file; // the list's name in the panel
    const char* definition; // the syntax definition's name
};

const Language kLanguages[] = {
    { "C", "C" },
    { "C++", "C++" },
    { "C#", "C#" },
    { "Java", "Java" },
    { "JavaScript", "JavaScript" },
    { "PHP", "PHP/PHP" },
    { "Python", "Python" },
    { "Pascal", "Pascal" },
    { "SQL", "SQL" },
    { "HTML", "HTML" },
    { "CSS", "CSS" },
    { "Bash", "Bash" },
    { "Perl", "Perl" },
    { "Ruby", "Ruby" },
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kalmo_keywords OUTPUT_FOLDER EXTRA_FOLDER\n");
        return 2;
    }
    const QString outDir = QFile::decodeName(argv[1]);
    const QString extraDir = QFile::decodeName(argv[2]);
    QDir().mkpath(outDir);
    KSyntaxHighlighting::Repository repository;
    for (const Language& lang : kLanguages) {
        const QString name = QString::fromUtf8(lang.file);
        QStringList words;
        QSet<QString> seen;
        auto add = [&](const QString& word) {
            const QString w = word.trimmed();
            if (w.isEmpty() || seen.contains(w) || !kalmo::Cp1250::encode(w))
                return;
            seen.insert(w);
            words << w;
        };
        const KSyntaxHighlighting::Definition def = repository.definitionForName(QString::fromUtf8(lang.definition));
        if (def.isValid())
            for (const QString& list : def.keywordLists())
                for (const QString& word : def.keywordList(list))
                    add(word);
        QFile extra(QDir(extraDir).filePath(name + QStringLiteral(".txt")));
        if (extra.open(QIODevice::ReadOnly))
            for (const QByteArray& line : extra.readAll().split('\n'))
                add(QString::fromUtf8(line));
        if (words.isEmpty()) {
            std::fprintf(stderr, "kalmo_keywords: no words for %s\n", lang.file);
            return 1;
        }
        QByteArray bytes;
        for (const QString& w : words)
            bytes += *kalmo::Cp1250::encode(w) + "\r\n";
        QSaveFile out(QDir(outDir).filePath(name + QStringLiteral(".kw")));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            std::fprintf(stderr, "kalmo_keywords: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
