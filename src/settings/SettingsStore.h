#pragma once
// The per-user settings store: a hierarchical key/value store with registry semantics kept in one
// SQLite file. Key paths and value names compare without regard to letter case (full Unicode case
// folding) and keep the spelling they were first written with. Every call is its own short
// transaction, so several running instances never lose or corrupt a write; read-modify-write
// sequences go through transaction().
//
// A store file that cannot be opened, read or written (not a database, damaged, a folder in its
// place, read-only, locked by another program, disk full) never ends the program: the store moves
// to an in-memory database holding a copy of the file's values when they can still be read (else
// the defaults) and carries on there for the rest of the run. The file is never written again,
// deleted or replaced; failure() says what happened, for the one message the user gets.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

struct sqlite3;

namespace kalmo {

/// The main key every single-value setting lives in.
inline const QString kMainKey = QStringLiteral("Software\\Brendwick\\Kalmo");

/// Kinds of stored values, numbered as the registry numbers them.
enum class ValueKind { Text = 1, ExpandText = 2, Binary = 3, DWord = 4 };

struct StoredValue {
    ValueKind kind = ValueKind::Text;
    QString text;       // Text and ExpandText
    qint32 number = 0;  // DWord
    QByteArray bytes;   // Binary
};

class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const std::string& what, int code = 0, int systemError = 0)
        : std::runtime_error(what), m_code(code), m_systemError(systemError)
    {
    }
    /// SQLite's primary result code (SQLITE_BUSY, SQLITE_FULL, ...), 0 when none applies.
    int code() const { return m_code; }
    /// The errno of the failed system call, 0 when none was reported.
    int systemError() const { return m_systemError; }

private:
    int m_code;
    int m_systemError;
};

/// Why the store left its file, as the user is told.
struct StoreFailure {
    QString filePath;
    int code = 0;          // SQLite's primary result code
    QString reason;        // in Polish, e.g. "plik jest zablokowany przez inny program"
    bool valuesKept = false;  // the file's values were copied to memory and still apply
};

/// The message for a store failure: which file, why, and that changes last only for this run.
QString storeFailureMessage(const StoreFailure& failure);

/// What the user is told when a store error reaches the start of a command or start-up step:
/// the process-wide store's failure when not yet told, otherwise the error itself.
QString settingsErrorNotice(const SettingsError& error);

class SettingsStore {
public:
    /// Opens (creating) the store file; a file that cannot be used leaves the store in memory.
    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The store file: $KALMO_SETTINGS, else $XDG_CONFIG_HOME/Kalmo/settings.sqlite.
    static QString defaultFilePath();
    /// The process-wide store at defaultFilePath(), opened on first use.
    static SettingsStore& instance();
    /// Closes the process-wide store so the next instance() reopens it (tests change the path).
    static void resetInstance();

    QString filePath() const { return m_path; }

    /// Whether the store left its file and runs on values held in memory.
    bool inMemory() const { return m_failure.has_value(); }
    std::optional<StoreFailure> failure() const { return m_failure; }
    /// The failure the user has not been told about yet; later calls give nothing.
    std::optional<StoreFailure> takeFailureNotice();
    /// Called on the calling thread right after any store moved to memory (the window queues its
    /// message from here); one listener per process.
    static void setFailureListener(std::function<void()> listener);

    // Single-value helpers. Reads create a missing key; a missing value or one of another kind
    // gives the default, silently.
    QString readText(const QString& key, const QString& name, const QString& def = {});
    qint32 readInteger(const QString& key, const QString& name, qint32 def);
    bool readBool(const QString& key, const QString& name, bool def);
    void writeText(const QString& key, const QString& name, const QString& value);
    void writeExpandText(const QString& key, const QString& name, const QString& value);
    void writeInteger(const QString& key, const QString& name, qint32 value);
    void writeBool(const QString& key, const QString& name, bool value);
    void writeBinary(const QString& key, const QString& name, const QByteArray& value);

    // Open-key operations used by the list sub-keys.
    std::optional<StoredValue> value(const QString& key, const QString& name);
    /// Value names in the order they were first written, with their stored spelling.
    QStringList valueNames(const QString& key);
    bool valueExists(const QString& key, const QString& name);
    bool isText(const QString& key, const QString& name);
    void deleteValue(const QString& key, const QString& name);
    /// Deletes the key with its values and sub-keys and creates it again, empty.
    void recreateKey(const QString& key);
    bool keyExists(const QString& key);
    /// Direct sub-key names of key, with their stored spelling.
    QStringList subKeys(const QString& key);

    /// Runs body inside one write transaction (BEGIN IMMEDIATE); nested calls join the outer one.
    /// An exception from body rolls the transaction back and propagates. When the file fails, the
    /// outermost call moves the store to memory and runs body again there, so body must only
    /// read and write the store and set its own results.
    void transaction(const std::function<void()>& body);

private:
    struct Statement;
    qint64 ensureKey(const QString& key);
    std::optional<qint64> findKey(const QString& key);
    void put(const QString& key, const QString& name, ValueKind kind, const QString& text, qint32 number,
             const QByteArray& bytes);
    void exec(const char* sql);
    void runTransaction(const std::function<void()>& body);
    void openFile();
    /// Throws when the path no longer names the file that was opened (deleted, replaced, a folder).
    void checkFileIdentity() const;
    void createSchema();
    /// Leaves the file for an in-memory copy after `error`; never writes the file.
    void moveToMemory(const SettingsError& error);
    [[noreturn]] void fail(const char* what);

    QString m_path;
    sqlite3* m_db = nullptr;
    int m_depth = 0;
    std::optional<StoreFailure> m_failure;
    bool m_failureTold = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

/// Folds a key path or value name for comparison: full Unicode case folding, and a key path's
/// separators normalised (no leading, trailing or doubled backslashes).
QString foldName(const QString& name);
QString normaliseKeyPath(const QString& key);

}  // namespace kalmo
