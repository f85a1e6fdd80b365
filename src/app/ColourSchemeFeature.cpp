#include "app/ColourSchemeFeature.h"

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "settings/ColourScheme.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace kalmo
{

namespace
{

// Whether the application palette is ours rather than the desktop's.
bool g_schemePaletteSet = false;

// Repaints the window's colours once after palette changes, however many events a change sends.
class PaletteFollower : public QObject
{
public:
    explicit PaletteFollower(MainWindow& window)
        : QObject(&window)
        , m_window(window)
    {
        setObjectName(QStringLiteral("ColourSchemeFollower"));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window hears of a new application palette as a change of its own.
        const bool palette
            = event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
        if (watched == &m_window && palette && !m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                m_window.refreshColours();
            });
        }
        return false;
    }

private:
    MainWindow& m_window;
    bool m_pending = false;
};

} // namespace

bool applyStoredColourScheme()
{
    const ColourScheme scheme = storedColourScheme();
    if (scheme == ColourScheme::System) {
        if (!g_schemePaletteSet)
            return false;
        g_schemePaletteSet = false;
        // An empty palette resolves every role from the desktop's again, and keeps following it.
        QApplication::setPalette(QPalette());
        return true;
    }
    const QPalette wanted = schemePalette(scheme, QApplication::palette());
    if (g_schemePaletteSet && QApplication::palette() == wanted)
        return false;
    g_schemePaletteSet = true;
    QApplication::setPalette(wanted);
    return true;
}

KALMO_FEATURE(ColourScheme, 150)
{
    MainWindow& w = ctx.window;
    new PaletteFollower(w);
    // Before the window takes its colours from the palette.
    w.addStartupHook(8, [] { applyStoredColourScheme(); });
}

} // namespace kalmo
