#pragma once
// Reads written PDF files back with the real tools: qpdf --check, pdfinfo and pdftotext.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace kalmo::test
{

struct ToolRun {
    int status = -1;
    QString out;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted() || !p.waitForFinished(120000))
        return {};
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()) };
}

/// qpdf finds no syntax or stream errors.
inline ::testing::AssertionResult qpdfAccepts(const QString& path)
{
    const ToolRun r = runTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), path });
    if (r.status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << r.out.toStdString();
}

/// A field of pdfinfo's report ("Title", "Pages", "Page size"), trimmed.
inline QString pdfInfo(const QString& path, const QString& field)
{
    const ToolRun r = runTool(QStringLiteral("pdfinfo"), { path });
    const QRegularExpression line(
        QStringLiteral("^") + QRegularExpression::escape(field) + QStringLiteral(":\\s*(.*)$"),
        QRegularExpression::MultilineOption);
    return line.match(r.out).captured(1).trimmed();
}

/// The text of one page (from 1), in reading order with the layout kept.
inline QString pdfPageText(const QString& path, int page)
{
    return runTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-") })
        .out;
}

/// The document catalogue and the rest, uncompressed, for reading its entries.
inline QString pdfObjects(const QString& path)
{
    return runTool(QStringLiteral("qpdf"),
        { QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path, QStringLiteral("-") })
        .out;
}

} // namespace kalmo::test
