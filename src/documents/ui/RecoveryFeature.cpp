#include "documents/ui/RecoveryFeature.h"

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "documents/AtomicSave.h"
#include "documents/DocumentRules.h"
#include "documents/ui/DocumentController.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QToolBar>
#include <algorithm>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kalmo
{

using namespace recovery;

namespace
{

const QString kObjectName = QStringLiteral("RecoveryFeature");
// The record a window started by a restoring window takes over.
const char kRecoverVariable[] = "KALMO_RECOVER_ID";

std::vector<RecoveryFeature*>& liveFeatures()
{
    static std::vector<RecoveryFeature*> features;
    return features;
}

bool recoveryEnabled()
{
    try {
        return Settings::boolean(QStringLiteral("Options.Recovery"));
    } catch (const SettingsError&) {
        return true;
    }
}

QString timeText(qint64 ms)
{
    return QLocale::system().toString(QDateTime::fromMSecsSinceEpoch(ms), QLocale::ShortFormat);
}

int g_signalPipe[2] = { -1, -1 };
volatile std::sig_atomic_t g_signalled = 0;

void onTerminationSignal(int signal)
{
    // A second signal while the records are being synced ends the program at once.
    if (g_signalled)
        ::_exit(128 + signal);
    g_signalled = signal;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

RecoveryFeature::RecoveryFeature(MainWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_editor(window.editor())
    , m_folder(recoveryFolder())
{
    setObjectName(kObjectName);
    liveFeatures().push_back(this);
    m_current.pid = QCoreApplication::applicationPid();
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    m_longestWait.setSingleShot(true);
    m_longestWait.setInterval(kLongestWaitMs);
    connect(&m_pause, &QTimer::timeout, this, [this] { flush(); });
    connect(&m_longestWait, &QTimer::timeout, this, [this] { flush(); });

    connect(m_editor.widget(), &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char* text, int length, int, int, int, int, int, int) {
            onChange(position, type, text, length);
        });
    connect(&m_editor, &Editor::modificationChanged, this, [this](bool) { onModificationChanged(); });
    connect(&m_editor, &Editor::loadStarted, this, [this] {
        // The whole text goes; what was typed before it matters no more.
        m_loading = true;
        m_unread = {};
    });
    connect(&m_editor, &Editor::loadFinished, this, &RecoveryFeature::onLoadFinished);
    m_window.addResetHook([this] { rebase(QString()); });
    connect(&m_window, &MainWindow::closeAccepted, this, &RecoveryFeature::discard);
    m_window.installEventFilter(this);
    if (DocumentController* docs = DocumentController::of(&m_window)) {
        connect(docs, &DocumentController::fileOpened, this, [this](const QString& path) { rebase(path); });
        connect(docs, &DocumentController::fileSaved, this, [this](const QString& path) {
            if (!m_editor.isModified()) {
                rebase(path);
                return;
            }
            // Typed while an autosave wrote the file: the file no longer is the base of what
            // was typed before, so the text is taken whole once.
            m_current.fileName = path;
            m_sendHeader = true;
            m_baseUnknown = true;
            scheduleWrite();
        });
        connect(docs, &DocumentController::formatChanged, this, &RecoveryFeature::onFormatChanged);
    }
}

RecoveryFeature::~RecoveryFeature()
{
    auto& features = liveFeatures();
    features.erase(std::remove(features.begin(), features.end(), this), features.end());
    if (!m_closed && m_writer)
        flush(true);
    const bool recordLeft = m_writer && QFileInfo::exists(m_writer->path());
    m_writer.reset();
    if (m_lock && !recordLeft)
        m_lock->removeFile();
}

RecoveryFeature* RecoveryFeature::of(const QObject* window)
{
    return window ? window->findChild<RecoveryFeature*>(kObjectName, Qt::FindDirectChildrenOnly) : nullptr;
}

QString RecoveryFeature::recordId() const
{
    return m_writer ? m_writer->id() : QString();
}

QString RecoveryFeature::recordPath() const
{
    return m_writer ? m_writer->path() : QString();
}

QString RecoveryFeature::notice() const
{
    return m_noticeLabel ? m_noticeLabel->text() : QString();
}

void RecoveryFeature::onChange(int position, int type, const char*, int length)
{
    if (m_loading || m_closed)
        return;
    const bool insert = type & QsciScintillaBase::SC_MOD_BEFOREINSERT;
    if (!insert && !(type & QsciScintillaBase::SC_MOD_BEFOREDELETE))
        return;
    // The control tells before it changes the text and gives no inserted text then: an insert is
    // read once it is in, at the next change or hand-over, while it still stands where it went.
    takeInsert();
    if (insert)
        m_unread = { position, length };
    else
        m_pending.push_back({ position, length, {} });
    scheduleWrite();
}

void RecoveryFeature::takeInsert()
{
    if (m_unread.position < 0 || m_loading)
        return;
    const auto [position, length] = m_unread;
    m_unread = {};
    QByteArray bytes(static_cast<int>(length), Qt::Uninitialized);
    m_editor.widget()->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, static_cast<long>(position),
        static_cast<long>(position + length), bytes.data());
    // Typing goes on where it left off: one edit, not one per key.
    Edit* last = m_pending.empty() ? nullptr : &m_pending.back();
    if (last && last->removed == 0 && last->position + last->inserted.size() == position)
        last->inserted.append(bytes);
    else
        m_pending.push_back({ position, 0, std::move(bytes) });
}

void RecoveryFeature::scheduleWrite()
{
    m_pause.start();
    if (!m_longestWait.isActive())
        m_longestWait.start();
}

void RecoveryFeature::onModificationChanged()
{
    // Back at the file's text (saved, undone, or a new document): the record ends at once.
    if (!m_editor.isModified())
        flush();
    else
        scheduleWrite();
}

void RecoveryFeature::rebase(const QString& path)
{
    auto* docs = DocumentController::of(&m_window);
    m_current.fileName = path;
    m_current.format = docs ? docs->format() : TextFormat {};
    m_current.hasBase = !path.isEmpty();
    m_current.base = BaseFile {};
    const long length = m_editor.widget()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (m_current.hasBase) {
        m_current.base.identity = fileIdentity(path);
        m_current.base.textLength = length;
    }
    m_pending.clear();
    m_unread = {};
    m_sendHeader = m_sendRebase = true;
    // No file, yet text (an open that failed and left the document as it was): taken whole once.
    m_baseUnknown = !m_current.hasBase && length > 0;
}

void RecoveryFeature::onLoadFinished()
{
    m_loading = false;
    // What the load put in is not a list of changes; a rebase usually follows at once.
    m_pending.clear();
    m_unread = {};
    m_baseUnknown = true;
}

void RecoveryFeature::onFormatChanged()
{
    if (auto* docs = DocumentController::of(&m_window))
        m_current.format = docs->format();
    m_sendHeader = true;
    if (m_editor.isModified())
        scheduleWrite();
}

bool RecoveryFeature::ensureWriter()
{
    if (m_writer)
        return true;
    if (const int e = ensureRecoveryFolder(m_folder)) {
        onReport({ false, e, 0, false });
        return false;
    }
    if (!m_lock) {
        for (int attempt = 0; attempt < 3 && !m_lock; ++attempt)
            m_lock = RecordLock::take(m_folder, newRecordId());
        if (!m_lock) {
            onReport({ false, errno ? errno : EACCES, 0, false });
            return false;
        }
    }
    m_writer = std::make_unique<RecoveryWriter>(m_folder, m_lock->id(), [this](const WriteReport& report) {
        QMetaObject::invokeMethod(
            this, [this, report] { onReport(report); }, Qt::QueuedConnection);
    });
    m_sendHeader = m_sendRebase = true;
    return true;
}

void RecoveryFeature::flush(bool wait)
{
    m_pause.stop();
    m_longestWait.stop();
    if (m_closed)
        return;
    takeInsert();
    const bool modified = m_editor.isModified();
    if (!recoveryEnabled()) {
        // Off: nothing is written, and a record made before goes.
        m_pending.clear();
        m_baseUnknown = true;
        if (m_writer && m_keepSent) {
            WriterBatch end;
            end.end = true;
            m_writer->submit(std::move(end));
            m_keepSent = false;
            wait = true;
        }
        if (wait && m_writer)
            m_writer->sync();
        return;
    }
    if (!m_writer && (!modified || !ensureWriter())) {
        if (modified) {
            // The folder refuses records: what is pending would only pile up.
            m_pending.clear();
            m_baseUnknown = true;
        }
        return;
    }
    WriterBatch batch;
    if (m_sendHeader)
        batch.header = m_current;
    batch.rebase = m_sendRebase;
    if (m_baseUnknown) {
        m_pending.clear();
        if (modified) {
            // Rare (a text loaded from elsewhere than its file): the whole text, once.
            batch.snapshot = m_editor.utf8Text();
            m_baseUnknown = false;
        }
    }
    batch.edits = std::move(m_pending);
    m_pending.clear();
    batch.keep = modified;
    batch.end = !modified;
    m_sendHeader = m_sendRebase = false;
    // The user's decision is final at once: a kill right after saving or "Nie" must not bring
    // the text back, so the record is gone before the window goes on.
    const bool ending = m_keepSent && !modified;
    m_keepSent = modified;
    m_writer->submit(std::move(batch));
    if (wait || ending)
        m_writer->sync();
}

void RecoveryFeature::onReport(const WriteReport& report)
{
    m_recordSize = report.recordSize;
    if (report.needSnapshot && !m_baseUnknown) {
        m_baseUnknown = true;
        if (m_editor.isModified())
            scheduleWrite();
    }
    if (report.ok) {
        m_failureShown = false;
    } else if (!m_failureShown) {
        m_failureShown = true;
        addNotice(QStringLiteral("Nie mogę zapisać kopii niezapisanego tekstu w folderze '") + m_folder
            + QStringLiteral("' (") + systemErrorText(report.error)
            + QStringLiteral("). Praca z dokumentem trwa dalej, ale po awarii programu tego tekstu nie będzie "
                             "można odzyskać !!!"));
    }
    Q_EMIT written();
}

void RecoveryFeature::discard()
{
    // The user closed the window: saved, or answered "Nie". Nothing of it is to come back.
    m_pause.stop();
    m_longestWait.stop();
    m_pending.clear();
    m_unread = {};
    if (m_writer) {
        WriterBatch end;
        end.end = true;
        m_writer->submit(std::move(end));
        m_writer->sync();
    }
    m_keepSent = false;
    m_closed = true;
}

bool RecoveryFeature::eventFilter(QObject* watched, QEvent* event)
{
    // The options dialog may have switched records off; it gives the window back its focus.
    if (watched == &m_window && event->type() == QEvent::WindowActivate && m_keepSent && !recoveryEnabled())
        flush();
    return QObject::eventFilter(watched, event);
}

void RecoveryFeature::addNotice(const QString& text)
{
    if (!m_bar) {
        m_bar = new QToolBar(&m_window);
        m_bar->setObjectName(QStringLiteral("RecoveryBar"));
        m_bar->setMovable(false);
        m_bar->setFloatable(false);
        m_noticeLabel = new QLabel(m_bar);
        m_noticeLabel->setObjectName(QStringLiteral("RecoveryNotice"));
        m_noticeLabel->setWordWrap(true);
        m_noticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_bar->addWidget(m_noticeLabel);
        QAction* close = m_bar->addAction(QStringLiteral("Zamknij"));
        connect(close, &QAction::triggered, m_bar, &QWidget::hide);
        m_window.addToolBar(Qt::TopToolBarArea, m_bar);
    }
    const QString old = m_noticeLabel->text();
    m_noticeLabel->setText(old.isEmpty() ? text : old + QLatin1Char('\n') + text);
    m_bar->show();
}

RecoveryFeature::Restore RecoveryFeature::restore(const QString& id)
{
    std::optional<RecordLock> lock = RecordLock::take(m_folder, id);
    if (!lock)
        return Restore::Taken;
    const std::optional<ParsedRecord> parsed = readRecord(m_folder, id);
    if (!parsed)
        return Restore::Taken; // gone meanwhile
    const RecordHeader& h = parsed->header;
    const QString name = h.fileName.isEmpty() ? QStringLiteral("Bez nazwy") : h.fileName;
    const RecoveredText text = recoverText(*parsed);
    switch (text.status) {
    case RecoveredText::Status::Unreadable:
        addNotice(QStringLiteral("Zapis odzyskiwania '") + id
            + QStringLiteral("' jest uszkodzony i nie da się z niego odzyskać tekstu. Pozostaje w folderze '")
            + m_folder + QStringLiteral("' !!!"));
        return Restore::NotRestored;
    case RecoveredText::Status::FileChanged:
    case RecoveredText::Status::FileMissing:
        addNotice(QStringLiteral("Nie mogę przywrócić niezapisanych zmian pliku '") + name + QStringLiteral("' z ")
            + timeText(parsed->timeMs)
            + (text.status == RecoveredText::Status::FileChanged
                    ? QStringLiteral(": plik został w międzyczasie zmieniony na dysku przez inny program")
                    : QStringLiteral(": pliku nie ma już na dysku albo nie da się go odczytać"))
            + QStringLiteral(". Zapis odzyskiwania zachowano; każdy wpisany fragment z jego położeniem poda "
                             "polecenie: kalmo-text recovery extract ")
            + id);
        return Restore::NotRestored;
    case RecoveredText::Status::Whole:
    case RecoveredText::Status::Applied:
        break;
    }

    // This window's own record, if it had one, had nothing unsaved: the window is free.
    if (m_writer) {
        discard();
        m_writer.reset();
        m_closed = false;
    }
    if (m_lock)
        m_lock->removeFile();
    m_lock = std::move(lock);

    auto* docs = DocumentController::of(&m_window);
    if (!h.fileName.isEmpty() && m_window.syntax().pickForFile)
        m_window.syntax().pickForFile(h.fileName);
    m_editor.setReadOnly(false);
    m_editor.loadText(QString::fromUtf8(text.utf8));
    m_editor.setLineBreakStyle(h.format.lineBreak);
    m_window.setFileName(h.fileName);
    m_window.setCaption(
        h.fileName.isEmpty() ? m_window.programCaption() : documentTitle(m_window.programCaption(), h.fileName, false));
    if (docs) {
        docs->setFormat(h.format);
        // A later change of the file on disk is asked about as for any document read from it.
        docs->watchFile(h.fileName, h.hasBase ? h.base.identity : fileIdentity(h.fileName));
    }
    if (m_window.syntax().applyAfterOpen)
        m_window.syntax().applyAfterOpen();

    m_current = h;
    m_current.pid = QCoreApplication::applicationPid();
    m_pending.clear();
    m_unread = {};
    m_baseUnknown = false;
    m_sendHeader = m_sendRebase = false;
    m_writer = std::make_unique<RecoveryWriter>(m_folder, m_lock->id(), [this](const WriteReport& report) {
        QMetaObject::invokeMethod(
            this, [this, report] { onReport(report); }, Qt::QueuedConnection);
    });
    WriterBatch adopt;
    adopt.adopt = *parsed;
    adopt.adopt->header.pid = m_current.pid;
    adopt.keep = true;
    m_writer->submit(std::move(adopt));
    m_keepSent = true;
    m_editor.setModified(true);

    QString notice = QStringLiteral("Przywrócono niezapisany tekst z ") + timeText(parsed->timeMs)
        + QStringLiteral(" (") + name
        + QStringLiteral("): program zakończył działanie, zanim dokument został zapisany.");
    if (text.fileNewer)
        notice += QStringLiteral(" Plik na dysku został później zmieniony przez inny program; przed zapisaniem "
                                 "zostaniesz o to zapytany.");
    if (parsed->damaged)
        notice += QStringLiteral(" Zapis odzyskiwania był uszkodzony: przywrócono tylko tę część zmian, którą "
                                 "potwierdzają sumy kontrolne.");
    addNotice(notice);
    return Restore::Restored;
}

void RecoveryFeature::startWindowFor(const QString& id)
{
    // A new window, as "Nowe okno" starts one, told which record to take.
    const auto* docs = DocumentController::of(&m_window);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRecoverVariable), id);
    process.setProcessEnvironment(env);
    process.setProgram(docs ? docs->programPath : QCoreApplication::applicationFilePath());
    process.startDetached();
}

