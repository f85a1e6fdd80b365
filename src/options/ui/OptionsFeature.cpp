// The options dialog joins the main window: "Ustawienia programu" (also "Opcje" on the context
// menu), "Opcje kolorowania" of the colouring menu, the first-run question's "Tak" and every other
// module's showOptions(). The dialog itself is made the first time it is opened.

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "options/ui/OptionsDialog.h"
#include "platform/Secrets.h"

#include <QApplication>
#include <QKeySequence>

namespace kalmo::options
{

namespace
{

// Lets the process-wide opener find the context of the window it is asked to open on.
class OptionsOpener : public QObject
{
public:
    OptionsOpener(AppContext& ctx)
        : QObject(&ctx.window)
        , m_ctx(ctx)
    {
        setObjectName(QStringLiteral("OptionsOpener"));
    }
    AppContext& context() const { return m_ctx; }

private:
    AppContext& m_ctx;
};

// The password fields read and write the keyring, never the settings store, and never wait for it.
PasswordHooks keyringHooks(const QString& name)
{
    return { [name](QObject* context, std::function<void(const QString&)> done) {
                Secrets::readAsync(name, context, [done](const Secrets::Secret& s) { done(s.value); });
            },
        [name](const QString& value) { Secrets::writeAsync(name, value, qApp); } };
}

const bool keyringInstalled = [] {
    OptionsDialog::setPasswordHooks(keyringHooks(Secrets::kMailPassword), keyringHooks(Secrets::kFtpPassword));
    // The first failure of a reachable keyring in a run is said once, with the offer to try again.
    Secrets::setFailureHandler([] {
        return dialogs().message(QApplication::activeWindow(),
                   { QStringLiteral("UWAGA !!!"), Secrets::failureQuestion(), MessageIcon::Warning,
                       Answer::Yes | Answer::No })
            == Answer::Yes;
    });
    return true;
}();

} // namespace

} // namespace kalmo::options

KALMO_FEATURE(OptionsDialog, 950)
{
    using namespace kalmo;
    using kalmo::options::OptionsDialog;
    new options::OptionsOpener(ctx);
    setOptionsOpener([](MainWindow& window, OptionsPage page, const QString& focus) {
        if (auto* opener
            = window.findChild<options::OptionsOpener*>(QStringLiteral("OptionsOpener"), Qt::FindDirectChildrenOnly))
            OptionsDialog::of(opener->context()).showOn(page, focus);
    });
    ctx.window.openOptions = [&ctx] { OptionsDialog::of(ctx).showOn(std::nullopt); };
    ctx.commands.add({ .name = QStringLiteral("Ustawienia1"),
        .caption = QStringLiteral("Ustawienia programu"),
        .handler = QStringLiteral("Ustawienia1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+U")),
        .placements = { { QStringLiteral("&Plik"), 9500, {}, {}, true },
            { kContextMenu, 9500, QStringLiteral("Opcje"), QStringLiteral("Opcje1"), true } },
        .run = [&ctx] { OptionsDialog::of(ctx).showOn(std::nullopt); } });
    // Opened from the colouring menu the main window stays enabled.
    ctx.commands.add({ .name = QStringLiteral("Opcjekolorowania1"),
        .caption = QStringLiteral("Opcje kolorowania"),
        .handler = QStringLiteral("Opcjekolorowania1Click"),
        .placements = { { QStringLiteral("K&olorowanie"), 20 } },
        .run = [&ctx] {
            OptionsDialog::of(ctx).showOn(OptionsPage::Colouring, QStringLiteral("cb_KolorujSkladnie"), false);
        } });
}
