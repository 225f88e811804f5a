#include "platform/os/NonUtf8Name.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QUtf8StringView>

#include <dirent.h>
#include <sys/stat.h>

namespace brantock::platform {

namespace {

bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Whether the folder holds an entry whose name is not UTF-8 and reads as name.
bool holdsNonUtf8Entry(const QString& folder, const QString& name) {
    DIR* dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder));
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray bytes(entry->d_name);
        if (!QUtf8StringView(bytes).isValidUtf8() && QString::fromUtf8(bytes) == name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

QString NonUtf8Name::in(const QString& path) {
    // Only a text with a replacement character can have come from such a name.
    if (!path.contains(QChar::ReplacementCharacter) || exists(path))
        return QString();
    QString reached = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        const QString next =
            reached.isEmpty() || reached.endsWith(u'/') ? reached + part : reached + u'/' + part;
        if (!exists(next)) {
            const bool nonUtf8 =
                part.contains(QChar::ReplacementCharacter) && holdsNonUtf8Entry(reached, part);
            return nonUtf8 ? next : QString();
        }
        reached = next;
    }
    return QString();
}

} // namespace brantock::platform
