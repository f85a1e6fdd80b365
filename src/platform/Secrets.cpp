#include "platform/Secrets.h"

#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"

#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QTimer>
#include <optional>
#include <qt5keychain/keychain.h>

namespace kalmo::Secrets
{

namespace
{
const QString kService = QStringLiteral("Kalmo");
// A keyring that does not answer in this time is treated as absent for the run.
constexpr int kKeyringTimeoutMs = 10000;

struct State {
    QMutex mutex;
    QHash<QString, QString> session;
    bool keyringFailed = false;
};

State& state()
{
    static State s;
    return s;
}

struct JobOutcome {
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

/// Runs a keyring job to its end in a local loop that takes no user input.
JobOutcome runJob(QKeychain::Job* job)
{
    JobOutcome outcome;
    QEventLoop loop;
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        outcome.error = j->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
            outcome.text = read->textData();
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kKeyringTimeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

void markKeyringFailed()
{
    QMutexLocker lock(&state().mutex);
    state().keyringFailed = true;
}

void remember(const QString& name, const QString& value)
{
    QMutexLocker lock(&state().mutex);
    if (value.isEmpty())
        state().session.remove(name);
    else
        state().session.insert(name, value);
}

std::optional<QString> remembered(const QString& name)
{
    QMutexLocker lock(&state().mutex);
    const auto it = state().session.constFind(name);
    if (it == state().session.constEnd())
        return std::nullopt;
    return *it;
}

/// The old scrambled password still in the store, unscrambled; empty when none.
QString storedLegacy(const QString& name)
{
    try {
        SettingsStore& store = SettingsStore::instance();
        if (!store.isText(kMainKey, name))
            return {};
        return scramble(store.readText(kMainKey, name), kPasswordKey);
    } catch (const SettingsError&) {
        return {};
    }
}

void removeLegacy(const QString& name)
{
    try {
        SettingsStore& store = SettingsStore::instance();
        if (store.valueExists(kMainKey, name))
            store.deleteValue(kMainKey, name);
    } catch (const SettingsError&) {
    }
}

bool writeKeyring(const QString& name, const QString& value)
{
    if (!keyringAvailable())
        return false;
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(name);
    job->setTextData(value);
    if (runJob(job).error != QKeychain::NoError) {
        markKeyringFailed();
        return false;
    }
    return true;
}
} // namespace

bool keyringAvailable()
{
    QMutexLocker lock(&state().mutex);
    return !state().keyringFailed;
}

void resetSession()
{
    QMutexLocker lock(&state().mutex);
    state().session.clear();
    state().keyringFailed = false;
}

Secret read(const QString& name)
{
    if (const auto value = remembered(name))
        return { *value, keyringAvailable() ? Where::Keyring : Where::Session };

    const QString legacy = storedLegacy(name);
    if (keyringAvailable()) {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(name);
        const JobOutcome outcome = runJob(job);
        if (outcome.error == QKeychain::NoError) {
            removeLegacy(name);
            remember(name, outcome.text);
            return { outcome.text, outcome.text.isEmpty() ? Where::Nowhere : Where::Keyring };
        }
        if (outcome.error != QKeychain::EntryNotFound)
            markKeyringFailed();
        else if (legacy.isEmpty())
            return {};
        else if (writeKeyring(name, legacy)) {
            removeLegacy(name);
            remember(name, legacy);
            return { legacy, Where::Keyring };
        }
    }
    if (legacy.isEmpty())
        return {};
    remember(name, legacy);
    return { legacy, Where::Session };
}

Where write(const QString& name, const QString& value)
{
    if (value.isEmpty()) {
        remove(name);
        return Where::Nowhere;
    }
    remember(name, value);
    if (writeKeyring(name, value)) {
        removeLegacy(name);
        return Where::Keyring;
    }
    return Where::Session;
}

void remove(const QString& name)
{
    remember(name, QString());
    removeLegacy(name);
    if (!keyringAvailable())
        return;
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(name);
    const JobOutcome outcome = runJob(job);
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        markKeyringFailed();
}

} // namespace kalmo::Secrets
