/*
 * Keeps the program's settings in an SQLite file laid out as a tree of keys. Table keys holds
 * backslash-separated paths with a parent link and a case-folded copy for lookup; table vals holds
 * typed values per key, with a sequence number for enumeration order. Every public read and write
 * runs through transaction, which first checks that the file is still the one opened and still a
 * database, then runs the body in an IMMEDIATE transaction. A SettingsError from the file switches
 * the store to an in-memory database, copying the file's values when they can still be read. It
 * then records a StoreFailure to report once, calls the failure listener and reruns the body
 * there. One shared instance is created on first use from defaultFilePath.
 */
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalmo {

namespace {
// Another instance holds the file only for one short transaction; a lock held longer than this
// is a store we cannot use, and the start-up must not hang on it.
constexpr int kBusyTimeoutMs = 2000;

// resetInstance destroys the shared store, and the next instance() call opens the file again.
std::unique_ptr<SettingsStore>& instanceSlot()
{
    static std::unique_ptr<SettingsStore> store;
    return store;
}

// Static, so it can be set before the instance exists and survives resetInstance.
std::function<void()>& failureListener()
{
    static std::function<void()> listener;
    return listener;
}

// A null handle means SQLite could not allocate a connection, reported as out of memory. Otherwise
// the extended code is cut to its primary code by its low byte, and the OS errno is kept for
// failureReason.
SettingsError errorOf(sqlite3* db, const std::string& what)
{
    if (!db)
        return SettingsError("settings store: " + what + ": out of memory", SQLITE_NOMEM);
    return SettingsError("settings store: " + what + ": " + sqlite3_errmsg(db), sqlite3_extended_errcode(db) & 0xff,
                         sqlite3_system_errno(db));
}

// Whether the database is sound and, when it has our tables, has them with our columns.
bool usable(sqlite3* db, QString* problem, bool* hasValues = nullptr)
{
    // A sound file makes quick_check return one row reading "ok"; any other text is copied into
    // problem.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc = sqlite3_step(st);
    const bool sound = rc == SQLITE_ROW && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    if (rc == SQLITE_ROW && !sound && problem)
        *problem = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (!sound)
        return false;
    // Each probe returns a row only for a file that cannot be ours: vals without a matching keys
    // table, or either table lacking any of its columns. SQLITE_DONE therefore means acceptable,
    // and a file with neither table passes and gets them from createSchema.
    for (const char* probe : {"SELECT 1 FROM sqlite_schema WHERE name IN ('keys', 'vals') AND"
                              " (SELECT count(*) FROM pragma_table_info('keys') WHERE name IN"
                              " ('id', 'parent', 'folded', 'name')) <> 4",
                              "SELECT 1 FROM sqlite_schema WHERE name = 'vals' AND"
                              " (SELECT count(*) FROM pragma_table_info('vals') WHERE name IN"
                              " ('key', 'folded', 'name', 'kind', 'data', 'seq')) <> 6"}) {
        if (sqlite3_prepare_v2(db, probe, -1, &st, nullptr) != SQLITE_OK)
            return false;
        rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            if (problem)
                *problem = QStringLiteral("foreign tables");
            return false;
        }
    }
    // Lets copyInto tell a copy that holds the values table from an empty one.
    if (hasValues) {
        *hasValues = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'vals'", -1, &st, nullptr) ==
                         SQLITE_OK &&
                     sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    return true;
}

// A read-only copy of the file's last checkpointed state, for a file system nobody can write.
sqlite3* openImmutable(const QString& path)
{
    // immutable=1 makes SQLite skip locking and change detection, so no lock or shared-memory file
    // has to be created beside it.
    const QByteArray uri = "file:" + QUrl::fromLocalFile(path).toEncoded(QUrl::RemoveScheme) + "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even when it fails, so it is closed here.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool copyInto(sqlite3* memory, sqlite3* source)
{
    // Copies the whole database in one step (-1 means all pages). The copy counts only when it
    // passes usable and contains vals.
    sqlite3_backup* copy = sqlite3_backup_init(memory, "main", source, "main");
    if (!copy)
        return false;
    const int rc = sqlite3_backup_step(copy, -1);
    sqlite3_backup_finish(copy);
    bool hasValues = false;
    return rc == SQLITE_DONE && usable(memory, nullptr, &hasValues) && hasValues;
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder check comes first, then the errno, then the SQLite primary code. CANTOPEN and IOERR
// append the system text when an errno is known.
QString failureReason(const QString& path, int code, int systemError)
{
    if (QFileInfo(path).isDir())
        return QStringLiteral("w miejscu pliku jest folder");
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("brak miejsca na dysku");
    case EROFS:
        return QStringLiteral("plik lub jego folder jest tylko do odczytu");
    case EACCES:
    case EPERM:
        return QStringLiteral("brak uprawnień do pliku lub jego folderu");
    default:
        break;
    }
    switch (code) {
    case SQLITE_NOTADB:
        return QStringLiteral("plik nie jest bazą ustawień programu");
    case SQLITE_CORRUPT:
        return QStringLiteral("plik jest uszkodzony");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("plik jest zablokowany przez inny program");
    case SQLITE_READONLY:
        return QStringLiteral("plik lub jego folder jest tylko do odczytu");
    case SQLITE_FULL:
        return QStringLiteral("brak miejsca na dysku");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("brak uprawnień do pliku lub jego folderu");
    case SQLITE_NOMEM:
        return QStringLiteral("brak pamięci");
    case SQLITE_NOTFOUND:
        return QStringLiteral("plik został usunięty lub zastąpiony przez inny program");
    case SQLITE_CANTOPEN:
        return systemError ? QStringLiteral("nie mogę otworzyć ani utworzyć pliku: %1").arg(systemText(systemError))
                           : QStringLiteral("nie mogę otworzyć ani utworzyć pliku");
    case SQLITE_IOERR:
        return systemError ? QStringLiteral("błąd odczytu lub zapisu: %1").arg(systemText(systemError))
                           : QStringLiteral("błąd odczytu lub zapisu");
    default:
        return QStringLiteral("błąd bazy ustawień: %1").arg(QString::fromUtf8(sqlite3_errstr(code)));
    }
}
}  // namespace

QString storeFailureMessage(const StoreFailure& failure)
{
    // The wording depends on whether the file's values were carried into memory; %1 and %2 are
    // filled with the path and reason at the end.
    QString text = failure.valuesKept
                       ? QStringLiteral("Nie mogę zapisywać ustawień w pliku '%1' (%2). Program działa dalej na "
                                        "ustawieniach odczytanych z tego pliku i przechowywanych w pamięci")
                       : QStringLiteral("Nie mogę odczytać ani zapisać ustawień w pliku '%1' (%2). Program działa "
                                        "dalej na ustawieniach domyślnych przechowywanych w pamięci");
    text += QStringLiteral(": zmiany ustawień obowiązują tylko do zamknięcia programu i nie zostaną zapisane.");
    // The note that the file is untouched is added only when the file still exists.
    if (QFileInfo::exists(failure.filePath))
        text += QStringLiteral(" Plik ustawień pozostaje nienaruszony.");
    text += QStringLiteral(" !!!");
    // Both strings are substituted in one pass, so a path containing "%2" is not expanded again.
    return text.arg(failure.filePath, failure.reason);
}

QString normaliseKeyPath(const QString& key)
{
    // Empty segments are dropped, so leading, trailing and doubled backslashes vanish: "\A\\B\"
    // becomes "A\B".
    const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

QString foldName(const QString& name)
{
    // Full Unicode case folding makes lookups ignore case, while the stored name keeps its
    // spelling.
    return name.toCaseFolded();
}

// RAII wrapper for one prepared statement.
struct SettingsStore::Statement {
    // A failed prepare throws from the constructor, so the destructor does not run for that
    // statement.
    Statement(SettingsStore& store, const char* sql) : m_store(store)
    {
        if (sqlite3_prepare_v2(store.m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            store.fail("prepare");
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement& bind(int i, const QString& s)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is destroyed on
        // return.
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(m_stmt, i, u.constData(), u.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, qint64 v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Statement& bindBlob(int i, const QByteArray& b)
    {
        sqlite3_bind_blob(m_stmt, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        return *this;
    }
    // True for each row and false at the end; any other result code throws through fail.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_store.fail("step");
        return false;
    }
    QString text(int col) const
    {
        // The byte count is passed, so text containing NUL characters is read whole.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)),
                                 sqlite3_column_bytes(m_stmt, col));
    }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    QByteArray blob(int col) const
    {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, col)), sqlite3_column_bytes(m_stmt, col));
    }

    // Routes errors through fail, which reads the message from the store's current connection.
    SettingsStore& m_store;
    sqlite3_stmt* m_stmt = nullptr;
};

QString settingsErrorNotice(const SettingsError& error)
{
    // Taking the notice marks it as told, so the detailed failure text appears once; later errors
    // get the generic message.
    if (const auto failure = SettingsStore::instance().takeFailureNotice())
        return storeFailureMessage(*failure);
    return QStringLiteral("Nie mogę odczytać ani zapisać ustawień programu (%1) !!!").arg(QString::fromUtf8(error.what()));
}

// A failure while opening does not escape: the store starts in memory instead, unless the memory
// database itself cannot be opened, in which case moveToMemory throws.
SettingsStore::SettingsStore(const QString& filePath) : m_path(filePath)
{
    try {
        openFile();
    } catch (const SettingsError& e) {
        moveToMemory(e);
    }
}

SettingsStore::~SettingsStore()
{
    // With statements still open, close_v2 defers the close until they are finalised.
    sqlite3_close_v2(m_db);
}

void SettingsStore::openFile()
{
    // The parent folders are created first because SQLite does not create them.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
        throw errorOf(m_db, "cannot open " + m_path.toStdString());
    // Set before usable, so the checks also wait up to kBusyTimeoutMs for another instance's lock.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // A damaged or foreign file is refused before anything could be written to it.
    QString problem;
    if (!usable(m_db, &problem)) {
        // A real SQLite error during the check (busy, I/O and the like) is thrown as is. A check
        // that ran and found damage or foreign tables is mapped to CORRUPT or NOTADB for
        // failureReason.
        const int code = sqlite3_extended_errcode(m_db) & 0xff;
        if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
            throw errorOf(m_db, "check");
        throw SettingsError("settings store: check: " + problem.toStdString(),
                            problem == QLatin1String("foreign tables") ? SQLITE_NOTADB : SQLITE_CORRUPT);
    }
    // WAL lets other instances keep reading during a write; with synchronous=NORMAL, a sync
    // happens at checkpoints rather than on each commit.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    createSchema();
    // Device and inode are recorded only after the schema exists, for checkFileIdentity to compare
    // before each outer transaction.
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        throw SettingsError("settings store: the file vanished while opened", SQLITE_NOTFOUND, errno);
    m_device = st.st_dev;
    m_inode = st.st_ino;
}

void SettingsStore::checkFileIdentity() const
{
    // The connection keeps working on a file that was deleted or renamed away; what it writes
    // then would be lost without a word.
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != m_device ||
        st.st_ino != m_inode)
        throw SettingsError("settings store: the file was deleted or replaced", SQLITE_NOTFOUND);
    // Another program overwriting the file in place keeps its identity; SQLite may not read the
    // header again before writing pages over the stranger's bytes.
    // Read through SQLite's own descriptor: opening and closing another descriptor of the file
    // would drop this process's POSIX locks on it, and another process closing its connection
    // would then delete the write-ahead log this one still writes to.
    if (st.st_size > 0) {
        // Runs only for a non-empty file, since an empty file has no header yet. The 16 bytes
        // compared are the format string plus its terminating NUL.
        sqlite3_file* file = nullptr;
        char header[16] = {};
        if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
            !file->pMethods || file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK ||
            QByteArray(header, sizeof header) != QByteArray("SQLite format 3", 16))
            throw SettingsError("settings store: the file is no longer a database", SQLITE_NOTADB);
    }
}

void SettingsStore::createSchema()
{
    // IF NOT EXISTS makes this a no-op on an existing file. The primary key (key, folded) allows
    // one value per case-folded name in each key.
    runTransaction([this] {
        exec("CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY, parent INTEGER, folded TEXT UNIQUE NOT NULL,"
             " name TEXT NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS vals(key INTEGER NOT NULL, folded TEXT NOT NULL, name TEXT NOT NULL,"
             " kind INTEGER NOT NULL, data, seq INTEGER NOT NULL, PRIMARY KEY(key, folded))");
    });
}

void SettingsStore::moveToMemory(const SettingsError& error)
{
    StoreFailure failure;
    failure.filePath = m_path;
    failure.code = error.code();
    int systemError = error.systemError();
    // Opening tries read-write, then read-only, and reports the last errno (often a missing
    // journal file); a folder nobody may write to tells the real reason.
    if (error.code() == SQLITE_CANTOPEN &&
        ::access(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), W_OK) != 0)
        systemError = errno;
    failure.reason = failureReason(m_path, error.code(), systemError);

    // The memory database receives the copy. If copying fails it is reopened empty below, so the
    // defaults start from a fresh database rather than from a partial copy.
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(memory);
        throw SettingsError("settings store: no memory for a copy", SQLITE_NOMEM);
    }
    // The user's values still apply when the file can be read now, without waiting on a lock.
    if (m_db) {
        // With a zero timeout, a lock held by another instance makes the copy fail at once instead
        // of waiting.
        sqlite3_busy_timeout(m_db, 0);
        failure.valuesKept = copyInto(memory, m_db);
    }
    // A WAL file on a read-only file system cannot be read the usual way (no shared-memory file).
    if (!failure.valuesKept && (error.code() == SQLITE_READONLY || systemError == EROFS || systemError == EACCES ||
                                systemError == EPERM)) {
        // Tried only for read-only or permission errors, where the normal open cannot build the
        // WAL shared memory.
        if (sqlite3* frozen = openImmutable(m_path)) {
            failure.valuesKept = copyInto(memory, frozen);
            sqlite3_close(frozen);
        }
    }
    if (m_db) {
        if (!failure.valuesKept) {
            sqlite3_close(memory);
            memory = nullptr;
            if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                nullptr) != SQLITE_OK) {
                sqlite3_close(memory);
                throw SettingsError("settings store: no memory for a copy", SQLITE_NOMEM);
            }
        }
        // Closing must not checkpoint: the file is not written again.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(m_db);
    }
    // From here on every call works on memory. m_depth is reset because runTransaction already
    // rolled back and cleared the failed file transaction.
    m_db = memory;
    m_depth = 0;
    // Creates the tables in an empty memory database; it is a no-op on a copied one.
    createSchema();
    m_failure = failure;
    // Cleared so the next takeFailureNotice reports this failure.
    m_failureTold = false;
    // Called after the switch, so the listener sees a store already in memory.
    if (const auto& listener = failureListener())
        listener();
}

