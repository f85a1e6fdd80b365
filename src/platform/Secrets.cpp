/*
 * Implements Secrets around one mutex-guarded State holding this run's passwords, the keyring
 * verdict and whether the failure question was asked. keyringJob posts each job to a single worker
 * thread and queues its answer back to the application object's thread. readAsync, writeAsync and
 * removeAsync update the session map and the legacy store value first, then ask the keyring. A
 * failed job goes through keyringFailed, which either repeats the whole call or falls back to
 * memory only. The blocking read, write and remove wrap the asynchronous calls in waitFor.
 */
#include "platform/Secrets.h"

#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <optional>
#include <qt5keychain/keychain.h>

namespace kalmo::Secrets
{

namespace
{
const QString kService = QStringLiteral("Kalmo");

// session holds the passwords known in this run; keyringFailed makes keyringAvailable false until
// resetSession; failureAsked lets the handler be asked once per run.
struct State {
    QMutex mutex;
    QHash<QString, QString> session;
    bool keyringFailed = false;
    bool failureAsked = false;
    std::function<bool()> failureHandler;
};

State& state()
{
    static State s;
    return s;
}

/// The thread every keyring job runs on, in its own event loop. It ends with the application.
class KeyringThread
{
public:
    static KeyringThread& instance()
    {
        // Created once and never deleted; the post routine runs while the application object is
        // destroyed, ends the thread's event loop and waits at most 3000 ms for it.
        static KeyringThread* thread = [] {
            auto* t = new KeyringThread;
            qAddPostRoutine([] {
                KeyringThread& k = KeyringThread::instance();
                k.m_thread.quit();
                // A job still waiting for the keyring must not hold the program's exit.
                k.m_thread.wait(3000);
            });
            return t;
        }();
        return *thread;
    }
    void post(std::function<void()> work)
    {
        // m_worker lives on the keyring thread, so the queued call runs in that thread's event
        // loop, in posting order.
        QMetaObject::invokeMethod(&m_worker, std::move(work), Qt::QueuedConnection);
    }

private:
    KeyringThread()
    {
        m_thread.setObjectName(QStringLiteral("keyring"));
        // The worker is moved before the thread starts, so queued calls never reach it on the
        // creating thread.
        m_worker.moveToThread(&m_thread);
        m_thread.start();
    }
    QThread m_thread;
    QObject m_worker;
};

enum class JobKind { Read, Write, Delete };

struct JobOutcome {
    // Starts as an error so that an outcome the job never filled counts as a failure.
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

/// Runs one job on the keyring thread, with no time limit: the keyring's own prompt may be open.
JobOutcome runJob(JobKind kind, const QString& name, const QString& value)
{
    QKeychain::Job* job = nullptr;
    if (kind == JobKind::Read) {
        job = new QKeychain::ReadPasswordJob(kService);
    } else if (kind == JobKind::Write) {
        auto* write = new QKeychain::WritePasswordJob(kService);
        write->setTextData(value);
        job = write;
    } else {
        job = new QKeychain::DeletePasswordJob(kService);
    }
    job->setKey(name);
    JobOutcome outcome;
    QEventLoop loop;
    bool done = false;
    // The lambda captures locals by reference; this holds because the function does not return
    // before done is set.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        outcome.error = j->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
            outcome.text = read->textData();
        done = true;
        loop.quit();
    });
    // With autoDelete the job deletes itself after finishing, so no owner is needed here.
    job->setAutoDelete(true);
    job->start();
    // If finished was emitted inside start, the loop is skipped; otherwise exec would wait for a
    // signal that already came.
    if (!done)
        loop.exec();
    return outcome;
}

/// Runs a job on the keyring thread; `done` gets its outcome on the application's thread while
/// `context` lives.
void keyringJob(JobKind kind, const QString& name, const QString& value, QObject* context,
    std::function<void(const JobOutcome&)> done)
{
    // The QPointer becomes null when context is destroyed, so a late answer is dropped instead of
    // reaching a dead caller.
    QPointer<QObject> guard(context);
    KeyringThread::instance().post([kind, name, value, guard, done = std::move(done)] {
        const JobOutcome outcome = runJob(kind, name, value);
        // The answer is queued to the application object, so done runs on that object's thread,
        // never on the keyring thread.
        QMetaObject::invokeMethod(
            qApp,
            [guard, done, outcome] {
                if (guard)
                    done(outcome);
            },
            Qt::QueuedConnection);
    });
}

void markKeyringFailed()
{
    QMutexLocker lock(&state().mutex);
    state().keyringFailed = true;
}

/// A reachable keyring failed a job: the first time in a run the handler may ask for another try.
void keyringFailed(const std::function<void()>& retry, const std::function<void()>& giveUp)
{
    // The handler is copied under the lock and called after it is released, so a handler that
    // calls back into Secrets does not block on the mutex.
    std::function<bool()> handler;
    {
        QMutexLocker lock(&state().mutex);
        if (!state().failureAsked)
            handler = state().failureHandler;
        // failureAsked is set even when no handler is set, so a handler installed later is not
        // asked in this run.
        state().failureAsked = true;
    }
    if (handler && handler()) {
        retry();
        return;
    }
    markKeyringFailed();
    giveUp();
}

void remember(const QString& name, const QString& value)
{
    QMutexLocker lock(&state().mutex);
    // An empty value removes the name, so an empty password is never remembered and remembered()
    // gives nullopt for it.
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
        // Passing the stored text through scramble with kPasswordKey gives the plain password.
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

void removeAsync(const QString& name, QObject* context, std::function<void()> done)
{
    // Session and store are cleared before the keyring is asked, so the password is gone for this
    // run even when the keyring delete fails.
    remember(name, QString());
    removeLegacy(name);
    if (!keyringAvailable()) {
        done();
        return;
    }
    keyringJob(JobKind::Delete, name, {}, context, [name, context, done](const JobOutcome& outcome) {
        // A missing entry counts as removed.
        if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
            done();
        else
            keyringFailed([name, context, done] { removeAsync(name, context, done); }, done);
    });
}

/// Waits in a local loop for an asynchronous call's answer.
template <typename T> T waitFor(const std::function<void(QObject*, std::function<void(T)>)>& start)
{
    // context lives only while waitFor runs; once it returns, a late answer is dropped through the
    // guard in keyringJob.
    QObject context;
    QEventLoop loop;
    std::optional<T> result;
    start(&context, [&](T r) {
        result = std::move(r);
        loop.quit();
    });
    // A remembered password answers inside start, so the loop runs only when no result came yet;
    // user input stays excluded while waiting.
    if (!result)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *result;
}
} // namespace

bool keyringAvailable()
{
    {
        QMutexLocker lock(&state().mutex);
        // A failure earlier in this run outweighs any bus check until resetSession.
        if (state().keyringFailed)
            return false;
    }
    // Without a session bus there is no keyring to ask, and nothing to tell the user each run.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // A set bus address counts unless it is the "disabled:" address; example:
    // DBUS_SESSION_BUS_ADDRESS=disabled: gives false.
    if (!bus.isEmpty())
        return !bus.startsWith("disabled:");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Without an address, the bus socket in the runtime folder decides.
    return !runtime.isEmpty() && QFileInfo::exists(QFile::decodeName(runtime) + QStringLiteral("/bus"));
}

void resetSession()
{
    QMutexLocker lock(&state().mutex);
    state().session.clear();
    state().keyringFailed = false;
    state().failureAsked = false;
}

void setFailureHandler(std::function<bool()> handler)
{
    QMutexLocker lock(&state().mutex);
    state().failureHandler = std::move(handler);
}

QString failureQuestion()
{
    return QStringLiteral("Systemowy pęk kluczy, w którym program przechowuje hasła do poczty i serwera FTP, nie "
                          "wykonał zadania.\r\rDo zamknięcia programu hasła będą pamiętane tylko w pamięci, nie "
                          "zostaną nigdzie zapisane i przy następnym uruchomieniu trzeba je będzie podać "
                          "ponownie.\r\rCzy spróbować ponownie ???");
}

void readAsync(const QString& name, QObject* context, std::function<void(const Secret&)> done)
{
    // A password known in this run answers at once; it is reported as Keyring whenever the keyring
    // is available.
    if (const auto value = remembered(name)) {
        done({ *value, keyringAvailable() ? Where::Keyring : Where::Session });
        return;
    }
    // The legacy value is read before the keyring job, so fallBack and the migration below use the
    // same text.
    const QString legacy = storedLegacy(name);
    const auto fallBack = [name, legacy, done] {
        if (legacy.isEmpty()) {
            done({});
            return;
        }
        remember(name, legacy);
        done({ legacy, Where::Session });
    };
    if (!keyringAvailable()) {
        fallBack();
        return;
    }
    keyringJob(JobKind::Read, name, {}, context, [=](const JobOutcome& outcome) {
        if (outcome.error == QKeychain::NoError) {
            removeLegacy(name);
            remember(name, outcome.text);
            // An empty keyring value is reported as Nowhere but still clears the session entry
            // through remember.
            done({ outcome.text, outcome.text.isEmpty() ? Where::Nowhere : Where::Keyring });
        } else if (outcome.error == QKeychain::EntryNotFound) {
            if (legacy.isEmpty())
                done({});
            else
                writeAsync(name, legacy, context, [legacy, done](Where where) { done({ legacy, where }); });
        } else {
            // The retry repeats the whole read; giving up keeps the legacy value in memory only.
            keyringFailed([name, context, done] { readAsync(name, context, done); }, fallBack);
        }
    });
}

void writeAsync(const QString& name, const QString& value, QObject* context, std::function<void(Where)> done)
{
    const auto finish = [done](Where where) {
        if (done)
            done(where);
    };
    // An empty value means removal, reported as Nowhere.
    if (value.isEmpty()) {
        removeAsync(name, context, [finish] { finish(Where::Nowhere); });
        return;
    }
    // Remembered before the keyring job, so reads during the job already see the new value.
    remember(name, value);
    if (!keyringAvailable()) {
        finish(Where::Session);
        return;
    }
    keyringJob(JobKind::Write, name, value, context, [=](const JobOutcome& outcome) {
        if (outcome.error == QKeychain::NoError) {
            // The legacy value is removed only after the keyring holds the new one.
            removeLegacy(name);
            finish(Where::Keyring);
        } else {
            keyringFailed([name, value, context, done] { writeAsync(name, value, context, done); },
                [finish] { finish(Where::Session); });
        }
    });
}

Secret read(const QString& name)
{
    return waitFor<Secret>([&name](QObject* context, std::function<void(Secret)> done) {
        readAsync(name, context, [done](const Secret& s) { done(s); });
    });
}

Where write(const QString& name, const QString& value)
{
    return waitFor<Where>(
        [&](QObject* context, std::function<void(Where)> done) { writeAsync(name, value, context, std::move(done)); });
}

void remove(const QString& name)
{
    // The bool only ends the wait, since removal has no result to give.
    waitFor<bool>([&name](QObject* context, std::function<void(bool)> done) {
        removeAsync(name, context, [done] { done(true); });
    });
}

} // namespace kalmo::Secrets
