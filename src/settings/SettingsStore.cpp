#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <sqlite3.h>

namespace kalmo {

namespace {
std::unique_ptr<SettingsStore>& instanceSlot()
{
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

QString normaliseKeyPath(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

QString foldName(const QString& name)
{
    return name.toCaseFolded();
}

// RAII wrapper for one prepared statement.
struct SettingsStore::Statement {
    Statement(SettingsStore& store, const char* sql) : m_store(store)
    {
        if (sqlite3_prepare_v2(store.m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            store.fail("prepare");
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement& bind(int i, const QString& s)
    {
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
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)),
                                 sqlite3_column_bytes(m_stmt, col));
    }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    QByteArray blob(int col) const
    {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, col)), sqlite3_column_bytes(m_stmt, col));
    }

    SettingsStore& m_store;
    sqlite3_stmt* m_stmt = nullptr;
};

SettingsStore::SettingsStore(const QString& filePath) : m_path(filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    if (sqlite3_open_v2(QFile::encodeName(filePath).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        const std::string msg = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SettingsError("cannot open settings store " + filePath.toStdString() + ": " + msg);
    }
    sqlite3_busy_timeout(m_db, 15000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    transaction([this] {
        exec("CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY, parent INTEGER, folded TEXT UNIQUE NOT NULL,"
             " name TEXT NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS vals(key INTEGER NOT NULL, folded TEXT NOT NULL, name TEXT NOT NULL,"
             " kind INTEGER NOT NULL, data, seq INTEGER NOT NULL, PRIMARY KEY(key, folded))");
    });
}

SettingsStore::~SettingsStore()
{
    sqlite3_close(m_db);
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
    throw SettingsError(std::string("settings store: ") + what + ": " + sqlite3_errmsg(m_db));
}

void SettingsStore::exec(const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw SettingsError(std::string("settings store: ") + msg);
    }
}

void SettingsStore::transaction(const std::function<void()>& body)
{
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
    exec("BEGIN IMMEDIATE");
    m_depth = 1;
    try {
        body();
    } catch (...) {
        m_depth = 0;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    m_depth = 0;
    exec("COMMIT");
}

std::optional<qint64> SettingsStore::findKey(const QString& key)
{
    Statement st(*this, "SELECT id FROM keys WHERE folded=?");
    st.bind(1, foldName(normaliseKeyPath(key)));
    if (st.step())
        return st.integer(0);
    return std::nullopt;
}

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
    st.bind(1, parent).bind(2, foldName(path)).bind(3, path.mid(cut + 1));
    st.step();
    return sqlite3_last_insert_rowid(m_db);
}

std::optional<StoredValue> SettingsStore::value(const QString& key, const QString& name)
{
    std::optional<StoredValue> result;
    transaction([&] {
        const qint64 id = ensureKey(key);
        Statement st(*this, "SELECT kind, data FROM vals WHERE key=? AND folded=?");
        st.bind(1, id).bind(2, foldName(name));
        if (!st.step())
            return;
        StoredValue v;
        v.kind = static_cast<ValueKind>(st.integer(0));
        switch (v.kind) {
        case ValueKind::Text:
        case ValueKind::ExpandText:
            v.text = st.text(1);
            break;
        case ValueKind::DWord:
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
        if (sqlite3_changes(m_db) > 0)
            return;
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
        const qint64 id = ensureKey(key);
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
    return v && v->kind == ValueKind::Text;
}

void SettingsStore::deleteValue(const QString& key, const QString& name)
{
    transaction([&] {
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
    return findKey(key).has_value();
}

QStringList SettingsStore::subKeys(const QString& key)
{
    QStringList names;
    transaction([&] {
        const auto id = findKey(key);
        if (!id)
            return;
        Statement st(*this, "SELECT name FROM keys WHERE parent=? ORDER BY id");
        st.bind(1, *id);
        while (st.step())
            names << st.text(0);
    });
    return names;
}

}  // namespace kalmo
