/*
 * Formats progress as a locale-aware percentage and limits caption updates by elapsed time.
 */
#include "textops/TextProgress.h"

namespace kalmo {

QString formatPercent(qint64 done, qint64 total, const QLocale& locale)
{
    // A total of 0 or less counts as 100. Example: done 3 of 8 gives 37.5, shown as "37.50".
    const double percent = total > 0 ? static_cast<double>(done) * 100.0 / static_cast<double>(total) : 100.0;
    // Works on a copy, so the caller's locale keeps its options.
    QLocale l(locale);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(percent, 'f', 2);
}

ThrottledProgress::ThrottledProgress(QString prefix, std::function<void(const QString&)> show, int intervalMs)
    : m_prefix(std::move(prefix)), m_show(std::move(show)), m_interval(intervalMs)
{
    // Started here, so the first caption waits a full interval.
    m_clock.start();
}

void ThrottledProgress::operator()(qint64 done, qint64 total)
{
    // An empty prefix or an empty sink turns reporting off.
    if (m_prefix.isEmpty() || !m_show || m_clock.elapsed() < m_interval)
        return;
    m_clock.restart();
    m_show(m_prefix + formatPercent(done, total) + QStringLiteral("%)"));
}

}  // namespace kalmo
