// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PackageMember.h"

#include <stdexcept>

#include <zip.h>

#include <QFile>

namespace testsupport {
namespace {

// Replaces one member of a zip package through libzip and turns a failed step into an exception
// that starts with the path. Changes gather in the open handle and are written by zip_close(), so
// the earlier error paths discard them.
[[noreturn]] void fail(const QString& path, const char* what)
{
    throw std::runtime_error(path.toStdString() + ": " + what);
}

} // namespace

void replacePackageMember(const QString& path, const QByteArray& name, const QByteArray& content)
{
    int code = 0;
    zip_t* package = zip_open(QFile::encodeName(path).constData(), 0, &code);
    if (!package)
        fail(path, "is no zip package");
    const zip_int64_t index = zip_name_locate(package, name.constData(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        zip_discard(package);
        fail(path, "holds no such member");
    }
    // The source refers to the bytes of `content` without copying them; they must stay alive until
    // zip_close() has read them.
    zip_source_t* source =
        zip_source_buffer(package, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
    if (!source || zip_file_replace(package, static_cast<zip_uint64_t>(index), source, 0) != 0) {
        // libzip owns the source only after a successful replace.
        if (source)
            zip_source_free(source);
        zip_discard(package);
        fail(path, "cannot take the new member");
    }
    if (zip_set_file_compression(package, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0 ||
        zip_close(package) != 0) {
        zip_discard(package);
        fail(path, "cannot be written");
    }
}

} // namespace testsupport