std::optional<StoreFailure> SettingsStore::takeFailureNotice()
{
    // Gives the failure once; later calls return nullopt until another move to memory.
    if (!m_failure || m_failureTold)
        return std::nullopt;
    m_failureTold = true;
    return m_failure;
}

void SettingsStore::setFailureListener(std::function<void()> listener)
{
    failureListener() = std::move(listener);
}

QString SettingsStore::defaultFilePath()
{
    const QByteArray env = qgetenv("KALMO_SETTINGS");
    if (!env.isEmpty())
        return QFile::decodeName(env);
    QString base = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Kalmo/settings.sqlite");
}

SettingsStore& SettingsStore::instance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<SettingsStore>(defaultFilePath());
    return *slot;
}

void SettingsStore::resetInstance()
{
    instanceSlot().reset();
}

void SettingsStore::fail(const char* what)
{
    // Always throws; errorOf reads the connection's current error.
    throw errorOf(m_db, what);
}

void SettingsStore::exec(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw errorOf(m_db, sql);
}

void SettingsStore::transaction(const std::function<void()>& body)
{
    // A nested call runs inside the outer SQL transaction, and an exception passes up so the
    // outermost level rolls back and may move to memory.
    if (m_depth > 0) {
        ++m_depth;
        try {
            body();
        } catch (...) {
            --m_depth;
            throw;
        }
        --m_depth;
        return;
    }
    try {
        if (!inMemory())
            checkFileIdentity();
        runTransaction(body);
    } catch (const SettingsError& e) {
        if (inMemory())
            throw;
        moveToMemory(e);
        runTransaction(body);
    }
}

