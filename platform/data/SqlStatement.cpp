/*
 * Wraps one prepared SQLite statement that it owns and finalizes. The constructor prepares the
 * text and rejects an empty one or one holding more than one statement. bind or bindIntegers
 * resets the statement and fills every parameter, step moves to the next row and turns a failure
 * into a thrown error, and value, rowValues and integer read the current row. Column values mean
 * something only after step returned true; db_ and path_ serve the calls and the error reports.
 */
#include "platform/data/SqlStatement.h"

#include "platform/data/DataError.h"

#include <sqlite3.h>

#include <limits>

namespace brantock::platform {

SqlStatement::SqlStatement(sqlite3* db, const QString& sql, const QString& path)
    : db_(db), path_(path) {
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    // The byte length is passed, and tail is set to just past the first statement in text.
    const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, &tail);
    DataError::check(rc, db_, path_);
    // Anything but whitespace after the first statement counts: "SELECT 1; " passes, while "SELECT
    // 1; SELECT 2" is refused.
    const bool moreStatements =
        tail && !QString::fromUtf8(tail, text.constData() + text.size() - tail).trimmed().isEmpty();
    // stmt_ stays null with a success code when the text held no statement, such as only
    // whitespace.
    if (!stmt_ || moreStatements) {
        // Finalized here because a constructor that throws never runs the destructor.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DataError::make(dataErr::SqlError,
                              moreStatements
                                  ? QStringLiteral("Only one statement can be run at a time.")
                                  : QStringLiteral("The statement is empty."));
    }
}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(stmt_);
}

void SqlStatement::bind(const QVariantList& values) {
    const int wanted = sqlite3_bind_parameter_count(stmt_);
    // The count is checked before anything is reset or bound, so a wrong count changes nothing.
    if (values.size() != wanted)
        throw DataError::make(dataErr::SqlError,
                              QStringLiteral("The statement takes %1 values but %2 were given.")
                                  .arg(wanted)
                                  .arg(values.size()));
    // SQLite refuses to bind a statement that has been stepped and not reset.
    sqlite3_reset(stmt_);
    for (int i = 0; i < wanted; ++i)
        bindOne(i + 1, values.at(i));
}

void SqlStatement::bindIntegers(std::initializer_list<qint64> values) {
    const int wanted = sqlite3_bind_parameter_count(stmt_);
    if (int(values.size()) != wanted)
        throw DataError::make(dataErr::SqlError,
                              QStringLiteral("The statement takes %1 values but %2 were given.")
                                  .arg(wanted)
                                  .arg(values.size()));
    sqlite3_reset(stmt_);
    int position = 0;
    // ++position makes the first value go to parameter 1; the first failing bind throws and leaves
    // the rest unbound.
    for (const qint64 value : values)
        DataError::check(sqlite3_bind_int64(stmt_, ++position, value), db_, path_);
}

void SqlStatement::reset() {
    sqlite3_reset(stmt_);
}

// A text column is converted by SQLite as it reads it.
qint64 SqlStatement::integer(int index) const {
    return sqlite3_column_int64(stmt_, index);
}

void SqlStatement::bindOne(int position, const QVariant& value) {
    int rc = SQLITE_OK;
    // An invalid QVariant has UnknownType and binds as null, like a nullptr.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(stmt_, position);
        break;
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(stmt_, position, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(stmt_, position, value.toLongLong());
        break;
    case QMetaType::ULong:
    // An unsigned value above the qint64 range, such as 2^63, would turn negative as qint64, so it
    // throws instead.
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            throw RuntimeError::of(err::Overflow, DataError::Source);
        rc = sqlite3_bind_int64(stmt_, position, qint64(v));
        break;
    }
    case QMetaType::Float:
    case QMetaType::Double:
        rc = sqlite3_bind_double(stmt_, position, value.toDouble());
        break;
    case QMetaType::QString:
    // A QChar is bound as a one-character text. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // since text is gone at the end of this block.
    case QMetaType::QChar: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(stmt_, position, text.constData(), int(text.size()),
                               SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob(stmt_, position, bytes.constData(), int(bytes.size()),
                               SQLITE_TRANSIENT);
        break;
    }
    // Any other type, such as a date, throws rather than being converted.
    default:
        throw RuntimeError::of(err::TypeMismatch, DataError::Source);
    }
    // One check covers whichever bind ran, and names the file on failure.
    DataError::check(rc, db_, path_);
}

bool SqlStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // Past this point rc is an error code; its low byte is the primary code, so an extended
    // cannot-open code also takes the read-only message.
    if (rc == SQLITE_DONE)
        return false;
    // Opening fails at a statement only for the journal, which lives beside the file.
    RuntimeError error =
        (rc & 0xff) == SQLITE_CANTOPEN
            ? DataError::make(dataErr::ReadOnly,
                              QStringLiteral("The data file '%1' cannot be changed: no journal can "
                                             "be made beside it (is its folder read-only?).")
                                  .arg(path_))
            : DataError::fromSqlite(rc, db_, path_);
    // The error is built before the reset, and the reset lets the statement be run again instead
    // of keeping its failed run.
    sqlite3_reset(stmt_);
    throw error;
}

// Both names are null for a column that is an expression rather than a table column, so such a
// column never counts as Yes/No.
bool SqlStatement::isYesNoColumn(int index) const {
    const char* table = sqlite3_column_table_name(stmt_, index);
    const char* column = sqlite3_column_origin_name(stmt_, index);
    return table && column &&
           QLatin1String(table).compare(QLatin1String("Triggers"), Qt::CaseInsensitive) == 0 &&
           QLatin1String(column).compare(QLatin1String("CountUp"), Qt::CaseInsensitive) == 0;
}

int SqlStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString SqlStatement::columnName(int index) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, index));
}

// Column names come from the prepared statement and can be read before any step.
QStringList SqlStatement::columnNames() const {
    QStringList names;
    for (int i = 0; i < columnCount(); ++i)
        names << columnName(i);
    return names;
}

QVariant SqlStatement::value(int index) const {
    // The type is that of this row's value, not a declared column type, so one column can give
    // different QVariant types from row to row.
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        // The byte count is asked for after the text, so it measures the UTF-8 form that
        // sqlite3_column_text just gave.
        const QString read = QString::fromUtf8(text, sqlite3_column_bytes(stmt_, index));
        if (isYesNoColumn(index)) {
            // Files made before Yes/No columns held numbers keep the words True and False.
            if (read.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return QVariant(qint64(1));
            if (read.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return QVariant(qint64(0));
        }
        return QVariant(read);
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(stmt_, index)));
    }
    // SQLITE_NULL lands here and gives an invalid QVariant.
    default:
        return QVariant();
    }
}

QVariantList SqlStatement::rowValues() const {
    QVariantList row;
    for (int i = 0; i < columnCount(); ++i)
        row << value(i);
    return row;
}

} // namespace brantock::platform
