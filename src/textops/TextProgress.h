#pragma once
// Progress of a text operation. The algorithms report per item (character or line) through a
// Progress; it forwards to its sink only every kStride items, so a tight loop pays one compare per
// item and the user interface sees no per-character calls. The sink decides how often to show it.

#include <QElapsedTimer>
#include <QLocale>
#include <QString>
#include <functional>

namespace kalmo {

class Progress {
public:
    using Sink = std::function<void(qint64 done, qint64 total)>;
    static constexpr qint64 kStride = 1 << 14;

    Progress() = default;  // reports nothing
    explicit Progress(Sink sink) : m_sink(std::move(sink)) {}

    /// `done` of `total` items are consumed.
    void at(qint64 done, qint64 total) const
    {
        if (m_sink && (done & (kStride - 1)) == 0)
            m_sink(done, total);
    }
    /// Forwards unconditionally (at the end of an operation, or for coarse steps).
    void report(qint64 done, qint64 total) const
    {
        if (m_sink)
            m_sink(done, total);
    }
    bool active() const { return static_cast<bool>(m_sink); }

private:
    Sink m_sink;
};

/// Turns progress into caption texts (prefix + percent + "%)"), at most one every `intervalMs`;
/// the first report after the start waits a full interval, so short operations never flicker.
class ThrottledProgress {
public:
    ThrottledProgress(QString prefix, std::function<void(const QString& caption)> show, int intervalMs = 250);
    void operator()(qint64 done, qint64 total);
    Progress progress() { return Progress([this](qint64 d, qint64 t) { (*this)(d, t); }); }

private:
    QString m_prefix;
    std::function<void(const QString&)> m_show;
    int m_interval;
    QElapsedTimer m_clock;
};

/// done / total * 100 with two decimals and the locale's decimal separator ("37,50" in Polish);
/// an empty total counts as finished.
QString formatPercent(qint64 done, qint64 total, const QLocale& locale = QLocale());

}  // namespace kalmo
