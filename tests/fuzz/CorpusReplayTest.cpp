// Feeds every file of each fuzz target's corpus to the target's entry function, so that the
// malformed inputs found so far are checked on every run, with or without sanitizers.

#include "FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

struct Target {
    const char* folder;
    void (*entry)(const QByteArray&);
};

const Target kTargets[] = {
    { "document", kalmo::fuzz::document },
    { "figlet", kalmo::fuzz::figletFont },
    { "ini", kalmo::fuzz::libraryIni },
    { "picture", kalmo::fuzz::picture },
};

void PrintTo(const Target& target, std::ostream* os)
{
    *os << target.folder;
}

class CorpusReplay : public testing::TestWithParam<Target> { };

TEST_P(CorpusReplay, EveryFileKeepsTheTargetsProperties)
{
    const QDir corpus(QStringLiteral(KALMO_TEST_DIR "/corpus/") + QLatin1String(GetParam().folder));
    const QStringList files = corpus.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : files) {
        QFile f(corpus.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        try {
            GetParam().entry(f.readAll());
        } catch (const std::exception& e) {
            ADD_FAILURE() << name.toStdString() << ": " << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, testing::ValuesIn(kTargets),
    [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.folder); });

} // namespace
