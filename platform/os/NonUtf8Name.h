#pragma once

#include <QString>

namespace brantock::platform {

// A file name is any string of bytes, but Qt reads names (the command line, the file dialog,
// directory listings) as UTF-8 and puts U+FFFD in place of bytes that are not, so a file whose
// name is not UTF-8 reaches the programs as a text that names no file at all.
class NonUtf8Name {
public:
    // The leading part of path, up to and including the folder or file whose name on disk is
    // not UTF-8 and reads as that part of the text; the empty text when path names a file as
    // it stands, or when nothing on disk reads as it.
    static QString in(const QString& path);
};

} // namespace brantock::platform
