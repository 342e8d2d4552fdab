// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/FileEquations.h"

#include <memory>
#include <mutex>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include "system/ZipArchive.h"

namespace {

// The body of a Word 2007 document is a few megabytes at most; anything far larger is not read.
constexpr qint64 LargestBody = 256LL * 1024 * 1024;

// The parts of a Word 2007 document whose text the office loads as the document's: the body, the footnotes
// and endnotes, the headers and footers. Not the comments, which the office keeps as plain notes, without
// objects.
bool isTextPart(const QByteArray& name)
{
    static const QRegularExpression TextPart(
        "^word/(document|footnotes|endnotes|header\\d*|footer\\d*)\\.xml$");
    return TextPart.match(QString::fromLatin1(name)).hasMatch();
}

// Word's equations, each an m:oMath element (a display equation's m:oMathPara holds them), and old
// equation objects kept in the .docx as OLE objects.
int32_t equationsInPart(const QByteArray& part)
{
    return static_cast<int32_t>(part.count("<m:oMath>") + part.count("<m:oMath ") +
                                part.count("ProgID=\"Equation."));
}

// Nothing is counted in a package that cannot be read whole: a part that does not match its checksum is
// damaged, and what it seems to hold is no count of the equations the office would find.
int32_t equationsInPackage(const QString& path)
{
    TZipArchive package(QFile::encodeName(path));
    if (!package.isOpen())
        return 0;
    int32_t count = 0;
    for (const QByteArray& name : package.names()) {
        if (!isTextPart(name))
            continue;
        const std::optional<QByteArray> part = package.member(name, LargestBody);
        if (!part) {
            qWarning("The equations of %s are not counted: %s", qUtf8Printable(path),
                     qUtf8Printable(package.error()));
            return 0;
        }
        count += equationsInPart(*part);
    }
    return count;
}

template <class Object> struct GObjectUnref
{
    void operator()(Object* object) const { g_object_unref(object); }
};

template <class Object> using GObjectPointer = std::unique_ptr<Object, GObjectUnref<Object>>;

// Word keeps each object of a document in a storage of its own in the compound file's storage
// "ObjectPool"; an equation's storage (Word's equation editor, MathType) holds its equation in a stream
// "Equation Native".
int32_t equationObjects(const QString& path)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });
    GError* failure = nullptr;
    const GObjectPointer<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &failure));
    if (!input) {
        qWarning("The equations of %s are not counted: %s", qUtf8Printable(path), failure->message);
        g_error_free(failure);
        return 0;
    }
    const GObjectPointer<GsfInfile> compoundFile(gsf_infile_msole_new(input.get(), &failure));
    if (!compoundFile) {
        qWarning("The equations of %s are not counted: %s", qUtf8Printable(path), failure->message);
        g_error_free(failure);
        return 0;
    }
    const GObjectPointer<GsfInput> pool(gsf_infile_child_by_name(compoundFile.get(), "ObjectPool"));
    if (!pool || !GSF_IS_INFILE(pool.get()))
        return 0;
    GsfInfile* objects = GSF_INFILE(pool.get());
    int32_t count = 0;
    for (int index = 0; index < gsf_infile_num_children(objects); ++index) {
        const GObjectPointer<GsfInput> object(gsf_infile_child_by_index(objects, index));
        if (!object || !GSF_IS_INFILE(object.get()))
            continue;
        const GObjectPointer<GsfInput> equation(
            gsf_infile_child_by_name(GSF_INFILE(object.get()), "Equation Native"));
        if (equation)
            ++count;
    }
    return count;
}

} // namespace

int32_t EquationsInFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray start = file.read(8);
    static const QByteArray ZipStart("PK\x03\x04", 4);
    static const QByteArray CompoundFileStart("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (start.startsWith(ZipStart))
        return equationsInPackage(path);
    if (start.startsWith(CompoundFileStart))
        return equationObjects(path);
    return 0;
}