void SettingsStore::runTransaction(const std::function<void()>& body)
{
    // IMMEDIATE takes the write lock at once, so a body that reads and then writes cannot fail
    // midway on a lock upgrade; a busy file is waited on up to the busy timeout.
    exec("BEGIN IMMEDIATE");
    m_depth = 1;
    try {
        body();
        exec("COMMIT");
    } catch (...) {
        m_depth = 0;
        // Rolls back only when a transaction is still open, since SQLite may already have ended it
        // on some errors.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    m_depth = 0;
}

std::optional<qint64> SettingsStore::findKey(const QString& key)
{
    // Lookup by the normalised, case-folded path, so "A\b" and "a\B" are the same key.
    Statement st(*this, "SELECT id FROM keys WHERE folded=?");
    st.bind(1, foldName(normaliseKeyPath(key)));
    if (st.step())
        return st.integer(0);
    return std::nullopt;
}

// Missing ancestors are created first by recursion, so every parent row exists, and top-level keys
// get parent 0. For "A\B\C" with none present, it inserts A, then A\B, then A\B\C, and returns the
// last id.
qint64 SettingsStore::ensureKey(const QString& key)
{
    const QString path = normaliseKeyPath(key);
    if (auto id = findKey(path))
        return *id;
    qint64 parent = 0;
    const int cut = path.lastIndexOf(QLatin1Char('\\'));
    if (cut > 0)
        parent = ensureKey(path.left(cut));
    Statement st(*this, "INSERT INTO keys(parent, folded, name) VALUES(?,?,?)");
    // When cut is -1, mid(0) stores the whole path as the name.
    st.bind(1, parent).bind(2, foldName(path)).bind(3, path.mid(cut + 1));
    st.step();
    // Read right after this insert, before any other statement could change it.
    return sqlite3_last_insert_rowid(m_db);
}

std::optional<StoredValue> SettingsStore::value(const QString& key, const QString& name)
{
    std::optional<StoredValue> result;
    transaction([&] {
        result.reset();
        // A read also creates the key path, so reading needs the write transaction and can leave
        // empty keys behind.
        const qint64 id = ensureKey(key);
        Statement st(*this, "SELECT kind, data FROM vals WHERE key=? AND folded=?");
        st.bind(1, id).bind(2, foldName(name));
        if (!st.step())
            return;
        StoredValue v;
        // A kind number outside the four cases yields a value with no payload set.
        v.kind = static_cast<ValueKind>(st.integer(0));
        switch (v.kind) {
        case ValueKind::Text:
        case ValueKind::ExpandText:
            v.text = st.text(1);
            break;
        case ValueKind::DWord:
            // Stored as a 64-bit integer and narrowed to 32 bits on reading.
            v.number = static_cast<qint32>(st.integer(1));
            break;
        case ValueKind::Binary:
            v.bytes = st.blob(1);
            break;
        }
        result = v;
    });
    return result;
}

void SettingsStore::put(const QString& key, const QString& name, ValueKind kind, const QString& text, qint32 number,
                        const QByteArray& bytes)
{
    transaction([&] {
        const qint64 id = ensureKey(key);
        // An existing value keeps its place in the enumeration order and its first spelling.
        Statement upd(*this, "UPDATE vals SET kind=?, data=? WHERE key=? AND folded=?");
        upd.bind(1, static_cast<qint64>(kind));
        if (kind == ValueKind::DWord)
            upd.bind(2, static_cast<qint64>(number));
        else if (kind == ValueKind::Binary)
            upd.bindBlob(2, bytes);
        else
            upd.bind(2, text);
        upd.bind(3, id).bind(4, foldName(name));
        upd.step();
        // Counts the rows changed by the UPDATE just stepped; zero means the name is new in this
        // key.
        if (sqlite3_changes(m_db) > 0)
            return;
        // seq is one past the key's largest, or 1 for the first value, so new names enumerate in
        // insertion order.
        Statement ins(*this, "INSERT INTO vals(key, folded, name, kind, data, seq) VALUES(?,?,?,?,?,"
                             " (SELECT COALESCE(MAX(seq), 0) + 1 FROM vals WHERE key=?))");
        ins.bind(1, id).bind(2, foldName(name)).bind(3, name).bind(4, static_cast<qint64>(kind));
        if (kind == ValueKind::DWord)
            ins.bind(5, static_cast<qint64>(number));
        else if (kind == ValueKind::Binary)
            ins.bindBlob(5, bytes);
        else
            ins.bind(5, text);
        ins.bind(6, id);
        ins.step();
    });
}

QString SettingsStore::readText(const QString& key, const QString& name, const QString& def)
{
    const auto v = value(key, name);
    // A value of another kind, ExpandText included, counts as missing and gives def.
    return v && v->kind == ValueKind::Text ? v->text : def;
}

qint32 SettingsStore::readInteger(const QString& key, const QString& name, qint32 def)
{
    const auto v = value(key, name);
    return v && v->kind == ValueKind::DWord ? v->number : def;
}

bool SettingsStore::readBool(const QString& key, const QString& name, bool def)
{
    const auto v = value(key, name);
    // Any non-zero number is true.
    return v && v->kind == ValueKind::DWord ? v->number != 0 : def;
}

void SettingsStore::writeText(const QString& key, const QString& name, const QString& value)
{
    put(key, name, ValueKind::Text, value, 0, {});
}

void SettingsStore::writeExpandText(const QString& key, const QString& name, const QString& value)
{
    put(key, name, ValueKind::ExpandText, value, 0, {});
}

void SettingsStore::writeInteger(const QString& key, const QString& name, qint32 value)
{
    put(key, name, ValueKind::DWord, {}, value, {});
}

void SettingsStore::writeBool(const QString& key, const QString& name, bool value)
{
    put(key, name, ValueKind::DWord, {}, value ? 1 : 0, {});
}

void SettingsStore::writeBinary(const QString& key, const QString& name, const QByteArray& value)
{
    put(key, name, ValueKind::Binary, {}, 0, value);
}

QStringList SettingsStore::valueNames(const QString& key)
{
    QStringList names;
    transaction([&] {
        names.clear();
        const qint64 id = ensureKey(key);
        // Ordered by seq, so names come in first-insertion order whatever later updates did.
        Statement st(*this, "SELECT name FROM vals WHERE key=? ORDER BY seq");
        st.bind(1, id);
        while (st.step())
            names << st.text(0);
    });
    return names;
}

bool SettingsStore::valueExists(const QString& key, const QString& name)
{
    return value(key, name).has_value();
}

bool SettingsStore::isText(const QString& key, const QString& name)
{
    const auto v = value(key, name);
    // ExpandText values answer false.
    return v && v->kind == ValueKind::Text;
}

void SettingsStore::deleteValue(const QString& key, const QString& name)
{
    transaction([&] {
        // findKey rather than ensureKey, so deleting from a missing key creates nothing; a missing
        // value is no error.
        const auto id = findKey(key);
        if (!id)
            return;
        Statement st(*this, "DELETE FROM vals WHERE key=? AND folded=?");
        st.bind(1, *id).bind(2, foldName(name));
        st.step();
    });
}

void SettingsStore::recreateKey(const QString& key)
{
    transaction([&] {
        // Matches the key and every descendant by folded path: for "a\b", "a\b\c" matches and
        // "a\bc" does not. Values go first because their subquery needs the keys rows, then
        // ensureKey recreates the key itself.
        const QString folded = foldName(normaliseKeyPath(key));
        Statement vals(*this, "DELETE FROM vals WHERE key IN (SELECT id FROM keys WHERE folded=? OR"
                              " substr(folded, 1, length(?) + 1) = ? || '\\')");
        vals.bind(1, folded).bind(2, folded).bind(3, folded);
        vals.step();
        Statement keys(*this, "DELETE FROM keys WHERE folded=? OR substr(folded, 1, length(?) + 1) = ? || '\\'");
        keys.bind(1, folded).bind(2, folded).bind(3, folded);
        keys.step();
        ensureKey(key);
    });
}

bool SettingsStore::keyExists(const QString& key)
{
    bool exists = false;
    // A pure lookup, wrapped in a transaction only for the identity check and the move to memory.
    transaction([&] { exists = findKey(key).has_value(); });
    return exists;
}

QStringList SettingsStore::subKeys(const QString& key)
{
    QStringList names;
    transaction([&] {
        names.clear();
        const auto id = findKey(key);
        if (!id)
            return;
        // Only direct children, in creation order by id.
        Statement st(*this, "SELECT name FROM keys WHERE parent=? ORDER BY id");
        st.bind(1, *id);
        while (st.step())
            names << st.text(0);
    });
    return names;
}

}  // namespace kalmo