void RecoveryFeature::restoreOrphans()
{
    const QString only = qEnvironmentVariable(kRecoverVariable);
    // Windows this one starts later ("Nowe okno") must not take the same record.
    qunsetenv(kRecoverVariable);
    if (!recoveryEnabled())
        return;
    if (!only.isEmpty()) {
        restore(only);
        return;
    }
    // Lock files left by windows that kept no record.
    const QStringList locks = QDir(m_folder).entryList({ QStringLiteral("*.lock") }, QDir::Files);
    for (const QString& lockName : locks) {
        const QString id = lockName.chopped(5);
        if (!QFileInfo::exists(recovery::recordPath(m_folder, id)))
            if (auto stale = RecordLock::take(m_folder, id))
                stale->removeFile();
    }
    // The window is free unless the command line opened a file into it.
    bool free = m_window.fileName().isEmpty() && !m_editor.isModified();
    for (const RecordInfo& record : orphanRecords(m_folder)) {
        // A record with nothing to give back gets its notice here, not a window of its own.
        if (!record.readable) {
            restore(record.id);
            continue;
        }
        if (!free) {
            startWindowFor(record.id);
            continue;
        }
        if (restore(record.id) == Restore::Restored)
            free = false;
    }
}

void RecoveryFeature::syncAll()
{
    for (RecoveryFeature* feature : liveFeatures())
        if (feature->m_editor.isModified() || feature->m_keepSent)
            feature->flush(true);
}

void RecoveryFeature::startProgram(MainWindow& window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
            char byte = 0;
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[1], &byte, 1);
            syncAll();
            QCoreApplication::exit(0);
        });
        struct sigaction action {
        };
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : { SIGTERM, SIGHUP, SIGINT })
            ::sigaction(signal, &action, nullptr);
    }
    // The desktop session is ending: the records are synced and no question is asked; the text
    // comes back at the next start.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) { syncAll(); });
    QObject::connect(&window, &MainWindow::firstShown, &window, [&window] {
        QTimer::singleShot(0, &window, [&window] {
            if (RecoveryFeature* feature = of(&window))
                feature->restoreOrphans();
        });
    });
}

} // namespace kalmo

KALMO_FEATURE(Recovery, 215)
{
    new kalmo::RecoveryFeature(ctx.window);
}
